// The window of a form on the real API. Its window class is named after the form's class and
// carries the program's icon (MAINICON) and the styles an OpenGL window wants (its own device
// context, no background brush). Messages are not translated: the window procedure hands each
// one, as the system sends it, to the form's WndProc, and the form's default processing goes
// back to DefWindowProcW. While a mouse button is held the window has the mouse captured, as a
// form library's windows do: a drag that leaves the window goes on reaching the form, and so
// does the release outside.
//
// The programs are per-monitor DPI aware (their manifest says so): the form's geometry, as its
// form file gives it, is in 96-DPI pixels and is scaled to the DPI of the window's monitor when
// the window is made; on a move to a monitor of another DPI the window takes the rectangle that
// WM_DPICHANGED suggests (the default processing). Everything else is the window's real pixels.
#include <map>

#include "platform/Forms.h"
#include "win32/Win32Backend.h"

namespace {

std::map<HWND, TWin32FormWindow*> Windows;

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

// A form built without a form resource has no size of its own.
constexpr int DefaultWidth = 640;
constexpr int DefaultHeight = 480;

// The DPI that form files are laid out at.
constexpr int FormDpi = 96;

int Scaled(int Value, UINT Dpi) {
    return MulDiv(Value, static_cast<int>(Dpi), FormDpi);
}

// The button that a press (a double click included) or a release is about, as its MK_ flag;
// 0 for other messages.
WPARAM ButtonOf(UINT Msg, WPARAM WParam) {
    switch (Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
            return MK_LBUTTON;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP:
            return MK_RBUTTON;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MBUTTONUP:
            return MK_MBUTTON;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONDBLCLK:
        case WM_XBUTTONUP:
            return GET_XBUTTON_WPARAM(WParam) == XBUTTON1 ? MK_XBUTTON1 : MK_XBUTTON2;
        default:
            return 0;
    }
}

bool IsRelease(UINT Msg) {
    return Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP || Msg == WM_MBUTTONUP || Msg == WM_XBUTTONUP;
}

constexpr WPARAM AllButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2;

// The release message of a button, and the extra word an X button's carries.
UINT ReleaseOf(WPARAM Button, WORD& XButton) {
    XButton = 0;
    switch (Button) {
        case MK_LBUTTON:
            return WM_LBUTTONUP;
        case MK_RBUTTON:
            return WM_RBUTTONUP;
        case MK_MBUTTON:
            return WM_MBUTTONUP;
        default:
            XButton = Button == MK_XBUTTON1 ? XBUTTON1 : XBUTTON2;
            return WM_XBUTTONUP;
    }
}

}  // namespace

inline namespace KadrantInternal {
std::wstring WideText(const char* Utf8) {
    if (!Utf8 || !*Utf8) return std::wstring();
    const int Length = MultiByteToWideChar(CP_UTF8, 0, Utf8, -1, nullptr, 0);
    if (Length <= 0) return std::wstring();
    std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Utf8, -1, Wide.data(), Length);
    Wide.resize(static_cast<std::size_t>(Length - 1));
    return Wide;
}
}  // namespace KadrantInternal

HWND TFormWindow::ToHandle(TFormWindow* Window) {
    return Window ? static_cast<TWin32FormWindow*>(Window)->Handle() : nullptr;
}

TFormWindow* TFormWindow::FromHandle(HWND Window) {
    const auto Found = Windows.find(Window);
    return Found == Windows.end() ? nullptr : Found->second;
}

LRESULT CALLBACK TWin32FormWindow::WindowProcedure(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_NCCREATE) {
        // The first message that knows its form: the handle is the form's from here on.
        auto* Self = static_cast<TWin32FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        Self->FHandle = Window;
        Windows[Window] = Self;
    }
    const auto Found = Windows.find(Window);
    if (Found == Windows.end()) return DefWindowProcW(Window, Msg, WParam, LParam);
    const WPARAM Button = ButtonOf(Msg, WParam);
    if (Button && !IsRelease(Msg)) Found->second->Pressed(Button);
    TMessage Message{Msg, WParam, LParam, 0};
    const LRESULT Result = Core::Deliver(Found->second->Form(), Message);
    // The form may have gone with the message (a click that closes it).
    const auto Still = Windows.find(Window);
    if (Still == Windows.end()) return Result;
    if (Button && IsRelease(Msg)) Still->second->Released(Button, WParam);
    if (Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(LParam) != Window) Still->second->CaptureLost();
    return Result;
}

void TWin32FormWindow::Pressed(WPARAM Button) {
    FButtons |= Button;
    if (GetCapture() != FHandle) SetCapture(FHandle);
}

void TWin32FormWindow::Released(WPARAM Button, WPARAM State) {
    // A release's WParam holds the buttons still down; one pressed outside the window (whose
    // press went elsewhere) is not this window's to track.
    FButtons &= ~Button & State;
    if (!(FButtons & AllButtons) && GetCapture() == FHandle) ReleaseCapture();
}

void TWin32FormWindow::CaptureLost() {
    // Taken away while buttons are held (a box came up, another window took the mouse): their
    // releases would go elsewhere, and the form's drag would never end. It gets them here, at
    // the pointer's position, each with the buttons that are still held.
    const HWND Window = FHandle;
    for (const WPARAM Button : {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2}) {
        if (!(FButtons & Button)) continue;
        FButtons &= ~Button;
        WORD XButton = 0;
        const UINT Msg = ReleaseOf(Button, XButton);
        POINT Pointer{};
        GetCursorPos(&Pointer);
        ScreenToClient(Window, &Pointer);
        WPARAM State = FButtons;
        if (GetKeyState(VK_SHIFT) < 0) State |= MK_SHIFT;
        if (GetKeyState(VK_CONTROL) < 0) State |= MK_CONTROL;
        // Client coordinates as the system packs them: 16-bit words, negative ones wrapped.
        const LPARAM Position = MAKELPARAM(static_cast<WORD>(Pointer.x), static_cast<WORD>(Pointer.y));
        TMessage Message{Msg, MAKEWPARAM(static_cast<WORD>(State), XButton), Position, 0};
        Core::Deliver(Form(), Message);
        if (Windows.find(Window) == Windows.end()) return;
    }
}

