// The test seams (platform/PlatformTesting.h) on the platform's hook points (core/Hooks.h): the
// box recorder and log, the callback for real boxes, injected set-up failures, timed loops and
// the quit state. The hooks are set when the program starts, so a program that links this
// library whole takes the environment variables without calling anything here.
#include "platform/PlatformTesting.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "core/Backend.h"

namespace {

// Four functions, BoxOpening, BoxShown, SetupCallFails and Diagnostic, are handed to the core as
// hooks and consult the variables here, which the PlatformTesting functions set, read and clear. A
// box goes to BoxOpening first, which logs it and either records it in place of showing it or lets
// the real one open; a real one then reaches BoxShown. Set-up failures come from two independent
// sources, the injected set and the environment. The variables have no lock.
bool Recording = false;
std::vector<PlatformTesting::TBoxRecord> Recorded;
std::function<void(const PlatformTesting::TBoxRecord&)> ShownCallback;
std::set<Core::TSetupCall> Injected;

// Unset, empty and exactly "0" mean off; any other text, "false" included, means on.
bool EnvironmentSays(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value && *Value && std::string(Value) != "0";
}

PlatformTesting::TBoxRecord RecordOf(const Core::TBox& Box) {
    return {Box.Text, Box.Caption, Box.Style};
}

// Read at every box: a test may name the log file after the program has started.
void LogBox(const Core::TBox& Box) {
    const char* Path = std::getenv("KADRANT_TEST_BOX_LOG");
    if (!Path || !*Path) return;
    std::string Text;
    for (char C : Box.Text.str()) {
        if (C == '\n')
            Text += "\\n";
        else
            Text += C;
    }
    // Opened and closed for each box, so earlier lines are on file even if the program dies later.
    // A file that cannot be opened is skipped silently.
    if (FILE* File = std::fopen(Path, "a")) {
        std::fprintf(File, "%s\t%u\t%s\n", Box.Caption.c_str(), Box.Style, Text.c_str());
        std::fclose(File);
    }
}

// Read once, at the first set-up call.
const std::set<std::string>& FailuresFromEnvironment() {
    static const std::set<std::string> Names = [] {
        std::set<std::string> Result;
        const char* Value = std::getenv("KADRANT_TEST_FAIL");
        std::string List = Value ? Value : "";
        std::size_t Start = 0;
        // "A,,B" gives Start 0, 2 and 3, and the empty middle item is dropped. With "A," Start
        // reaches the list's size, where substr still works and yields an empty item. Spaces are
        // kept, so " B" does not match B.
        while (Start <= List.size()) {
            const std::size_t Comma = List.find(',', Start);
            const std::string Item =
                List.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
            if (!Item.empty()) Result.insert(Item);
            if (Comma == std::string::npos) break;
            Start = Comma + 1;
        }
        return Result;
    }();
    return Names;
}

// These spellings are what the environment list is compared with, case included.
const char* FailureName(Core::TSetupCall Call) {
    switch (Call) {
        case Core::TSetupCall::ChoosePixelFormat:
            return "ChoosePixelFormat";
        case Core::TSetupCall::wglCreateContext:
            return "wglCreateContext";
        case Core::TSetupCall::wglMakeCurrent:
            return "wglMakeCurrent";
    }
    return "";
}

Core::TSetupCall CallOf(PlatformTesting::TFailure Failure) {
    switch (Failure) {
        case PlatformTesting::TFailure::ChoosePixelFormat:
            return Core::TSetupCall::ChoosePixelFormat;
        case PlatformTesting::TFailure::wglCreateContext:
            return Core::TSetupCall::wglCreateContext;
        // Leaves the switch for the shared return below, which also gives the function a result
        // after the switch.
        case PlatformTesting::TFailure::wglMakeCurrent:
            break;
    }
    return Core::TSetupCall::wglMakeCurrent;
}

bool BoxOpening(const Core::TBox& Box) {
    // Logged before the decision, so the log holds real boxes too, while Recorded holds only
    // intercepted ones.
    LogBox(Box);
    if (!Recording && !EnvironmentSays("KADRANT_TEST_BOX_AUTO")) return false;
    Recorded.push_back(RecordOf(Box));
    return true;
}

void BoxShown(const Core::TBox& Box) {
    // A copy: the callback may replace itself.
    const auto Callback = ShownCallback;
    if (Callback) Callback(RecordOf(Box));
}

bool SetupCallFails(Core::TSetupCall Call, bool FirstUse) {
    // An injected failure hits every such call until it is turned off, whatever FirstUse says.
    if (Injected.count(Call)) return true;
    if (!FailuresFromEnvironment().count(FailureName(Call))) return false;
    // With wglMakeCurrent in the list, a call with FirstUse true fails and later ones go through;
    // the other two names fail each time.
    return Call != Core::TSetupCall::wglMakeCurrent || FirstUse;
}

bool RecordingDiagnostics = false;
std::vector<AnsiString> Diagnostics;

bool Diagnostic(const AnsiString& Line) {
    if (!RecordingDiagnostics) return false;
    Diagnostics.push_back(Line);
    return true;
}

// Must stay below the variables: those in one file are initialized in order, so the containers
// exist before a hook can use them. The value only serves to run SetHooks at start-up.
[[maybe_unused]] const bool HooksSet = [] {
    Core::SetHooks(Core::THooks{BoxOpening, BoxShown, SetupCallFails, Diagnostic});
    return true;
}();

}  // namespace

