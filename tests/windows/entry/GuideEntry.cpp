// An entry point as the guide writes one: Exception and std::exception are shown with their
// text. With KADRANT_TEST_REPORT set it first writes what it was given to that file, one line
// each: whether the instance is the program's module, whether its MAINICON loads from it, the
// command line and the show command; with KADRANT_TEST_ENTRY=no-initialize it leaves out
// Application->Initialize().
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Unit1.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace {

void Report(HINSTANCE Instance, LPSTR CmdLine, int CmdShow) {
    const char* Path = std::getenv("KADRANT_TEST_REPORT");
    if (!Path) return;
    if (std::FILE* File = std::fopen(Path, "wb")) {
        std::fprintf(File, "module %d\nicon %d\nline [%s]\nshow %d\n",
                     Instance && Instance == GetModuleHandleW(nullptr) ? 1 : 0,
                     LoadIconW(Instance, L"MAINICON") ? 1 : 0, CmdLine ? CmdLine : "(null)", CmdShow);
        std::fclose(File);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    Report(hInstance, lpCmdLine, nCmdShow);
    if (std::getenv("KADRANT_TEST_REPORT")) return 0;
    const char* What = std::getenv("KADRANT_TEST_ENTRY");
    const bool Initialize = !What || std::string(What) != "no-initialize";
    try {
        if (Initialize) Application->Initialize();
        Application->CreateForm(ClassOf<TForm1>, &Form1);
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    } catch (std::exception& E) {
        Exception Shown(E.what());
        Application->ShowException(&Shown);
    }
    return 0;
}
