// The native window of a form: a QWindow that the form's contexts draw into. On X, where the
// backend draws with GLX itself (GlxContexts.cpp), it is a plain window of the screen's default
// visual when that visual draws, so that Qt's own OpenGL support stays unloaded, and an OpenGL
// surface otherwise (and elsewhere); once its native window exists the backend's own X
// connection watches it and takes its pointer (X11Connection.cpp). Geometry is kept in device
// pixels at this boundary (Qt's is logical). The outer frame that the form asks for is known
// only once the window manager has framed the window, so the client size is corrected once,
// at the first expose after the frame margins are known.
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "qt/X11.h"

namespace {
// At a fractional scale factor a logical size is the device size rounded: 640 device pixels
// at 1.5 are 426.7 logical, which Qt makes 427 and then 641 again. There the X server's word
// is taken for the size, and the window is given its device size directly.
bool Fractional(qreal Ratio) {
    return Ratio != std::floor(Ratio);
}

TWindowState FromQt(Qt::WindowState State) {
    if (State & Qt::WindowMinimized) return TWindowState::Minimized;
    if (State & (Qt::WindowMaximized | Qt::WindowFullScreen)) return TWindowState::Maximized;
    return TWindowState::Normal;
}
}  // namespace

TQtFormWindow::TQtFormWindow(TForm* Form) : QWindow(), TFormWindow(Form), FTranslator(this) {
    // On X the backend draws with GLX itself; a window of the default visual leaves Qt's own
    // OpenGL support unloaded.
    setSurfaceType(Glx::DefaultVisualDraws() ? QSurface::RasterSurface : QSurface::OpenGLSurface);
    setFormat(FormWindowFormat());
    connect(this, &QWindow::windowStateChanged, this,
            [this](Qt::WindowState State) { FTranslator.StateChanged(FromQt(State)); });
}

TQtFormWindow::~TQtFormWindow() {
    OwnConnection::Forget(this);
    if (FDeviceContext) ForgetDeviceContext(FDeviceContext.get());
}

void TQtFormWindow::Create(int Left, int Top, int Width, int Height, const AnsiString& Caption) {
    const qreal Ratio = devicePixelRatio();
    // A form built without a resource has no size of its own.
    FOuterLeft = Left;
    FOuterTop = Top;
    FOuterWidth = Width > 0 ? Width : 640;
    FOuterHeight = Height > 0 ? Height : 480;
    setTitle(QString::fromUtf8(Caption.c_str()));
    setFramePosition(QPoint(ToLogical(Left, Ratio), ToLogical(Top, Ratio)));
    // No frame is known yet: the client takes the whole outer size until the window manager
    // reports its margins.
    resize(std::max(1, ToLogical(FOuterWidth, Ratio)), std::max(1, ToLogical(FOuterHeight, Ratio)));
    create();
    if (Fractional(Ratio)) X11::ResizeWindow(winId(), FOuterWidth, FOuterHeight);
    OwnConnection::Watch(this);
    FTranslator.Created();
}

void TQtFormWindow::SetCaption(const AnsiString& Caption) {
    setTitle(QString::fromUtf8(Caption.c_str()));
}

QSize TQtFormWindow::DeviceClientSize() const {
    const qreal Ratio = devicePixelRatio();
    int Width = 0, Height = 0;
    if (Fractional(Ratio) && handle() && X11::WindowSize(winId(), Width, Height)) return QSize(Width, Height);
    return QSize(ToDevice(width(), Ratio), ToDevice(height(), Ratio));
}

QMargins TQtFormWindow::Margins() const {
    int L = 0, R = 0, T = 0, B = 0;
    if (handle() && X11::Available() && X11::FrameExtents(winId(), L, R, T, B)) {
        const qreal Ratio = devicePixelRatio();
        return QMargins(ToLogical(L, Ratio), ToLogical(T, Ratio), ToLogical(R, Ratio), ToLogical(B, Ratio));
    }
    return frameMargins();
}

void TQtFormWindow::FrameGeometry(int& Left, int& Top, int& Width, int& Height) const {
    const qreal Ratio = devicePixelRatio();
    const QRect Frame = geometry().marginsAdded(Margins());
    Left = ToDevice(Frame.x(), Ratio);
    Top = ToDevice(Frame.y(), Ratio);
    Width = ToDevice(Frame.width(), Ratio);
    Height = ToDevice(Frame.height(), Ratio);
}

