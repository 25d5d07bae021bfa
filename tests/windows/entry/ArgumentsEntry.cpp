// An entry point that reads its arguments: with KADRANT_TEST_REPORT set it writes what WinMain
// was given to that file, one line each (whether the instance is the program's module, whether
// its MAINICON loads from it, the command line, the show command) and returns. Otherwise it
// leaves out Application->Initialize(), the mistake whose diagnostic debug-strings.sh reads.
#include <cstdio>
#include <cstdlib>

#include "Unit1.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    if (const char* Path = std::getenv("KADRANT_TEST_REPORT")) {
        std::FILE* File = std::fopen(Path, "wb");
        if (!File) return 1;
        std::fprintf(File, "module %d\nicon %d\nline [%s]\nshow %d\n",
                     hInstance && hInstance == GetModuleHandleW(nullptr) ? 1 : 0,
                     LoadIconW(hInstance, L"MAINICON") ? 1 : 0, lpCmdLine ? lpCmdLine : "(null)", nCmdShow);
        std::fclose(File);
        return 0;
    }
    try {
        Application->CreateForm(ClassOf<TForm1>, &Form1);
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    return 0;
}
