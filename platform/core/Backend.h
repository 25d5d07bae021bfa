// The one boundary between the backend-independent platform code (core/) and a window-system
// backend (qt/, the stand-in on Qt, or win32/, the real API). Everything a backend must
// implement is in namespace Backend (and TFormWindow); everything the core offers back to a
// backend is in namespace Core. No backend type shows here: windows, timers and contexts are
// opaque to the core.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Hooks.h"
#include "platform/Classes.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

class TForm;
class TTimer;
class TTimerImpl;

inline namespace KadrantInternal {
enum class TWindowState { Normal, Minimized, Maximized };
}  // namespace KadrantInternal

// The native window of a form. Created by Backend::CreateFormWindow; from Create() on, every
// message the window gets reaches the form's WndProc through Core::Deliver. The backend gives
// the window its HWND (on Qt the address of this object, on Win32 the system's handle).
class TFormWindow {
public:
    explicit TFormWindow(TForm* Form) : FForm(Form) {}
    virtual ~TFormWindow() = default;
    TFormWindow(const TFormWindow&) = delete;
    TFormWindow& operator=(const TFormWindow&) = delete;

    TForm* Form() const { return FForm; }

    // Creates the native window, hidden, with the outer frame at the geometry given (device
    // pixels). What the form gets before it returns is the backend's: on Win32 the system's
    // WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE, the first WM_SIZE coming with the first show;
    // the Qt backend delivers WM_SIZE with the client size. A form must not count on a WM_SIZE
    // before it is shown.
    virtual void Create(int Left, int Top, int Width, int Height, const AnsiString& Caption) = 0;
    virtual void SetCaption(const AnsiString& Caption) = 0;
    // Outer frame, device pixels.
    virtual void FrameGeometry(int& Left, int& Top, int& Width, int& Height) const = 0;
    virtual void SetFrameGeometry(int Left, int Top, int Width, int Height) = 0;
    // Client area, device pixels, as the last WM_SIZE told it.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void SetClientSize(int Width, int Height) = 0;
    // SW_* commands; a state change that the program asks for sends no WM_SYSCOMMAND.
    virtual void ShowCommand(int Command) = 0;
    virtual bool Visible() const = 0;
    virtual TWindowState State() const = 0;

    // Null for null, and for a handle that is no form's window.
    static HWND ToHandle(TFormWindow* Window);
    static TFormWindow* FromHandle(HWND Window);

private:
    TForm* FForm;
};

inline namespace KadrantInternal {
namespace Backend {

// Brings up the window system (exits with one line on stderr when no display is reachable).
void Initialize(int& Argc, char** Argv);
bool Initialized();
// Ends the window system; every window must be gone.
void Shutdown();

// Runs the main loop until ExitLoop.
void RunLoop();
void ExitLoop();
// Dispatches what is waiting (Milliseconds 0), or waits and dispatches for the time given.
void ProcessEvents(int Milliseconds);
// Calls Function later from the loop.
void Post(std::function<void()> Function);

// The embedded resource of that name; false when there is none.
bool LoadResource(const std::string& Name, std::vector<std::uint8_t>& Data);

TFormWindow* CreateFormWindow(TForm* Form);
// The window system's own processing of a message that the form's WndProc has seen and not
// consumed (Win32's DefWindowProc: carrying out window commands and so on); it may set the
// message's Result.
void DefaultProcessing(TFormWindow* Window, TMessage& Message);

// Screen size in device pixels.
void ScreenSize(int& Width, int& Height);
// The shift state that goes with the key message being delivered (or the keyboard's now).
TShiftState KeyShiftState();

TTimerImpl* CreateTimer(TTimer* Timer);
// Runs the timer with the interval while Active, stops it otherwise.
void UpdateTimer(TTimerImpl* Impl, bool Active, unsigned Interval);
void DestroyTimer(TTimerImpl* Impl);

// Shows a real modal box (owner may be null); calls Shown from its loop once it is up.
int ShowBox(TFormWindow* Owner, const Core::TBox& Box, const std::function<void(const Core::TBox&)>& Shown);
bool CloseOpenBox();

}  // namespace Backend

namespace Core {

// Delivers a message to the form's window procedure; what it throws is shown, not propagated
// into the window system.
LRESULT Deliver(TForm* Form, TMessage& Message);
LRESULT Deliver(TForm* Form, UINT Msg, WPARAM WParam, LPARAM LParam);

// The quit message has reached the application (PostQuitMessage): Run returns, and loops
// end. A backend whose loop takes the system's quit message from its queue reports it here.
void Quit(int ExitCode);

// A tick of the timer, from the loop; a tick that comes while the same timer's handler is
// still running (a modal box in it) is dropped.
void TimerTick(TTimer* Timer);

// Core::SetupCallFails (core/Hooks.h): whether a set-up call is to fail; a backend asks it
// before ChoosePixelFormat, wglCreateContext and wglMakeCurrent.

// The process's arguments, saved by main() before the program starts.
void SetCommandLine(int Argc, char** Argv);
// Destroys the forms, then the window system; main() calls it after the program returns.
void Shutdown();

}  // namespace Core
}  // namespace KadrantInternal
