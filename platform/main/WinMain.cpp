// The process entry: saves the program's name, runs the program's WinMain with the command
// line (which, as on Win32, the program may read or not), then tears the application down (its
// forms first, then the window system) and returns WinMain's result. The arguments go no
// further: the window system never sees them, so none of them changes the window or the display.
#include <string>

#include "../core/Backend.h"
#include "platform/Win32.h"

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE PrevInstance, LPSTR CmdLine, int CmdShow);

int main(int argc, char** argv) {
    Core::SetCommandLine(argc > 0 ? 1 : 0, argv);
    std::string CommandLine;
    for (int I = 1; I < argc; ++I) {
        if (I > 1) CommandLine += ' ';
        CommandLine += argv[I];
    }
    const int Result = WinMain(nullptr, nullptr, CommandLine.data(), SW_SHOWNORMAL);
    Core::Shutdown();
    return Result;
}
