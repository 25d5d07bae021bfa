// Device contexts, pixel formats and rendering contexts on QOpenGLContext.
//
// On X the visual of a window is fixed when the native window is made, which happens in the
// form's Handle, before any pixel format is chosen. Every form window is therefore created
// with one format that covers what a program may sensibly ask for (RGB 8/8/8, no alpha, 24
// depth bits, 8 stencil bits, double-buffered), and ChoosePixelFormat only checks a request
// against it: format 1 is that format, 0 means it cannot give what was asked for (colour
// index, no OpenGL, stereo, alpha, accumulation or auxiliary buffers, or more bits than the
// window got). A request without PFD_DOUBLEBUFFER still gets a double-buffered window.
// Contexts are compatibility-profile contexts, so OpenGL 1.1 calls work. On X they are GLX
// contexts on a connection of the backend's own (X11Connection.cpp says why); elsewhere Qt's.
//
// On Wayland a compositor that draws no title bars (weston) leaves the title bar to Qt, which
// then has the program draw into an offscreen buffer of the client's size and puts title bar
// and buffer together at each swap. That buffer is made, and made again after each resize,
// only when the context is made current on the window; a frame drawn before that is lost, and
// a swap with no buffer at all crashes inside Qt. The program makes its context current once,
// so there the platform makes it current on its window again before anything can draw: before
// the loop dispatches an event, after each swap and after the program's own resizes.
#include <GL/gl.h>

#include <QGuiApplication>
#include <QOpenGLContext>

#include "qt/QtBackend.h"

// A context of GLX on the backend's own X connection (X11Connection.cpp) where the program is on
// X, Qt's QOpenGLContext elsewhere (Wayland).
inline namespace KadrantInternal {
struct TRenderContext {
    QOpenGLContext Context;
    void* Glx = nullptr;
    bool MadeCurrent = false;
};
}  // namespace KadrantInternal

namespace {

TDeviceContext* Valid(HDC DeviceContext) {
    auto* DC = reinterpret_cast<TDeviceContext*>(DeviceContext);
    return QtBackend().DeviceContexts.count(DC) ? DC : nullptr;
}

TRenderContext* Valid(HGLRC Context) {
    auto* RC = reinterpret_cast<TRenderContext*>(Context);
    return QtBackend().RenderContexts.count(RC) ? RC : nullptr;
}

constexpr int OnlyFormat = 1;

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
    if (State.RenewingContext) return;
    QOpenGLContext* Current = QtCurrentContext();
    if (!Current || !Current->surface() || Current->surface()->surfaceClass() != QSurface::Window) return;
    auto* Window = static_cast<QWindow*>(Current->surface());
    if (!Window->handle()) return;
    bool FormWindow = false;
    for (const TDeviceContext* DC : State.DeviceContexts)
        if (DC->Window == Window && DC->Context && &DC->Context->Context == Current) FormWindow = true;
    if (!FormWindow) return;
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

}  // namespace

inline namespace KadrantInternal {
void RenewContextAfterResize(TQtFormWindow* Window) {
    if (!FramesNeedMakeCurrent()) return;
    QOpenGLContext* Current = QtCurrentContext();
    if (Current && Current->surface() == Window) RenewCurrentContext();
}

QSurfaceFormat FormWindowFormat() {
    QSurfaceFormat Format;
    Format.setRenderableType(QSurfaceFormat::OpenGL);
    Format.setProfile(QSurfaceFormat::CompatibilityProfile);
    Format.setRedBufferSize(8);
    Format.setGreenBufferSize(8);
    Format.setBlueBufferSize(8);
    Format.setAlphaBufferSize(0);
    Format.setDepthBufferSize(24);
    Format.setStencilBufferSize(8);
    Format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    // Frames are presented as they are made, as the program's timer paces them.
    Format.setSwapInterval(0);
    return Format;
}

TDeviceContext* TQtFormWindow::DeviceContext() {
    if (!FDeviceContext) {
        FDeviceContext = std::make_unique<TDeviceContext>();
        FDeviceContext->Window = this;
        QtBackend().DeviceContexts.insert(FDeviceContext.get());
    }
    return FDeviceContext.get();
}

void ForgetDeviceContext(TDeviceContext* DeviceContext) {
    TQtBackendState& State = QtBackend();
    if (State.CurrentGlxWindow == DeviceContext->Window) {
        Glx::DoneCurrent();
        State.CurrentGlxWindow = nullptr;
    }
    QOpenGLContext* Current = QtCurrentContext();
    if (Current && Current->surface() == DeviceContext->Window) Current->doneCurrent();
    State.DeviceContexts.erase(DeviceContext);
}
}  // namespace KadrantInternal

