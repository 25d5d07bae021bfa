// The Win32 calls that only reach the form or the application (SendMessage, ShowWindow,
// PostQuitMessage), the window handles, and the default processing of a message:
// on Win32 they are the system's, here they stand in for it.
#include "core/Backend.h"
#include "platform/Forms.h"

HWND TFormWindow::ToHandle(TFormWindow* Window) {
    return reinterpret_cast<HWND>(Window);
}
TFormWindow* TFormWindow::FromHandle(HWND Window) {
    return reinterpret_cast<TFormWindow*>(Window);
}

inline namespace KadrantInternal {
namespace Backend {

void DefaultProcessing(TFormWindow* Window, TMessage& Message) {
    if (Message.Msg != WM_SYSCOMMAND) return;
    // Carried out only when the window is not in that state yet: the backend reports commands
    // that the window manager has already carried out.
    const WPARAM Command = Message.WParam & 0xFFF0;
    const TWindowState State = Window->State();
    if (Command == SC_MAXIMIZE && State != TWindowState::Maximized)
        Window->ShowCommand(SW_SHOWMAXIMIZED);
    else if (Command == SC_MINIMIZE && State != TWindowState::Minimized)
        Window->ShowCommand(SW_MINIMIZE);
    else if (Command == SC_RESTORE && State != TWindowState::Normal)
        Window->ShowCommand(SW_RESTORE);
    else if (Command == SC_CLOSE)
        Core::Deliver(Window->Form(), WM_CLOSE, 0, 0);
}

}  // namespace Backend
}  // namespace KadrantInternal

void PostQuitMessage(int ExitCode) {
    Core::Quit(ExitCode);
}

LRESULT SendMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TFormWindow* FormWindow = TFormWindow::FromHandle(Window);
    if (!FormWindow) return 0;
    return Core::Deliver(FormWindow->Form(), Msg, WParam, LParam);
}

UINT GetDpiForWindow(HWND) {
    return 96;
}

BOOL ShowWindow(HWND Window, int Command) {
    TFormWindow* FormWindow = TFormWindow::FromHandle(Window);
    if (!FormWindow) return FALSE;
    const BOOL WasVisible = FormWindow->Visible() ? TRUE : FALSE;
    FormWindow->ShowCommand(Command);
    return WasVisible;
}
