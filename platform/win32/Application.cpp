// The application side of the Win32 backend: the message loops (GetMessageW and
// PeekMessageW, with TranslateMessage and DispatchMessageW), the quit message, posted calls,
// the form resources (RCDATA named after the form's class), the screen and the shift state.
#include <chrono>
#include <deque>
#include <utility>

#include "platform/Forms.h"
#include "win32/Win32Backend.h"

namespace {

constexpr UINT WM_POSTED_CALL = WM_APP + 1;

bool Up = false;
HWND Helper = nullptr;
std::deque<std::function<void()>> PostedCalls;
// Set by ExitLoop: the innermost RunLoop returns.
bool LoopExit = false;

LRESULT CALLBACK HelperProcedure(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

void RunPostedCalls() {
    // Calls posted while these run wait for the next message.
    std::deque<std::function<void()>> Calls;
    Calls.swap(PostedCalls);
    for (auto& Call : Calls) Call();
}

// One message from the queue; false for WM_QUIT, which ends the application's loops.
bool Dispatch(const MSG& Message) {
    if (Message.message == WM_QUIT) {
        Core::Quit(static_cast<int>(Message.wParam));
        return false;
    }
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
    return true;
}

}  // namespace

inline namespace KadrantInternal {
HWND HelperWindow() {
    return Helper;
}
}  // namespace KadrantInternal

inline namespace KadrantInternal {
namespace Backend {

void Initialize(int& /*Argc*/, char** /*Argv*/) {
    if (Up) return;
    const HINSTANCE Instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof(Class);
    Class.lpfnWndProc = HelperProcedure;
    Class.hInstance = Instance;
    Class.lpszClassName = L"KadrantHelper";
    RegisterClassExW(&Class);
    Helper =
        CreateWindowExW(0, Class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance, nullptr);
    Up = true;
}

bool Initialized() {
    return Up;
}

void Shutdown() {
    if (Helper) DestroyWindow(Helper);
    Helper = nullptr;
    PostedCalls.clear();
    UnregisterClassW(L"KadrantHelper", GetModuleHandleW(nullptr));
    Up = false;
}

void RunLoop() {
    LoopExit = false;
    MSG Message;
    while (!LoopExit) {
        const BOOL Got = GetMessageW(&Message, nullptr, 0, 0);
        if (Got == -1) break;
        if (!Dispatch(Message)) break;
    }
    LoopExit = false;
}

void ExitLoop() {
    LoopExit = true;
    // Wakes GetMessageW.
    if (Helper) PostMessageW(Helper, WM_NULL, 0, 0);
}

void ProcessEvents(int Milliseconds) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    MSG Message;
    for (;;) {
        while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE))
            if (!Dispatch(Message)) return;
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        if (Milliseconds <= 0 || Left.count() <= 0) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(Left.count()), QS_ALLINPUT);
    }
}

void Post(std::function<void()> Function) {
    PostedCalls.push_back(std::move(Function));
    PostMessageW(Helper, WM_POSTED_CALL, 0, 0);
}

bool LoadResource(const std::string& Name, std::vector<std::uint8_t>& Data) {
    const HMODULE Module = GetModuleHandleW(nullptr);
    const std::wstring WideName = WideText(Name.c_str());
    const HRSRC Found = FindResourceW(Module, WideName.c_str(), reinterpret_cast<LPCWSTR>(RT_RCDATA));
    if (!Found) return false;
    const HGLOBAL Loaded = ::LoadResource(Module, Found);
    const void* Bytes = Loaded ? LockResource(Loaded) : nullptr;
    if (!Bytes) return false;
    const auto* First = static_cast<const std::uint8_t*>(Bytes);
    Data.assign(First, First + SizeofResource(Module, Found));
    return true;
}

void ScreenSize(int& Width, int& Height) {
    Width = GetSystemMetrics(SM_CXSCREEN);
    Height = GetSystemMetrics(SM_CYSCREEN);
}

TShiftState KeyShiftState() {
    // GetKeyState: the keyboard as the message being handled found it.
    TShiftState Shift;
    if (GetKeyState(VK_SHIFT) < 0) Shift << ssShift;
    if (GetKeyState(VK_MENU) < 0) Shift << ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) Shift << ssCtrl;
    return Shift;
}

}  // namespace Backend
}  // namespace KadrantInternal

namespace {

LRESULT CALLBACK HelperProcedure(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
        case WM_POSTED_CALL:
            RunPostedCalls();
            return 0;
        case WM_TIMER:
            HelperTimer(WParam);
            return 0;
        default:
            return DefWindowProcW(Window, Msg, WParam, LParam);
    }
}

}  // namespace