HDC GetDC(HWND Window) {
    TQtFormWindow* FormWindow = TQtFormWindow::FromHandle(Window);
    if (!FormWindow) return nullptr;
    return reinterpret_cast<HDC>(FormWindow->DeviceContext());
}

int ReleaseDC(HWND Window, HDC DeviceContext) {
    // The window's one device context stays valid while the window lives.
    TDeviceContext* DC = Valid(DeviceContext);
    return DC && DC->Window == TQtFormWindow::FromHandle(Window) ? 1 : 0;
}

int ChoosePixelFormat(HDC DeviceContext, const PIXELFORMATDESCRIPTOR* Descriptor) {
    if (Core::SetupCallFails(Core::TSetupCall::ChoosePixelFormat)) return 0;
    TDeviceContext* DC = Valid(DeviceContext);
    if (!DC || !Descriptor) return 0;
    const PIXELFORMATDESCRIPTOR& P = *Descriptor;
    if (P.iPixelType != PFD_TYPE_RGBA) return 0;
    if (!(P.dwFlags & PFD_SUPPORT_OPENGL)) return 0;
    if (P.dwFlags & (PFD_STEREO | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI)) return 0;
    const QSurfaceFormat Granted = DC->Window->format();
    const int Colour = Granted.redBufferSize() + Granted.greenBufferSize() + Granted.blueBufferSize();
    // A 32-bit request is 24 bits of colour in a 32-bit pixel on Win32.
    if (P.cColorBits > 32 || (P.cColorBits > Colour && P.cColorBits != 32)) return 0;
    if (P.cRedBits > Granted.redBufferSize() || P.cGreenBits > Granted.greenBufferSize() ||
        P.cBlueBits > Granted.blueBufferSize())
        return 0;
    if (P.cAlphaBits > std::max(0, Granted.alphaBufferSize())) return 0;
    if (!(P.dwFlags & PFD_DEPTH_DONTCARE) && P.cDepthBits > std::max(0, Granted.depthBufferSize())) return 0;
    if (P.cStencilBits > std::max(0, Granted.stencilBufferSize())) return 0;
    if (P.cAccumBits || P.cAccumRedBits || P.cAccumGreenBits || P.cAccumBlueBits || P.cAccumAlphaBits)
        return 0;
    if (P.cAuxBuffers) return 0;
    return OnlyFormat;
}

BOOL SetPixelFormat(HDC DeviceContext, int Format, const PIXELFORMATDESCRIPTOR* /*Descriptor*/) {
    TDeviceContext* DC = Valid(DeviceContext);
    if (!DC || Format != OnlyFormat) return FALSE;
    if (DC->PixelFormat != 0 && DC->PixelFormat != Format) return FALSE;
    DC->PixelFormat = Format;
    return TRUE;
}

HGLRC wglCreateContext(HDC DeviceContext) {
    if (Core::SetupCallFails(Core::TSetupCall::wglCreateContext)) return nullptr;
    TDeviceContext* DC = Valid(DeviceContext);
    // As on Win32, a device context without a pixel format gets no context.
    if (!DC || DC->PixelFormat == 0) return nullptr;
    auto RC = std::make_unique<TRenderContext>();
    if (Glx::Available()) {
        RC->Glx = Glx::CreateContext(DC->Window->winId());
        if (!RC->Glx) return nullptr;
    } else {
        QSurfaceFormat Format = DC->Window->format();
        Format.setProfile(QSurfaceFormat::CompatibilityProfile);
        RC->Context.setFormat(Format);
        if (!RC->Context.create()) return nullptr;
    }
    QtBackend().RenderContexts.insert(RC.get());
    return reinterpret_cast<HGLRC>(RC.release());
}

