// Internal to the Win32 backend: the form window and the helpers its files share. Nothing
// outside platform/win32 includes this.
#pragma once

#include <string>

#include "core/Backend.h"

inline namespace KadrantInternal {
// UTF-8 (the program's texts) to UTF-16 (the system's W functions).
std::wstring WideText(const char* Utf8);

// A form's window: a window class named after the form's class and one window of it, whose
// window procedure hands every message to the form's WndProc as the system sends it.
class TWin32FormWindow : public TFormWindow {
public:
    explicit TWin32FormWindow(TForm* Form) : TFormWindow(Form) {}
    ~TWin32FormWindow() override;

    void Create(int Left, int Top, int Width, int Height, const AnsiString& Caption) override;
    void SetCaption(const AnsiString& Caption) override;
    void FrameGeometry(int& Left, int& Top, int& Width, int& Height) const override;
    void SetFrameGeometry(int Left, int Top, int Width, int Height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientSize(int Width, int Height) override;
    void ShowCommand(int Command) override;
    bool Visible() const override;
    TWindowState State() const override;

    HWND Handle() const { return FHandle; }

private:
    static LRESULT CALLBACK WindowProcedure(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

    // The mouse capture while buttons are held: taken at a press, given back when the last
    // button is released; a capture taken away ends the held buttons' drags with releases.
    void Pressed(WPARAM Button);
    void Released(WPARAM Button, WPARAM State);
    void CaptureLost();

    HWND FHandle = nullptr;
    // The buttons pressed in this window and not yet released, as MK_ flags.
    WPARAM FButtons = 0;
    std::wstring FClassName;
};

// The message-only window of the backend: posted calls and timer ticks come to it, so that
// every loop that dispatches messages (the main one, a box's, a test's) runs them.
HWND HelperWindow();
// A WM_TIMER of the helper window (Timers.cpp): the id is a timer's or a box's.
void HelperTimer(WPARAM Id);
}  // namespace KadrantInternal