void TQtFormWindow::SetFrameGeometry(int Left, int Top, int Width, int Height) {
    const QMargins Margins = this->Margins();
    FOuterLeft = Left;
    FOuterTop = Top;
    FOuterWidth = Width;
    FOuterHeight = Height;
    // With the margins known the client is placed, which every window manager honours.
    if (Margins.isNull())
        setFramePosition(OuterPosition());
    else
        setPosition(OuterPosition() + QPoint(Margins.left(), Margins.top()));
    ResizeClient(ClientInOuter(Margins));
}

QPoint TQtFormWindow::OuterPosition() const {
    const qreal Ratio = devicePixelRatio();
    return QPoint(ToLogical(FOuterLeft, Ratio), ToLogical(FOuterTop, Ratio));
}

QSize TQtFormWindow::ClientInOuter(const QMargins& Margins) const {
    const qreal Ratio = devicePixelRatio();
    return QSize(std::max(1, FOuterWidth - ToDevice(Margins.left() + Margins.right(), Ratio)),
                 std::max(1, FOuterHeight - ToDevice(Margins.top() + Margins.bottom(), Ratio)));
}

void TQtFormWindow::ResizeClient(const QSize& Client) {
    const qreal Ratio = devicePixelRatio();
    const QSize Logical(std::max(1, ToLogical(Client.width(), Ratio)),
                        std::max(1, ToLogical(Client.height(), Ratio)));
    const bool Exact = Fractional(Ratio) && handle() && X11::Available();
    if (Logical == size() && (!Exact || DeviceClientSize() == Client)) return;
    if (Logical != size()) resize(Logical);
    if (Exact) X11::ResizeWindow(winId(), Client.width(), Client.height());
    RenewContextAfterResize(this);
    FTranslator.OwnResize();
}

void TQtFormWindow::SetClientSize(int Width, int Height) {
    ResizeClient(QSize(std::max(1, Width), std::max(1, Height)));
}

void TQtFormWindow::FitFrameOnce() {
    if (FFrameFitted) return;
    const QMargins Margins = this->Margins();
    if (Margins.isNull()) return;
    FFrameFitted = true;
    if (FTranslator.State() != TWindowState::Normal) return;
    // Some window managers place the client where the frame was asked to be; the client is
    // moved by the margins, which are known now.
    if (framePosition() != OuterPosition())
        setPosition(OuterPosition() + QPoint(Margins.left(), Margins.top()));
    ResizeClient(ClientInOuter(Margins));
}

void TQtFormWindow::ShowCommand(int Command) {
    const TWindowState Current = FTranslator.State();
    const unsigned This = ++FShowCommands;
    switch (Command) {
        case SW_HIDE:
            FHiddenAfterShow = FHiddenAfterShow || isVisible();
            hide();
            break;
        case SW_SHOWMAXIMIZED:
            if (Current != TWindowState::Maximized) FTranslator.ExpectOwnState(TWindowState::Maximized);
            showMaximized();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            if (Current != TWindowState::Minimized) FTranslator.ExpectOwnState(TWindowState::Minimized);
            showMinimized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            if (Current != TWindowState::Normal) FTranslator.ExpectOwnState(TWindowState::Normal);
            showNormal();
            if (Current == TWindowState::Minimized) KeepRestoring(This, 100, false);
            break;
        case SW_SHOW:
        default:
            if (!isVisible()) {
                // On Wayland a window shown again is a new surface, to which Qt does not give
                // the opaque region again (it keeps the one it gave the first): where a frame
                // cleared to alpha 0 the compositor's background would show. Another mask and
                // back makes Qt give it.
                const bool Again =
                    FHiddenAfterShow && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
                setVisible(true);
                if (Again) {
                    setMask(QRegion(0, 0, 1, 1));
                    setMask(QRegion());
                }
            }
            break;
    }
}

// Qt restores a minimised window by mapping it. The minimise, though, is only a request to the
// window manager, which may carry it out later, after the restore: mapping a window that is
// still on the screen does nothing, and the window then stays iconic. So for a while after a
// restore the window is mapped again whenever the window manager keeps it hidden and off the
// screen, until it has been seen iconic and restored again, or a newer show command came.
void TQtFormWindow::KeepRestoring(unsigned Command, int TriesLeft, bool SeenIconic) {
    if (Command != FShowCommands || TriesLeft <= 0 || !X11::Available()) return;
    const bool Iconic = X11::MapIfIconic(winId());
    if (SeenIconic && !Iconic) return;
    QTimer::singleShot(100, this, [this, Command, TriesLeft, Iconic, SeenIconic] {
        KeepRestoring(Command, TriesLeft - 1, SeenIconic || Iconic);
    });
}

bool TQtFormWindow::event(QEvent* Event) {
    if (FTranslator.Translate(Event)) return true;
    return QWindow::event(Event);
}