BOOL wglMakeCurrent(HDC DeviceContext, HGLRC Context) {
    TQtBackendState& State = QtBackend();
    if (!Context) {
        if (State.CurrentGlxWindow) {
            Glx::DoneCurrent();
            State.CurrentGlxWindow = nullptr;
        }
        if (QOpenGLContext* Current = QtCurrentContext()) Current->doneCurrent();
        return TRUE;
    }
    TRenderContext* RC = Valid(Context);
    TDeviceContext* DC = Valid(DeviceContext);
    if (!RC || !DC) return FALSE;
    const bool First = !RC->MadeCurrent;
    RC->MadeCurrent = true;
    if (Core::SetupCallFails(Core::TSetupCall::wglMakeCurrent, First)) return FALSE;
    if (RC->Glx) {
        if (!Glx::MakeCurrent(DC->Window->winId(), RC->Glx)) return FALSE;
        State.CurrentGlxWindow = DC->Window;
    } else {
        if (!RC->Context.makeCurrent(DC->Window)) return FALSE;
    }
    DC->Context = RC;
    if (FramesNeedMakeCurrent()) RenewBeforeEvents();
    // A window larger than the driver can render into fails inside the driver (llvmpipe runs
    // out of memory at 32767 x 32767); the window may grow only as far as a viewport can.
    GLint Largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, Largest);
    if (Largest[0] > 0 && Largest[1] > 0) {
        const qreal Ratio = DC->Window->devicePixelRatio();
        DC->Window->setMaximumSize(
            QSize(static_cast<int>(Largest[0] / Ratio), static_cast<int>(Largest[1] / Ratio)));
    }
    return TRUE;
}

BOOL wglDeleteContext(HGLRC Context) {
    TRenderContext* RC = Valid(Context);
    if (!RC) return FALSE;
    TQtBackendState& State = QtBackend();
    if (RC->Glx) {
        if (Glx::CurrentContext() == RC->Glx) State.CurrentGlxWindow = nullptr;
        Glx::DestroyContext(RC->Glx);
    } else if (QtCurrentContext() == &RC->Context) {
        RC->Context.doneCurrent();
    }
    for (TDeviceContext* DC : State.DeviceContexts)
        if (DC->Context == RC) DC->Context = nullptr;
    State.RenderContexts.erase(RC);
    // Once the process is ending a QOpenGLContext is not destroyed: its destructor asks Qt for
    // the current context.
    if (!State.Exiting) delete RC;
    return TRUE;
}

namespace {
// The device context whose context is current: on X the window wglMakeCurrent made its GLX
// context current on (its device context remembers the context), elsewhere the surface of Qt's
// current context. Asks nothing of GLX or OpenGL.
TDeviceContext* CurrentDeviceContext() {
    const TQtBackendState& State = QtBackend();
    const QOpenGLContext* Current = QOpenGLContext::currentContext();
    for (TDeviceContext* DC : State.DeviceContexts) {
        if (!DC->Context) continue;
        if (DC->Context->Glx ? State.CurrentGlxWindow == DC->Window
                             : Current == &DC->Context->Context && Current->surface() == DC->Window)
            return DC;
    }
    return nullptr;
}
}  // namespace

HGLRC wglGetCurrentContext() {
    const TDeviceContext* DC = CurrentDeviceContext();
    return DC ? reinterpret_cast<HGLRC>(DC->Context) : nullptr;
}

HDC wglGetCurrentDC() {
    return reinterpret_cast<HDC>(CurrentDeviceContext());
}

BOOL SwapBuffers(HDC DeviceContext) {
    TDeviceContext* DC = Valid(DeviceContext);
    if (!DC) return FALSE;
    TQtBackendState& State = QtBackend();
    if (State.CurrentGlxWindow == DC->Window || (DC->Context && DC->Context->Glx)) {
        // A window that is not on screen has nothing to present to.
        if (!DC->Window->isExposed()) {
            if (State.CurrentGlxWindow == DC->Window) glFlush();
            return TRUE;
        }
        Glx::Swap(DC->Window->winId());
        return TRUE;
    }
    QOpenGLContext* Context = QtCurrentContext();
    if (!Context || Context->surface() != DC->Window) Context = DC->Context ? &DC->Context->Context : nullptr;
    if (!Context) return FALSE;
    // A window that is not on screen has nothing to present to (and Qt would warn).
    if (!DC->Window->isExposed()) {
        if (QtCurrentContext() == Context) glFlush();
        return TRUE;
    }
    Context->swapBuffers(DC->Window);
    // Qt may have taken a new size for the window during the swap.
    if (FramesNeedMakeCurrent()) RenewCurrentContext();
    return TRUE;
}