namespace PlatformTesting {

void RecordBoxes(bool On) {
    // Boxes already recorded stay until cleared, and turning this off does not override
    // KADRANT_TEST_BOX_AUTO.
    Recording = On;
}
void RecordDiagnostics(bool On) {
    RecordingDiagnostics = On;
}
std::vector<AnsiString> RecordedDiagnostics() {
    return Diagnostics;
}
void ClearRecordedDiagnostics() {
    Diagnostics.clear();
}
std::vector<TBoxRecord> RecordedBoxes() {
    // A copy, which stays valid after ClearRecordedBoxes.
    return Recorded;
}
void ClearRecordedBoxes() {
    Recorded.clear();
}
void OnBoxShown(std::function<void(const TBoxRecord&)> Callback) {
    ShownCallback = std::move(Callback);
}
bool CloseOpenBox() {
    return Backend::Initialized() && Backend::CloseOpenBox();
}

// Injecting twice needs one removal, as this is a set. Turning a failure off leaves one named in
// the environment in force.
void InjectFailure(TFailure Failure, bool On) {
    if (On)
        Injected.insert(CallOf(Failure));
    else
        Injected.erase(CallOf(Failure));
}

void ProcessMessagesFor(int Milliseconds) {
    // A negative time counts as 0, which on Win32 handles the messages already queued and returns.
    if (Backend::Initialized()) Backend::ProcessEvents(Milliseconds > 0 ? Milliseconds : 0);
}

bool ProcessMessagesUntil(const std::function<bool()>& Condition, int TimeoutMilliseconds) {
    // With no loop to run, the condition is tested once without waiting.
    if (!Backend::Initialized()) return Condition();
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMilliseconds);
    while (!Condition()) {
        // Tested once more, as it may have come true since the loop's own test. With a timeout of
        // 0 no events are run.
        if (std::chrono::steady_clock::now() >= Deadline) return Condition();
        // Short slices let the condition be tested about every 5 ms even when no message arrives;
        // the wait may overrun the deadline by about one slice.
        Backend::ProcessEvents(5);
    }
    return true;
}

bool QuitPosted(int* ExitCode) {
    return Core::QuitPosted(ExitCode);
}
void ResetQuit() {
    Core::ClearQuit();
}

}  // namespace PlatformTesting
