// Real modal boxes: MessageBoxW with the texts turned from UTF-8 into UTF-16. Its modal loop
// goes on dispatching paint, size and timer messages, so frames and free rotation go on behind
// it; a quit message waiting when it opens is held back until it is answered. The program's MessageBoxA calls
// reach it through the core's MessageBoxA (hooks first), see platform/Win32.h.
#include <string>

#include "platform/Forms.h"
#include "win32/Win32Backend.h"

namespace {

int OpenBoxes = 0;

BOOL CALLBACK FindBox(HWND Window, LPARAM Found) {
    wchar_t Class[16] = {};
    GetClassNameW(Window, Class, 16);
    // The system's dialog class, which a message box is.
    if (std::wstring(Class) == L"#32770" && IsWindowVisible(Window)) {
        *reinterpret_cast<HWND*>(Found) = Window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

inline namespace KadrantInternal {
namespace Backend {

int ShowBox(TFormWindow* Owner, const Core::TBox& Box, const std::function<void(const Core::TBox&)>& Shown) {
    const std::wstring Text = WideText(Box.Text.c_str());
    const std::wstring Caption = WideText(Box.Caption.c_str());
    // Runs from the box's own loop, once the box is there.
    if (Shown) Post([Shown, Box] { Shown(Box); });
    // A quit already posted (a half-made view's destructor posts one before the entry point
    // shows why it failed) would end the box's own loop at once: it waits until the box is
    // answered, and is posted again then, to end the program.
    MSG Quit{};
    const bool QuitWaiting = PeekMessageW(&Quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    ++OpenBoxes;
    const int Answer = MessageBoxW(TFormWindow::ToHandle(Owner), Text.c_str(), Caption.c_str(), Box.Style);
    --OpenBoxes;
    if (QuitWaiting) PostQuitMessage(static_cast<int>(Quit.wParam));
    return Answer;
}

bool CloseOpenBox() {
    if (OpenBoxes == 0) return false;
    HWND Box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&Box));
    if (!Box) return false;
    PostMessageW(Box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
}

}  // namespace Backend
}  // namespace KadrantInternal
