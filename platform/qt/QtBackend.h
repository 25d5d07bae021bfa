// Internal to the Qt backend: its state, the rendering contexts' interface, the device context,
// the form window and its message translator. What it does on X is declared in qt/X11.h.
// Nothing outside platform/qt includes this.
#pragma once

#include <QWindow>
#include <cmath>
#include <map>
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
class QSocketNotifier;
struct _XDisplay;
inline namespace KadrantInternal {
class TQtFormWindow;
class TRenderContext;
struct TDeviceContext;

// Logical (Qt) and device (Win32) pixels.
inline int ToLogical(qreal Device, qreal Ratio) {
    return static_cast<int>(std::lround(Device / Ratio));
}
inline int ToDevice(qreal Logical, qreal Ratio) {
    return static_cast<int>(std::lround(Logical * Ratio));
}

// A form window as the backend's own X connection knows it: its structure is watched (so that a
// window that another client destroys is noticed), its pointer taken unless another client had
// its presses.
struct TWatchedWindow {
    TQtFormWindow* Form = nullptr;
    bool Pointer = false;
    // The buttons whose press the form got and whose release it has not (bit n: button n).
    unsigned Delivered = 0;
};

// The backend's own X connection (X11Connection.cpp, GlxContexts.cpp, X11Pointer.cpp). X's types
// are spelt here without X's headers, whose macros clash with Qt's names: a window is its XID,
// and a function of X's is kept as a plain function pointer and cast back where it is called.
struct TOwnConnection {
    bool Tried = false;
    _XDisplay* Dpy = nullptr;
    // Xlib's error handler before this connection's (the handler is the process's).
    void (*PreviousErrorHandler)() = nullptr;
    // The server refused a selection (another client has the window's presses).
    bool SelectionRefused = false;
    // GLX: whether the server was asked, whether it has GLX 1.3, and glXCreateContextAttribsARB
    // where it makes compatibility-profile contexts.
    bool GlxProbed = false;
    bool HasGlx = false;
    void (*CreateContextAttribs)() = nullptr;
    std::map<unsigned long, TWatchedWindow> Windows;
    // Windows that went away under the program (another client destroyed them): nothing is
    // drawn into them or made current on them any more.
    std::set<unsigned long> Gone;
    // The notifier of the connection's socket, and whether a drain is posted.
    QSocketNotifier* Notifier = nullptr;
    bool DrainPosted = false;
    // The side buttons held (8 and 9, which a core event's state does not carry).
    unsigned SideHeld = 0;
    // The last pointer event delivered: its root position and buttons (a move that changes
    // neither is dropped, as Qt drops it).
    bool HasLast = false;
    int LastRootX = 0, LastRootY = 0;
    unsigned LastButtons = 0;
};

// Everything the Qt backend keeps between calls, in one place; besides it there are only values
// worked out once that never change (X's atoms, the platform's name, whether the default visual
// draws). There is one instance, QtBackend(), for the life of the process: it is never
// destroyed, because forms that are left at exit go after every other static and still tell
// the backend that they are gone.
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
    // The context that wglMakeCurrent made current last, and the device context it made it
    // current on; none after wglMakeCurrent(NULL), or once either is gone.
    TRenderContext* Current = nullptr;
    TDeviceContext* CurrentDeviceContext = nullptr;
    // QtContexts.cpp, in a Wayland session: the filter that makes the current context current
    // again on its window before events are dispatched, and whether that is being done now.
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

    // X11Support.cpp: Qt's xcb connection and libxcb's check of it (libxcb is Qt's, loaded with
    // its platform), for ConnectionBroken.
    void* QtXcbConnection = nullptr;
    int (*XcbHasError)(void*) = nullptr;
    // On X: the backend's own connection.
    TOwnConnection Connection;
};

TQtBackendState& QtBackend();

// The buffers that a rendering context on a window draws into, in bits.
struct TPixelFormat {
    int Red = 0, Green = 0, Blue = 0, Alpha = 0, Depth = 0, Stencil = 0;
};

// A rendering context, of one of two kinds: GLX on the backend's own X connection
// (GlxContexts.cpp) or Qt's QOpenGLContext (QtContexts.cpp). The kind is chosen when the context
// is made (ContextKind), and the WGL calls (Contexts.cpp) only go through this.
class TRenderContext {
public:
    virtual ~TRenderContext() = default;
    // Makes the context current on the window; false when it cannot be.
    virtual bool MakeCurrent(TQtFormWindow* Window) = 0;
    // Makes the context current on nothing (it is current now).
    virtual void Release() = 0;
    // Presents the window's back buffer, which this context drew into last.
    virtual void Swap(TQtFormWindow* Window) = 0;
    // Whether this is the context that wglMakeCurrent made current last, on this window, and it
    // still is.
    bool CurrentOn(const TQtFormWindow* Window) const;

    // wglMakeCurrent has been called with it (the set-up seam fails the first call only).
    bool MadeCurrent = false;

protected:
    // Whether the toolkit or the driver still has the context current on the window, which
    // wglMakeCurrent made it current on last.
    virtual bool StillCurrentOn(const TQtFormWindow* Window) const = 0;
};

// A kind of rendering context: the format that a context on a window gets, and the making of
// one; nullopt or null when the window can have none.
struct TContextKind {
    std::optional<TPixelFormat> (*FormatOn)(TQtFormWindow* Window);
    std::unique_ptr<TRenderContext> (*Make)(TQtFormWindow* Window);
};
// GLX where the program is on X and the server has GLX 1.3, Qt's contexts elsewhere (Wayland).
const TContextKind& ContextKind();
namespace QtContexts {
const TContextKind& Kind();
}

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

// The surface format every form window is created with and its contexts ask for (see
// Contexts.cpp).
QSurfaceFormat FormWindowFormat();
// Releases what the contexts hold on a window that is going away.
void ForgetDeviceContext(TDeviceContext* DeviceContext);
// After the program has resized the window: where frames go through a buffer that Qt sizes
// when the context is made current (Wayland), the window's current context is made current
// again before the size message draws (QtContexts.cpp).
void RenewContextAfterResize(TQtFormWindow* Window);

// The Windows virtual-key code of the physical key (VirtualKeys.cpp); 0 for none.
WORD VirtualKeyOf(const QKeyEvent* Event);

}  // namespace KadrantInternal
