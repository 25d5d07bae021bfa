// Internal to the Qt backend: its state, the form window, its message translator, the device
// context, and the X11 helpers. Nothing outside platform/qt includes this.
#pragma once

#include <QWindow>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Backend.h"

class QApplication;
class QEvent;
class QEventLoop;
class QKeyEvent;
class QMessageBox;
class QOpenGLContext;
struct _XDisplay;
inline namespace KadrantInternal {
class TQtFormWindow;
struct TDeviceContext;
struct TRenderContext;

// Logical (Qt) and device (Win32) pixels.
inline int ToLogical(qreal Device, qreal Ratio) {
    return static_cast<int>(std::lround(Device / Ratio));
}
inline int ToDevice(qreal Logical, qreal Ratio) {
    return static_cast<int>(std::lround(Logical * Ratio));
}

// Everything the Qt backend keeps between calls, in one place. There is one instance,
// QtBackend(), for the life of the process: it is never destroyed, because forms that are
// left at exit go after every other static and still tell the backend that they are gone.
struct TQtBackendState {
    // Application.cpp: the toolkit and the loop that Run is in.
    QApplication* Application = nullptr;
    QEventLoop* MainLoop = nullptr;
    QtMessageHandler PreviousHandler = nullptr;
    // The toolkit is given the program's name and no other argument (it would act on -style,
    // -geometry, -platform, ...); Qt keeps the argc and argv it was given for its lifetime.
    std::string ProgramName;
    int ToolkitArgc = 0;
    char* ToolkitArgv[2] = {nullptr, nullptr};

    // Contexts.cpp: the live device and rendering contexts; a handle is valid when it is here.
    std::set<TDeviceContext*> DeviceContexts;
    std::set<TRenderContext*> RenderContexts;
    // On X: the window that a GLX context is current on, if any.
    TQtFormWindow* CurrentGlxWindow = nullptr;
    // In a Wayland session: the filter that makes the current context current again on its
    // window before events are dispatched, and whether that is being done now.
    QObject* RenewFilter = nullptr;
    bool RenewingContext = false;
    // The process is ending (exit has begun): Qt's objects may be gone, and nothing of Qt's
    // contexts is asked for any more.
    bool Exiting = false;

    // Boxes.cpp: the boxes that are open, the innermost last.
    std::vector<QMessageBox*> OpenBoxes;

    // MessageTranslator.cpp: the shift state of the key message being delivered, for the
    // form's OnKeyDown; none outside a key message.
    std::optional<TShiftState> KeyShift;
};

TQtBackendState& QtBackend();

// A window's one device context (Contexts.cpp).
struct TDeviceContext {
    TQtFormWindow* Window = nullptr;
    int PixelFormat = 0;
    // The context last made current on this window, for SwapBuffers.
    TRenderContext* Context = nullptr;
};

// The one place where Qt's events become window messages. Every message a form window sends
// goes through here, synchronously, to the form's WndProc.
class TMessageTranslator {
public:
    explicit TMessageTranslator(TQtFormWindow* Window) : FWindow(Window) {}

    // True when the event is consumed and QWindow must not see it.
    bool Translate(QEvent* Event);

    // The window has just been created: WM_SIZE with the client size.
    void Created();
    // The program resized the client area itself: WM_SIZE now, no WM_SIZING.
    void OwnResize();
    // The program asks for this state (ShowWindow): no WM_SYSCOMMAND for it.
    void ExpectOwnState(TWindowState State) { FOwnState = State; }
    // Qt reports a new window state.
    void StateChanged(TWindowState State);

    TWindowState State() const { return FState; }
    int ClientWidth() const { return FClientWidth; }
    int ClientHeight() const { return FClientHeight; }

private:
    void Deliver(UINT Msg, WPARAM WParam, LPARAM LParam);
    void DeliverSize(bool MayBeBorderDrag);
    void SyncStateFromWindowManager();
    void Mouse(QEvent* Event);
    void Wheel(QEvent* Event);
    void Key(QKeyEvent* Event, bool Down);
    // Delivers a key message with the shift state that the form's OnKeyDown is to see.
    void DeliverKey(UINT Msg, WORD VirtualKey, LPARAM Data, TShiftState Shift);

    TQtFormWindow* FWindow;
    TWindowState FState = TWindowState::Normal;
    std::optional<TWindowState> FOwnState;
    bool FOwnResizePending = false;
    // The resize that follows a change of state belongs to it: no WM_SIZING for it.
    bool FStateChangePending = false;
    bool FSizeKnown = false;
    WPARAM FSizeType = 0;
    int FClientWidth = 0, FClientHeight = 0;
    int FWheelRemainder = 0;
};

class TQtFormWindow : public QWindow, public TFormWindow {
public:
    explicit TQtFormWindow(TForm* Form);
    ~TQtFormWindow() override;

    void Create(int Left, int Top, int Width, int Height, const AnsiString& Caption) override;
    void SetCaption(const AnsiString& Caption) override;
    void FrameGeometry(int& Left, int& Top, int& Width, int& Height) const override;
    void SetFrameGeometry(int Left, int Top, int Width, int Height) override;
    int ClientWidth() const override { return FTranslator.ClientWidth(); }
    int ClientHeight() const override { return FTranslator.ClientHeight(); }
    void SetClientSize(int Width, int Height) override;
    void ShowCommand(int Command) override;
    bool Visible() const override { return isVisible(); }
    TWindowState State() const override { return FTranslator.State(); }

    // The client size Qt has now, device pixels.
    QSize DeviceClientSize() const;
    // Once the window manager has told the frame, the outer frame is made the size asked for.
    void FitFrameOnce();
    // The frame's margins, logical pixels: the window manager's own word where it gives one
    // (Qt's estimate from the window tree can be stale while the frame is being built).
    QMargins Margins() const;

    TDeviceContext* DeviceContext();

    static TQtFormWindow* FromHandle(HWND Window) {
        return Window ? static_cast<TQtFormWindow*>(TFormWindow::FromHandle(Window)) : nullptr;
    }

protected:
    bool event(QEvent* Event) override;

private:
    // The outer frame's position that the form asked for, logical pixels.
    QPoint OuterPosition() const;
    // The client size that fills the outer size the form asked for within these margins, device
    // pixels.
    QSize ClientInOuter(const QMargins& Margins) const;
    // Resizes the client (device pixels) as the program's own resize (WM_SIZE at once) if it
    // changes.
    void ResizeClient(const QSize& Client);
    // After a restore from the minimised state: maps the window again while the window manager
    // keeps it iconic, for at most TriesLeft tenths of a second (see FormWindow.cpp).
    void KeepRestoring(unsigned Command, int TriesLeft, bool SeenIconic);

    TMessageTranslator FTranslator;
    std::unique_ptr<TDeviceContext> FDeviceContext;
    int FOuterLeft = 0, FOuterTop = 0, FOuterWidth = 0, FOuterHeight = 0;
    bool FFrameFitted = false;
    // Counts the show commands, so that a pending restore knows when a newer command came.
    unsigned FShowCommands = 0;
    // The window has been hidden after it was on the screen (SW_SHOW then shows it again).
    bool FHiddenAfterShow = false;
};

// The surface format every form window is created with (see Contexts.cpp).
QSurfaceFormat FormWindowFormat();
// Releases what the contexts hold on a window that is going away.
void ForgetDeviceContext(TDeviceContext* DeviceContext);
// After the program has resized the window: where frames go through a buffer that Qt sizes
// when the context is made current (Wayland), the window's current context is made current
// again before the size message draws.
void RenewContextAfterResize(TQtFormWindow* Window);

// The Windows virtual-key code of the physical key (VirtualKeys.cpp); 0 for none.
WORD VirtualKeyOf(const QKeyEvent* Event);

// X11 (X11Support.cpp), all false or 0 when not on xcb.
namespace X11 {
// Qt's own X connection (Xlib's Display); null when not on xcb.
_XDisplay* QtDisplay();
// Notes Qt's connection, once Qt is up, for ConnectionBroken.
void NoteConnection();
// Whether Qt's connection to the X server has broken (the server went away).
bool ConnectionBroken();
// The X server went away: says so on stderr and ends the process with status 1, at once (the
// windows, contexts and Qt's own objects are past saving, and nothing is destroyed).
[[noreturn]] void ConnectionLost();
bool Available();
// Whether an X server can be reached at that display name (before Qt is up).
bool CanOpenDisplay(const char* Name);
// The keysym at level 0 of group 0 of the keycode: the unshifted meaning of the physical key.
unsigned long LevelZeroKeySym(unsigned Keycode);
// Whether a window manager runs (one that says so, _NET_SUPPORTING_WM_CHECK).
bool HasWindowManager();
// The state that _NET_WM_STATE gives the window; nullopt when it cannot be told.
std::optional<TWindowState> WindowManagerState(unsigned long Window);
// Whether the window manager keeps the window iconic and it is off the screen; such a window is
// mapped again, which asks the window manager to restore it (ICCCM).
bool MapIfIconic(unsigned long Window);
// The window's size as the X server has it, device pixels; false when it cannot be told.
bool WindowSize(unsigned long Window, int& Width, int& Height);
// Gives the window that size (through Qt's connection, after Qt's own requests).
void ResizeWindow(unsigned long Window, int Width, int Height);
// The frame the window manager put around the window (_NET_FRAME_EXTENTS: left, right, top,
// bottom, in device pixels); false when it has told none.
bool FrameExtents(unsigned long Window, int& Left, int& Right, int& Top, int& Bottom);
}  // namespace X11

// GLX contexts on the backend's own X connection (X11Connection.cpp); Available is false when not
// on X or without GLX 1.3, and the rest then do nothing.
namespace Glx {
bool Available();
// Whether the screen's default visual can be drawn into as the form windows' format asks (its
// windows then need nothing of Qt's OpenGL support).
bool DefaultVisualDraws();
// A compatibility-profile context for the window's visual; null when none can be made.
void* CreateContext(unsigned long Window);
bool MakeCurrent(unsigned long Window, void* Context);
void DoneCurrent();
void* CurrentContext();
void Swap(unsigned long Window);
void DestroyContext(void* Context);
}  // namespace Glx

// The form windows' pointer input on the backend's own X connection (X11Connection.cpp); on
// other platforms, or where another client has the window's presses, it stays with Qt.
namespace Pointer {
// Takes the window's buttons, moves and wheel from Qt, once its native window exists.
void Take(TQtFormWindow* Window);
void Forget(TQtFormWindow* Window);
// Delivers what the connection has now (ProcessMessages, which does not wait for the socket).
void Drain();
}  // namespace Pointer
}  // namespace KadrantInternal
