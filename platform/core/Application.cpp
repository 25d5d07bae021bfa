// The application object and the message-loop state shared by every backend: the main form,
// the quit message, the title, Run and exceptions shown in boxes.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/Backend.h"
#include "core/SystemText.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

namespace {

int SavedArgc = 0;
char** SavedArgv = nullptr;
char FakeName[] = "kadrant";
char* FakeArgv[] = {FakeName, nullptr};

bool QuitFlag = false;
int QuitCode = 0;

std::string ProgramName() {
    std::string Path = SavedArgc > 0 && SavedArgv && SavedArgv[0] ? SavedArgv[0] : FakeName;
    // Either separator: a Windows program's argv[0] is a Windows path, often with ".exe".
    const auto Slash = Path.find_last_of("/\\");
    if (Slash != std::string::npos) Path.erase(0, Slash + 1);
    if (Path.size() > 4) {
        std::string Extension = Path.substr(Path.size() - 4);
        for (char& C : Extension) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
        if (Extension == ".exe") Path.resize(Path.size() - 4);
    }
    return Path.empty() ? std::string(FakeName) : Path;
}

TApplication TheApplication;
TScreen TheScreen;

}  // namespace

TApplication* Application = &TheApplication;
TScreen* Screen = &TheScreen;

inline namespace KadrantInternal {
namespace Core {

void SetCommandLine(int Argc, char** Argv) {
    SavedArgc = Argc;
    SavedArgv = Argv;
}

void Shutdown() {
    // Forms first: their windows and contexts belong to the window system.
    while (Application->ComponentCount() > 0)
        delete Application->Components(Application->ComponentCount() - 1);
    if (Backend::Initialized()) Backend::Shutdown();
}

LRESULT Deliver(TForm* Form, TMessage& Message) {
    if (!Form) return 0;
    try {
        Form->WndProc(Message);
    } catch (Exception& E) {
        Application->ShowException(&E);
    } catch (std::exception& E) {
        Exception Wrapped(E.what());
        Application->ShowException(&Wrapped);
    } catch (...) {
        Exception Wrapped("");
        Application->ShowException(&Wrapped);
    }
    return Message.Result;
}

LRESULT Deliver(TForm* Form, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage Message{Msg, WParam, LParam, 0};
    return Deliver(Form, Message);
}

}  // namespace Core
}  // namespace KadrantInternal

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    // Reached only when main() did not tear down (a test program, exit()): the window
    // system's own statics may be gone by now, so the forms go and the window system is left
    // to the end of the process.
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TApplication::Initialize() {
    if (Backend::Initialized()) return;
    static int Argc = 0;
    char** Argv = SavedArgv;
    Argc = SavedArgc;
    if (Argc <= 0 || !Argv) {
        Argc = 1;
        Argv = FakeArgv;
    }
    Backend::Initialize(Argc, Argv);
    // A program that does not tear down through main() (a test, exit()) still loses its
    // windows while Qt is alive; Qt itself is then left to the end of the process, because
    // deleting QApplication after its own statics have gone crashes.
    std::atexit([] {
        while (Application->ComponentCount() > 0)
            delete Application->Components(Application->ComponentCount() - 1);
    });
}

void TApplication::FormCreated(TForm* Form) {
    if (!FMainForm) FMainForm = Form;
}

void TApplication::FormDestroyed(TForm* Form) {
    if (FMainForm != Form) return;
    FMainForm = nullptr;
    // The loop ends with the main form, as it does when the form closes.
    if (Backend::Initialized()) Backend::ExitLoop();
}

void TApplication::Run() {
    Initialize();
    if (FMainForm && !QuitFlag) FMainForm->Show();
    while (!QuitFlag && FMainForm) Backend::RunLoop();
}

void TApplication::ProcessMessages() {
    if (Backend::Initialized()) Backend::ProcessEvents(0);
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

bool TApplication::Terminated() const {
    return QuitFlag;
}

void TApplication::ShowException(Exception* E) {
    if (!E) return;
    // The same text as one line on stderr, for whoever started the program from a terminal or
    // a script: the box alone says nothing there, and the exit status stays 0.
    WriteDiagnostic(E->Message.IsEmpty() ? AnsiString("an exception without a message") : E->Message);
    if (!Backend::Initialized()) {
        // No window system for the box (Initialize was never called, or it failed): the line
        // above is all there is, and a box shown now would only write it a second time. A hook
        // still sees the box.
        const Core::THooks Hooks = Core::Hooks();
        if (Hooks.BoxOpening) Hooks.BoxOpening(Core::TBox{E->Message, Title(), MB_OK | MB_ICONERROR});
        return;
    }
    MessageBoxA(FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : nullptr, E->Message.c_str(),
                Title().c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::WriteDiagnostic(const AnsiString& Text) {
    // A copy: the hook may replace the hooks while it runs.
    const auto Hook = Core::Hooks().Diagnostic;
    if (Hook && Hook(Text)) return;
    std::string Line = Text.str();
    for (char& C : Line)
        if (C == '\n' || C == '\r') C = ' ';
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), Line.c_str());
    std::fflush(stderr);
    // A Windows program started from Explorer or a debugger has no stderr: the debugger's
    // output window shows the same line.
    Core::WriteDebugLine(ProgramName() + ": " + Line);
}

AnsiString TApplication::GetTitle() const {
    return FTitle.IsEmpty() ? AnsiString(ProgramName()) : FTitle;
}
void TApplication::SetTitle(AnsiString Value) {
    FTitle = std::move(Value);
}

int TScreen::GetWidth() const {
    int W = 0, H = 0;
    if (Backend::Initialized()) Backend::ScreenSize(W, H);
    return W;
}

int TScreen::GetHeight() const {
    int W = 0, H = 0;
    if (Backend::Initialized()) Backend::ScreenSize(W, H);
    return H;
}

inline namespace KadrantInternal {
namespace Core {

void Quit(int ExitCode) {
    QuitFlag = true;
    QuitCode = ExitCode;
    if (Backend::Initialized()) Backend::ExitLoop();
}

bool QuitPosted(int* ExitCode) {
    if (ExitCode) *ExitCode = QuitCode;
    return QuitFlag;
}

void ClearQuit() {
    QuitFlag = false;
    QuitCode = 0;
}

}  // namespace Core
}  // namespace KadrantInternal
