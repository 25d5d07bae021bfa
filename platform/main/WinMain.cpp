// The process entry: saves the program's name, runs the program's WinMain with the command
// line (which, as on Win32, the program may read or not; on Windows also the module's handle
// and the show command it was started with), then tears the application down (its
// forms first, then the window system) and returns WinMain's result. The arguments go no
// further: the window system never sees them, so none of them changes the window or the display.
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "../core/Backend.h"
#include "platform/Win32.h"

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE PrevInstance, LPSTR CmdLine, int CmdShow);

namespace {

#ifdef _WIN32

// The process's command line after the program's name, as the system keeps it (quotes and
// spacing as given), in UTF-8 like every text of the platform. The name ends at the first
// space or tab outside quotes; the blanks after it are skipped.
std::string CommandLineAfterName() {
    const wchar_t* Line = GetCommandLineW();
    bool Quoted = false;
    for (; *Line && (Quoted || (*Line != L' ' && *Line != L'\t')); ++Line)
        if (*Line == L'"') Quoted = !Quoted;
    while (*Line == L' ' || *Line == L'\t') ++Line;
    const int Size = WideCharToMultiByte(CP_UTF8, 0, Line, -1, nullptr, 0, nullptr, nullptr);
    std::string Utf8(static_cast<std::size_t>(Size > 0 ? Size : 1), '\0');
    if (Size > 0) WideCharToMultiByte(CP_UTF8, 0, Line, -1, Utf8.data(), Size, nullptr, nullptr);
    Utf8.pop_back();
    return Utf8;
}

// How the program's starter asked for its window to be shown.
int StartShowCommand() {
    STARTUPINFOW Start{};
    Start.cb = sizeof(Start);
    GetStartupInfoW(&Start);
    return (Start.dwFlags & STARTF_USESHOWWINDOW) ? Start.wShowWindow : SW_SHOWDEFAULT;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    Core::SetCommandLine(argc > 0 ? 1 : 0, argv);
#ifdef _WIN32
    // What a Windows program's WinMain gets: its module, the command line, the show command.
    std::string CommandLine = CommandLineAfterName();
    const int Result = WinMain(GetModuleHandleW(nullptr), nullptr, CommandLine.data(), StartShowCommand());
#else
    std::string CommandLine;
    for (int I = 1; I < argc; ++I) {
        if (I > 1) CommandLine += ' ';
        CommandLine += argv[I];
    }
    const int Result = WinMain(nullptr, nullptr, CommandLine.data(), SW_SHOWNORMAL);
#endif
    Core::Shutdown();
    return Result;
}
