// A user's program that includes <windows.h> the ordinary way beside Kadrant.h and calls the
// Windows API as Windows has it: the common file dialog, the shell's command-line parser and
// drag-and-drop, and the ANSI message box through the MessageBox macro; and the guide's
// ProgramFolder(), which the test takes from the SDK's guide into ProgramFolder.inc. Run as
//   okienko.exe "z spacja" zażółć
// from another folder than its own, it checks what each call gives, writes one line per check
// to okienko.txt in the working folder ("ok: ..." or "FAIL: ..."), shows the box
// "Zażółć gęślą jaźń" captioned "Okienko: zażółć" and ends with 0 when every check passed, 1
// otherwise.
#include <windows.h>

#include <cstdio>
#include <string>

#include "Kadrant.h"

#include "ProgramFolder.inc"

// Nothing of the SDK's changes the Windows API of this file. (NOMINMAX is no test of it: the
// C++ runtime of mingw-w64 defines it itself.)
#if defined(UNICODE) || defined(_UNICODE) || defined(WIN32_LEAN_AND_MEAN)
#error "the Kadrant SDK defines UNICODE, _UNICODE or WIN32_LEAN_AND_MEAN for its users"
#endif
#ifdef MessageBoxA
#error "the Kadrant SDK makes MessageBoxA a macro"
#endif

class TOkienko : public TKadrant {
public:
    explicit TOkienko(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published() {
        static const TPublished Table("TOkienko", &TKadrant::Published(),
                                      {PublishedMethod<&TOkienko::FormKeyDown>("FormKeyDown"),
                                       PublishedMethod<&TOkienko::FormClose>("FormClose")});
        return Table;
    }

    // The handlers' declarations as the guide gives them (Handlers.inc), bound by the form file.
#include "Handlers.inc"

protected:
    void RysujScene() override {}
};

void TOkienko::FormKeyDown(TObject*, WORD&, TShiftState) {}
void TOkienko::FormClose(TObject*, TCloseAction&) {}

TOkienko* Okienko = nullptr;

namespace {

FILE* Results = nullptr;
bool Passed = true;

void Check(bool Ok, const char* What) {
    std::fprintf(Results, "%s: %s\n", Ok ? "ok" : "FAIL", What);
    Passed = Passed && Ok;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Results = std::fopen("okienko.txt", "w");
    if (!Results) return 1;
    try {
        Application->Initialize();
        Application->CreateForm(ClassOf<TOkienko>, &Okienko);
    } catch (Exception& E) {
        std::fprintf(Results, "FAIL: the form: %s\n", E.Message.c_str());
        std::fclose(Results);
        return 1;
    }
    const HWND Window = Okienko->Handle;

    // MessageBoxA is user32's own.
    const FARPROC User32Box = GetProcAddress(GetModuleHandleW(L"user32.dll"), "MessageBoxA");
    Check(User32Box && reinterpret_cast<FARPROC>(&MessageBoxA) == User32Box, "MessageBoxA is user32's");

    int Count = 0;
    LPWSTR* Arguments = CommandLineToArgvW(GetCommandLineW(), &Count);
    Check(Arguments && Count == 3 && std::wstring(Arguments[1]) == L"z spacja" &&
              std::wstring(Arguments[2]) == L"zażółć",
          "CommandLineToArgvW splits the command line");
    LocalFree(Arguments);

    DragAcceptFiles(Window, TRUE);
    Check((GetWindowLongPtrW(Window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0, "DragAcceptFiles");

    // A structure of the wrong size: the dialog refuses it at once, without opening.
    OPENFILENAMEW Open{};
    Open.lStructSize = 1;
    Check(!GetOpenFileNameW(&Open) && CommDlgExtendedError() == CDERR_STRUCTSIZE,
          "GetOpenFileNameW refuses a structure of the wrong size");

    // The guide's ProgramFolder(): the .exe's own folder, not the working one.
    const AnsiString Folder = ProgramFolder();
    const std::string Exe = std::string(Folder.c_str()) + "okienko.exe";
    wchar_t WideExe[MAX_PATH] = {};
    MultiByteToWideChar(CP_UTF8, 0, Exe.c_str(), -1, WideExe, MAX_PATH);
    wchar_t Working[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, Working);
    Check(GetFileAttributesW(WideExe) != INVALID_FILE_ATTRIBUTES &&
              std::wstring(WideExe).rfind(std::wstring(Working) + L"\\", 0) != 0,
          "ProgramFolder() is the folder of the .exe");

    // The manifest's settings, as the process has them.
    Check(GetACP() == CP_UTF8, "the active code page is UTF-8");
    Check(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()) ==
              DPI_AWARENESS_PER_MONITOR_AWARE,
          "per-monitor DPI awareness");

    std::fclose(Results);
    // The ANSI box, in the manifest's UTF-8 code page.
    MessageBox(Window, "Zażółć gęślą jaźń", "Okienko: zażółć", MB_OK);
    return Passed ? 0 : 1;
}
