// Test seams: intercepting modal boxes, injecting set-up failures, running the loop for a while,
// and the quit state. Test-only: the library kadrant_platform_testing (platform/testing/), never
// installed; programs do not call these. A program that links the library also takes these
// environment variables, for a test harness that starts it:
//   KADRANT_TEST_BOX_LOG=FILE   every box appends "caption<TAB>style<TAB>text" (text with \n
//                               written as \\n) and a newline to FILE when it opens
//   KADRANT_TEST_BOX_AUTO=1     boxes are not shown: each is recorded and answered OK at once
//   KADRANT_TEST_FAIL=LIST      comma-separated: ChoosePixelFormat, wglCreateContext,
//                               wglMakeCurrent fail (the first wglMakeCurrent of a context)
#pragma once

#include <functional>
#include <vector>

#include "platform/Messages.h"
#include "platform/SysUtils.h"

namespace PlatformTesting {

struct TBoxRecord {
    AnsiString Text;
    AnsiString Caption;
    UINT Style = 0;
};

// With recording on, boxes are not shown: each is recorded and answered OK at once.
void RecordBoxes(bool On);
std::vector<TBoxRecord> RecordedBoxes();
void ClearRecordedBoxes();
// With recording on, the lines for stderr (Application->WriteDiagnostic: shown exceptions, the
// texture loader's reasons, work before Inicjuj) are recorded, without the program's name,
// instead of written.
void RecordDiagnostics(bool On);
std::vector<AnsiString> RecordedDiagnostics();
void ClearRecordedDiagnostics();
// Called with each real box once it is shown (a test may close it from there, for instance
// with a timer or real input); null to stop.
void OnBoxShown(std::function<void(const TBoxRecord&)> Callback);
// Closes the modal box that is open, as if OK were pressed; false when none is open.
bool CloseOpenBox();

enum class TFailure { ChoosePixelFormat, wglCreateContext, wglMakeCurrent };
void InjectFailure(TFailure Failure, bool On);

// Runs the message loop for the time given (timers, paints, input), then returns.
void ProcessMessagesFor(int Milliseconds);
// Runs the message loop until Condition holds or the time is up; returns Condition().
bool ProcessMessagesUntil(const std::function<bool()>& Condition, int TimeoutMilliseconds);

bool QuitPosted(int* ExitCode = nullptr);
void ResetQuit();

}  // namespace PlatformTesting
