// Modal boxes: MessageBoxA and ShowMessage. A hook (core/Hooks.h) sees each box before it is
// shown and may answer it; the real box is the backend's.
#include <cstdio>

#include "core/Backend.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

#ifdef _WIN32
// The tree's own MessageBoxA on Windows (platform/Win32.h); user32's stays as it is.
int KadrantInternal::MessageBoxUtf8(HWND Window, LPCSTR Text, LPCSTR Caption, UINT Type) {
#else
int MessageBoxA(HWND Window, LPCSTR Text, LPCSTR Caption, UINT Type) {
#endif
    const Core::TBox Box{AnsiString(Text), AnsiString(Caption), Type};
    // Copies: a hook may replace the hooks while it runs.
    const Core::THooks Hooks = Core::Hooks();
    if (Hooks.BoxOpening && Hooks.BoxOpening(Box)) return IDOK;
    if (!Backend::Initialized()) {
        // No window system to show it in (before Application->Initialize).
        std::fprintf(stderr, "%s: %s\n", Box.Caption.c_str(), Box.Text.c_str());
        return IDOK;
    }
    // The box's loop goes on rendering every view, each in its own context; the code that
    // opened the box goes on in the context it had.
    const HGLRC Context = wglGetCurrentContext();
    const HDC DeviceContext = wglGetCurrentDC();
    const int Answer = Backend::ShowBox(TFormWindow::FromHandle(Window), Box, Hooks.BoxShown);
    if (wglGetCurrentContext() != Context) wglMakeCurrent(DeviceContext, Context);
    return Answer;
}

void ShowMessage(const AnsiString& Msg) {
    // Owned by the main form, as the active form of a one-form program.
    TForm* Owner = Application->MainForm();
    MessageBoxA(Owner && Owner->HandleAllocated() ? Owner->Handle() : nullptr, Msg.c_str(),
                Application->Title().c_str(), MB_OK);
}