TWin32FormWindow::~TWin32FormWindow() {
    if (!FHandle) return;
    // The form is going away: what the window gets while it is destroyed is the system's alone.
    Windows.erase(FHandle);
    DestroyWindow(FHandle);
    // Fails while other windows of the class live; the last one takes the class with it.
    UnregisterClassW(FClassName.c_str(), GetModuleHandleW(nullptr));
}

void TWin32FormWindow::Create(int Left, int Top, int Width, int Height, const AnsiString& Caption) {
    const HINSTANCE Instance = GetModuleHandleW(nullptr);
    FClassName = WideText(Form()->ClassName());
    if (FClassName.empty()) FClassName = L"TForm";
    WNDCLASSEXW Class{};
    if (!GetClassInfoExW(Instance, FClassName.c_str(), &Class)) {
        Class = WNDCLASSEXW{};
        Class.cbSize = sizeof(Class);
        Class.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        Class.lpfnWndProc = WindowProcedure;
        Class.hInstance = Instance;
        Class.hIcon = LoadIconW(Instance, L"MAINICON");
        if (!Class.hIcon) Class.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        Class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        // No background brush: the frames cover the client area, erasing would only flicker.
        Class.hbrBackground = nullptr;
        Class.lpszClassName = FClassName.c_str();
        if (!RegisterClassExW(&Class))
            throw Exception("The window class of " + AnsiString(Form()->ClassName()) +
                            " cannot be registered");
    }
    const std::wstring Title = WideText(Caption.c_str());
    if (Width <= 0) Width = DefaultWidth;
    if (Height <= 0) Height = DefaultHeight;
    // Made at the system's DPI (the primary monitor's; 96 for a program that is not DPI aware).
    // WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE reach the form before CreateWindowExW returns; its
    // first WM_SIZE comes with the first ShowWindow.
    const UINT SystemDpi = GetDpiForSystem();
    const HWND Window = CreateWindowExW(
        0, FClassName.c_str(), Title.c_str(), FormStyle, Scaled(Left, SystemDpi), Scaled(Top, SystemDpi),
        Scaled(Width, SystemDpi), Scaled(Height, SystemDpi), nullptr, nullptr, Instance, this);
    if (!Window) {
        Windows.erase(FHandle);
        FHandle = nullptr;
        throw Exception("The window of " + AnsiString(Form()->ClassName()) + " cannot be created");
    }
    // On a monitor of another DPI than the primary one: that monitor's.
    const UINT Dpi = GetDpiForWindow(Window);
    if (Dpi && Dpi != SystemDpi)
        SetWindowPos(Window, nullptr, Scaled(Left, Dpi), Scaled(Top, Dpi), Scaled(Width, Dpi),
                     Scaled(Height, Dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32FormWindow::SetCaption(const AnsiString& Caption) {
    SetWindowTextW(FHandle, WideText(Caption.c_str()).c_str());
}

void TWin32FormWindow::FrameGeometry(int& Left, int& Top, int& Width, int& Height) const {
    RECT Frame{};
    GetWindowRect(FHandle, &Frame);
    Left = Frame.left;
    Top = Frame.top;
    Width = Frame.right - Frame.left;
    Height = Frame.bottom - Frame.top;
}

void TWin32FormWindow::SetFrameGeometry(int Left, int Top, int Width, int Height) {
    SetWindowPos(FHandle, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TWin32FormWindow::ClientWidth() const {
    RECT Client{};
    GetClientRect(FHandle, &Client);
    return Client.right - Client.left;
}

int TWin32FormWindow::ClientHeight() const {
    RECT Client{};
    GetClientRect(FHandle, &Client);
    return Client.bottom - Client.top;
}

void TWin32FormWindow::SetClientSize(int Width, int Height) {
    RECT Frame{0, 0, Width, Height};
    AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_EXSTYLE)));
    SetWindowPos(FHandle, nullptr, 0, 0, Frame.right - Frame.left, Frame.bottom - Frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32FormWindow::ShowCommand(int Command) {
    ShowWindow(FHandle, Command);
}

bool TWin32FormWindow::Visible() const {
    return IsWindowVisible(FHandle) != FALSE;
}

TWindowState TWin32FormWindow::State() const {
    if (IsIconic(FHandle)) return TWindowState::Minimized;
    if (IsZoomed(FHandle)) return TWindowState::Maximized;
    return TWindowState::Normal;
}

inline namespace KadrantInternal {
namespace Backend {

TFormWindow* CreateFormWindow(TForm* Form) {
    return new TWin32FormWindow(Form);
}

void DefaultProcessing(TFormWindow* Window, TMessage& Message) {
    const HWND Handle = TFormWindow::ToHandle(Window);
    if (!Handle) return;
    if (Message.Msg == WM_DPICHANGED) {
        // Moved to a monitor of another DPI: the size the system suggests keeps the window's
        // 96-DPI size there (the frame's WM_SIZE then gives the view its new pixels).
        const RECT& Suggested = *reinterpret_cast<const RECT*>(Message.LParam);
        SetWindowPos(Handle, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
                     Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        Message.Result = 0;
        return;
    }
    Message.Result = DefWindowProcW(Handle, Message.Msg, Message.WParam, Message.LParam);
}

}  // namespace Backend
}  // namespace KadrantInternal
