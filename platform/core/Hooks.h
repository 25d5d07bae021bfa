// Hook points of the platform, for code linked into a program from outside it: watching and
// answering the modal boxes, making a set-up call fail as the system's would, taking the lines
// for stderr, and the loop's quit state. The platform itself sets no hook: with none set every box is shown
// and every call does its work. Not part of the public headers.
#pragma once

#include <functional>

#include "platform/SysUtils.h"
#include "platform/Win32.h"

inline namespace KadrantInternal {
namespace Core {

// A modal box as MessageBoxA is given it.
struct TBox {
    AnsiString Text;
    AnsiString Caption;
    UINT Style = 0;
};

// The set-up calls of a rendering context that a hook may fail.
enum class TSetupCall { ChoosePixelFormat, wglCreateContext, wglMakeCurrent };

struct THooks {
    // Sees every box before it is shown; returning true answers the box with IDOK instead.
    std::function<bool(const TBox&)> BoxOpening;
    // Called from the nested loop of a real box once the box is up.
    std::function<void(const TBox&)> BoxShown;
    // Returning true makes the call fail as the system's does. FirstUse is false for a
    // wglMakeCurrent of a context that has been made current before.
    std::function<bool(TSetupCall, bool FirstUse)> SetupCallFails;
    // Sees every line that Application->WriteDiagnostic is given (without the program's name);
    // returning true keeps it off stderr.
    std::function<bool(const AnsiString&)> Diagnostic;
};

// Replaces every hook at once; an empty function is no hook.
void SetHooks(THooks Hooks);
const THooks& Hooks();

// Asked by a backend before each set-up call: true when a hook makes it fail.
bool SetupCallFails(TSetupCall Call, bool FirstUse = true);

// The quit message's state: whether PostQuitMessage has been called since the start (or since
// ClearQuit), and with which exit code.
bool QuitPosted(int* ExitCode = nullptr);
void ClearQuit();

}  // namespace Core
}  // namespace KadrantInternal
