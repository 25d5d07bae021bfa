// Programs' entry points on Windows, started as the system starts a program (CreateProcessW)
// and answered as a user answers them: the probes of entry/ (the demo's own entry point and the
// guide's), with a view whose constructor throws. The box that shows why stays
// until it is answered, although the half-made view's destructor has posted the quit message;
// the form is never shown; the program then ends with exit code 0. WinMain gets the program's
// module, the command line after the program's name as it was given, and the show command.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::wstring ProbePath(const wchar_t* Name) {
    wchar_t Own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, Own, MAX_PATH);
    std::wstring Path = Own;
    return Path.substr(0, Path.find_last_of(L"\\/") + 1) + Name;
}

std::string Utf8(const std::wstring& Text) {
    if (Text.empty()) return "";
    const int Size = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string Out(static_cast<std::size_t>(Size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Size, nullptr,
                        nullptr);
    return Out;
}

// A started program; killed if it is still running when the test is done with it.
struct TChild {
    PROCESS_INFORMATION Process{};
    bool Started = false;
    TChild(const std::wstring& Program, const std::wstring& CommandLine, DWORD Flags = 0, WORD Show = 0) {
        STARTUPINFOW Start{};
        Start.cb = sizeof Start;
        Start.dwFlags = Flags;
        Start.wShowWindow = Show;
        std::wstring Line = CommandLine;
        Started = CreateProcessW(Program.c_str(), Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &Start, &Process) != FALSE;
    }
    ~TChild() {
        if (!Started) return;
        if (WaitForSingleObject(Process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(Process.hProcess, 99);
        CloseHandle(Process.hThread);
        CloseHandle(Process.hProcess);
    }
    bool Running(DWORD Milliseconds = 0) const {
        return WaitForSingleObject(Process.hProcess, Milliseconds) == WAIT_TIMEOUT;
    }
    DWORD ExitCode() const {
        DWORD Code = 0;
        GetExitCodeProcess(Process.hProcess, &Code);
        return Code;
    }
};

struct TWindowSearch {
    DWORD Process;
    const wchar_t* Class;
    HWND Found;
};

BOOL CALLBACK MatchWindow(HWND Window, LPARAM Data) {
    auto& Search = *reinterpret_cast<TWindowSearch*>(Data);
    DWORD Owner = 0;
    GetWindowThreadProcessId(Window, &Owner);
    wchar_t Name[64] = {};
    GetClassNameW(Window, Name, 64);
    if (Owner != Search.Process || std::wstring(Name) != Search.Class || !IsWindowVisible(Window))
        return TRUE;
    Search.Found = Window;
    return FALSE;
}

// The visible top-level window of the process with the class given, or null.
HWND WindowOf(DWORD Process, const wchar_t* Class) {
    TWindowSearch Search{Process, Class, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&Search));
    return Search.Found;
}

std::wstring BoxText(HWND Box) {
    wchar_t Text[512] = {};
    // The text of a message box is its static control 0xFFFF.
    GetDlgItemTextW(Box, 0xFFFF, Text, 512);
    return Text;
}

TEST(Entry, TheBoxOfAFailedStartStaysUntilItIsAnswered) {
    const struct {
        const char* Name;
        const wchar_t* Program;
        const wchar_t* Throw;
        const wchar_t* Text;
    } Cases[] = {
        {"the demo's entry, an Exception", L"kadrant_entry_demo.exe", L"exception",
         L"Widok nie powstał: brak ściany"},
        // The demo's second handler: any other object is shown as a box with no text.
        {"the demo's entry, a std::runtime_error", L"kadrant_entry_demo.exe", L"runtime", L""},
        {"the demo's entry, an int", L"kadrant_entry_demo.exe", L"other", L""},
        {"the guide's entry, an Exception", L"kadrant_entry_guide.exe", L"exception",
         L"Widok nie powstał: brak ściany"},
        {"the guide's entry, a std::runtime_error", L"kadrant_entry_guide.exe", L"runtime",
         L"Błąd biblioteki: zły rozmiar"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SetEnvironmentVariableW(L"KADRANT_TEST_ENTRY", Case.Throw);
        const std::wstring Program = ProbePath(Case.Program);
        TChild Child(Program, L"\"" + Program + L"\"");
        SetEnvironmentVariableW(L"KADRANT_TEST_ENTRY", nullptr);
        ASSERT_TRUE(Child.Started) << Utf8(Program);
        HWND Box = nullptr;
        for (int Waited = 0; !Box && Waited < 60000 && Child.Running(); Waited += 50) {
            Box = WindowOf(Child.Process.dwProcessId, L"#32770");
            if (!Box) Sleep(50);
        }
        if (!Box) {
            ADD_FAILURE() << (Child.Running() ? "no box within 60 s"
                                              : "the program ended without a box that stays, exit code " +
                                                    std::to_string(Child.ExitCode()));
            continue;
        }
        EXPECT_EQ(Utf8(BoxText(Box)), Utf8(Case.Text));
        EXPECT_TRUE(Child.Running(1500)) << "the program ended while its box was up";
        EXPECT_TRUE(IsWindow(Box) && IsWindowVisible(Box)) << "the box closed by itself";
        EXPECT_EQ(WindowOf(Child.Process.dwProcessId, L"TForm1"), nullptr) << "the form was shown";
        PostMessageW(Box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_FALSE(Child.Running(30000)) << "the program goes on after its box was answered";
        EXPECT_EQ(Child.ExitCode(), 0u);
    }
}

TEST(Entry, WinMainGetsTheModuleTheCommandLineAfterTheNameAndTheShowCommand) {
    wchar_t Temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, Temp);
    const std::wstring Report =
        std::wstring(Temp) + L"kadrant-entry-report-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    SetEnvironmentVariableW(L"KADRANT_TEST_REPORT", Report.c_str());
    const std::wstring Program = ProbePath(L"kadrant_entry_arguments.exe");
    const struct {
        const char* Name;
        std::wstring Line;
        DWORD Flags;
        WORD Show;
        const char* Arguments;
        int ShowCommand;
    } Cases[] = {
        {"quoted arguments, shown minimised", L"\"" + Program + L"\" \"z spacją\" b  \"c d\"",
         STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE, "\"z spacją\" b  \"c d\"", SW_SHOWMINNOACTIVE},
        {"no arguments, no show command", L"\"" + Program + L"\"", 0, 0, "", SW_SHOWDEFAULT},
        {"a bare name, blanks after it", L"kadrant_entry_arguments.exe \t -x  ", STARTF_USESHOWWINDOW,
         SW_MAXIMIZE, "-x  ", SW_MAXIMIZE},
        {"a quoted name with a space", L"\"nazwa z odstępem.exe\" \"a\"\"b\" c", STARTF_USESHOWWINDOW,
         SW_SHOWNORMAL, "\"a\"\"b\" c", SW_SHOWNORMAL},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        DeleteFileW(Report.c_str());
        {
            TChild Child(Program, Case.Line, Case.Flags, Case.Show);
            ASSERT_TRUE(Child.Started);
            ASSERT_FALSE(Child.Running(60000));
            EXPECT_EQ(Child.ExitCode(), 0u);
        }
        std::ifstream In(std::filesystem::path(Report), std::ios::binary);
        const std::string Got{std::istreambuf_iterator<char>(In), {}};
        EXPECT_EQ(Got, "module 1\nicon 1\nline [" + std::string(Case.Arguments) + "]\nshow " +
                           std::to_string(Case.ShowCommand) + "\n");
    }
    SetEnvironmentVariableW(L"KADRANT_TEST_REPORT", nullptr);
    DeleteFileW(Report.c_str());
}

}  // namespace
