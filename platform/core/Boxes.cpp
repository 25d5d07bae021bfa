// Modal boxes and the test seams around them: the recorder, the box log and automatic answers
// (KADRANT_TEST_BOX_LOG, KADRANT_TEST_BOX_AUTO), and the injected set-up failures
// (KADRANT_TEST_FAIL). The real box is the backend's.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "core/Backend.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/PlatformTesting.h"

namespace {

bool Recording = false;
std::vector<PlatformTesting::TBoxRecord> Recorded;
std::function<void(const PlatformTesting::TBoxRecord&)> ShownCallback;
bool Injected[3] = {false, false, false};

bool EnvironmentSays(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value && *Value && std::string(Value) != "0";
}

void LogBox(const PlatformTesting::TBoxRecord& Box) {
    const char* Path = std::getenv("KADRANT_TEST_BOX_LOG");
    if (!Path || !*Path) return;
    std::string Text;
    for (char C : Box.Text.str()) {
        if (C == '\n')
            Text += "\\n";
        else
            Text += C;
    }
    if (FILE* File = std::fopen(Path, "a")) {
        std::fprintf(File, "%s\t%u\t%s\n", Box.Caption.c_str(), Box.Style, Text.c_str());
        std::fclose(File);
    }
}

const std::set<std::string>& FailuresFromEnvironment() {
    static const std::set<std::string> Names = [] {
        std::set<std::string> Result;
        const char* Value = std::getenv("KADRANT_TEST_FAIL");
        std::string List = Value ? Value : "";
        std::size_t Start = 0;
        while (Start <= List.size()) {
            const std::size_t Comma = List.find(',', Start);
            const std::string Item = List.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
            if (!Item.empty()) Result.insert(Item);
            if (Comma == std::string::npos) break;
            Start = Comma + 1;
        }
        return Result;
    }();
    return Names;
}

const char* FailureName(PlatformTesting::TFailure Failure) {
    switch (Failure) {
    case PlatformTesting::TFailure::ChoosePixelFormat:
        return "ChoosePixelFormat";
    case PlatformTesting::TFailure::wglCreateContext:
        return "wglCreateContext";
    case PlatformTesting::TFailure::wglMakeCurrent:
        return "wglMakeCurrent";
    }
    return "";
}

}  // namespace

int MessageBoxA(HWND Window, LPCSTR Text, LPCSTR Caption, UINT Type) {
    const PlatformTesting::TBoxRecord Box{AnsiString(Text), AnsiString(Caption), Type};
    LogBox(Box);
    if (Recording || EnvironmentSays("KADRANT_TEST_BOX_AUTO")) {
        Recorded.push_back(Box);
        return IDOK;
    }
    if (!Backend::Initialized()) {
        // No window system to show it in (before Application->Initialize).
        std::fprintf(stderr, "%s: %s\n", Box.Caption.c_str(), Box.Text.c_str());
        return IDOK;
    }
    return Backend::ShowBox(TFormWindow::FromHandle(Window), Box, ShownCallback);
}

void ShowMessage(const AnsiString& Msg) {
    // Owned by the main form, as the active form of a one-form program.
    TForm* Owner = Application->MainForm();
    MessageBoxA(Owner && Owner->HandleAllocated() ? Owner->Handle() : nullptr, Msg.c_str(),
                Application->Title().c_str(), MB_OK);
}

namespace PlatformTesting {

void RecordBoxes(bool On) { Recording = On; }
std::vector<TBoxRecord> RecordedBoxes() { return Recorded; }
void ClearRecordedBoxes() { Recorded.clear(); }
void OnBoxShown(std::function<void(const TBoxRecord&)> Callback) { ShownCallback = std::move(Callback); }
bool CloseOpenBox() { return Backend::Initialized() && Backend::CloseOpenBox(); }

void InjectFailure(TFailure Failure, bool On) { Injected[static_cast<int>(Failure)] = On; }

}  // namespace PlatformTesting

namespace Core {

bool FailureInjected(PlatformTesting::TFailure Failure, bool FirstUse) {
    if (Injected[static_cast<int>(Failure)]) return true;
    if (!FailuresFromEnvironment().count(FailureName(Failure))) return false;
    return Failure != PlatformTesting::TFailure::wglMakeCurrent || FirstUse;
}

}  // namespace Core
