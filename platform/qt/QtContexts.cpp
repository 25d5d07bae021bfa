// The rendering contexts where the program is not on X with GLX (Wayland): Qt's QOpenGLContext,
// compatibility-profile, in the format that Qt gave the window.
//
// On Wayland a compositor that draws no title bars (weston) leaves the title bar to Qt, which
// then has the program draw into an offscreen buffer of the client's size and puts title bar
// and buffer together at each swap. That buffer is made, and made again after each resize,
// only when the context is made current on the window; a frame drawn before that is lost, and
// a swap with no buffer at all crashes inside Qt. The program makes its context current once,
// so there the platform makes it current on its window again before anything can draw: before
// the loop dispatches an event, after each swap and after the program's own resizes.
#include <QGuiApplication>
#include <QOpenGLContext>
#include <algorithm>

#include "qt/QtBackend.h"

namespace {

// Qt's current context; none once the process is ending, when Qt's thread storage may be gone.
QOpenGLContext* QtCurrentContext() {
    return QtBackend().Exiting ? nullptr : QOpenGLContext::currentContext();
}

// Only Wayland puts the frames through a buffer that makeCurrent sets up; on X the context stays
// as wglMakeCurrent left it.
bool FramesNeedMakeCurrent() {
    static const bool Wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return Wayland;
}

// Makes the current context current again on its form window, so that Qt's buffer for the
// window exists and has the window's size before the next frame is drawn.
void RenewCurrentContext() {
    TQtBackendState& State = QtBackend();
    if (State.RenewingContext || !State.Current) return;
    QOpenGLContext* Current = QtCurrentContext();
    if (!Current) return;
    TQtFormWindow* Window = State.CurrentDeviceContext->Window;
    if (!Window->handle() || !State.Current->CurrentOn(Window)) return;
    State.RenewingContext = true;
    Current->makeCurrent(Window);
    State.RenewingContext = false;
}

// Sees every event before it is dispatched; timer ticks, posted calls and the form windows'
// own events are what can draw a frame.
class TRenewBeforeEvents : public QObject {
protected:
    bool eventFilter(QObject* Receiver, QEvent* Event) override {
        const QEvent::Type Type = Event->type();
        if (Type == QEvent::Timer || Type == QEvent::MetaCall || Receiver->isWindowType())
            RenewCurrentContext();
        return false;
    }
};

void RenewBeforeEvents() {
    TQtBackendState& State = QtBackend();
    if (State.RenewFilter || !QCoreApplication::instance()) return;
    State.RenewFilter = new TRenewBeforeEvents;
    QCoreApplication::instance()->installEventFilter(State.RenewFilter);
}

class TQtContext final : public TRenderContext {
public:
    explicit TQtContext(std::unique_ptr<QOpenGLContext> Context) : FContext(std::move(Context)) {}

    ~TQtContext() override {
        // Once the process is ending a QOpenGLContext is not destroyed: its destructor asks Qt
        // for the current context.
        if (QtBackend().Exiting) {
            (void)FContext.release();
            return;
        }
        if (QtCurrentContext() == FContext.get()) FContext->doneCurrent();
    }

    bool MakeCurrent(TQtFormWindow* Window) override {
        if (!FContext->makeCurrent(Window)) return false;
        if (FramesNeedMakeCurrent()) RenewBeforeEvents();
        return true;
    }

    void Release() override {
        if (QtCurrentContext() == FContext.get()) FContext->doneCurrent();
    }

    void Swap(TQtFormWindow* Window) override {
        FContext->swapBuffers(Window);
        // Qt may have taken a new size for the window during the swap.
        if (FramesNeedMakeCurrent()) RenewCurrentContext();
    }

protected:
    // Qt makes a context current on nothing itself when the window it is current on is destroyed.
    bool StillCurrentOn(const TQtFormWindow* Window) const override {
        const QOpenGLContext* Current = QOpenGLContext::currentContext();
        return Current == FContext.get() && Current->surface() == Window;
    }

private:
    std::unique_ptr<QOpenGLContext> FContext;
};

TPixelFormat Bits(const QSurfaceFormat& Granted) {
    TPixelFormat Format;
    // Qt says -1 for a buffer it was not asked for.
    Format.Red = std::max(0, Granted.redBufferSize());
    Format.Green = std::max(0, Granted.greenBufferSize());
    Format.Blue = std::max(0, Granted.blueBufferSize());
    Format.Alpha = std::max(0, Granted.alphaBufferSize());
    Format.Depth = std::max(0, Granted.depthBufferSize());
    Format.Stencil = std::max(0, Granted.stencilBufferSize());
    return Format;
}

std::optional<TPixelFormat> FormatOn(TQtFormWindow* Window) {
    return Bits(Window->format());
}

std::unique_ptr<TRenderContext> Make(TQtFormWindow* Window) {
    auto Context = std::make_unique<QOpenGLContext>();
    QSurfaceFormat Format = Window->format();
    Format.setProfile(QSurfaceFormat::CompatibilityProfile);
    Context->setFormat(Format);
    if (!Context->create()) return nullptr;
    return std::make_unique<TQtContext>(std::move(Context));
}

}  // namespace

inline namespace KadrantInternal {
void RenewContextAfterResize(TQtFormWindow* Window) {
    if (!FramesNeedMakeCurrent()) return;
    QOpenGLContext* Current = QtCurrentContext();
    if (Current && Current->surface() == Window) RenewCurrentContext();
}

namespace QtContexts {
const TContextKind& Kind() {
    static const TContextKind Qt{FormatOn, Make};
    return Qt;
}
}  // namespace QtContexts
}  // namespace KadrantInternal
