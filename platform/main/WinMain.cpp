// The process entry: saves the arguments, runs the program's WinMain, then tears the
// application down (its forms first, then the window system) and returns WinMain's result.
#include <string>

#include "../core/Backend.h"
#include "platform/Win32.h"

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE PrevInstance, LPSTR CmdLine, int CmdShow);

int main(int argc, char** argv) {
    Core::SetCommandLine(argc, argv);
    std::string CommandLine;
    for (int I = 1; I < argc; ++I) {
        if (I > 1) CommandLine += ' ';
        CommandLine += argv[I];
    }
    const int Result = WinMain(nullptr, nullptr, CommandLine.data(), SW_SHOWNORMAL);
    Core::Shutdown();
    return Result;
}
