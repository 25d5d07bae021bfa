// Device contexts, pixel formats and the WGL calls. A rendering context is one of two kinds
// behind one interface (TRenderContext in QtBackend.h): GLX on the backend's own X connection
// where the program is on X (GlxContexts.cpp), Qt's QOpenGLContext elsewhere (QtContexts.cpp).
// The kind is chosen when a context is made; the calls here only go through the interface.
//
// On X the visual of a window is fixed when the native window is made, which happens in the
// form's Handle, before any pixel format is chosen. Every form window is therefore created
// with one format that covers what a program may sensibly ask for (RGB 8/8/8, no alpha, 24
// depth bits, 8 stencil bits, double-buffered), and ChoosePixelFormat only checks a request
// against the format that a context on the window gets, as the kind of context reports it (the
// configuration of the window's visual, or the format Qt gave the window): format 1 is that
// format, 0 means it cannot give what was asked for (colour index, no OpenGL, stereo, alpha,
// accumulation or auxiliary buffers, or more bits than the window got). A request without
// PFD_DOUBLEBUFFER still gets a double-buffered window. Contexts are compatibility-profile
// contexts, so OpenGL 1.1 calls work.
#include <GL/gl.h>

#include <QSurfaceFormat>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "qt/X11.h"

namespace {

TDeviceContext* Valid(HDC DeviceContext) {
    auto* DC = reinterpret_cast<TDeviceContext*>(DeviceContext);
    return QtBackend().DeviceContexts.count(DC) ? DC : nullptr;
}

TRenderContext* Valid(HGLRC Context) {
    auto* RC = reinterpret_cast<TRenderContext*>(Context);
    return QtBackend().RenderContexts.count(RC) ? RC : nullptr;
}

// A software driver (llvmpipe) allocates each frame's storage on the heap and frees it when the
// frame is done. With glibc's defaults the freed top of the heap often goes back to the system
// after every frame and is faulted in again, page by page, by the next one: at 3840 x 2160 some
// 170 to 200 page faults a frame, in five runs of six, against 1 to 6 with up to 32 MB of free
// heap kept. That is set once the first context exists; memory the program never used is not
// taken. A trim threshold the user chose (MALLOC_TRIM_THRESHOLD_, GLIBC_TUNABLES) stays.
void KeepFrameMemory() {
#if defined(__GLIBC__)
    static bool Done = false;
    if (Done) return;
    Done = true;
    const char* Tunables = std::getenv("GLIBC_TUNABLES");
    if (std::getenv("MALLOC_TRIM_THRESHOLD_") || (Tunables && std::strstr(Tunables, "trim_threshold")))
        return;
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

constexpr int OnlyFormat = 1;

// The device context whose window the current context is current on; none when no context is.
// Asks nothing of GLX or OpenGL.
TDeviceContext* CurrentDeviceContext() {
    const TQtBackendState& State = QtBackend();
    TDeviceContext* DC = State.CurrentDeviceContext;
    return DC && State.Current->CurrentOn(DC->Window) ? DC : nullptr;
}

// Makes the current context current on nothing.
void ReleaseCurrent() {
    TQtBackendState& State = QtBackend();
    if (CurrentDeviceContext()) State.Current->Release();
    State.Current = nullptr;
    State.CurrentDeviceContext = nullptr;
}

}  // namespace

inline namespace KadrantInternal {
bool TRenderContext::CurrentOn(const TQtFormWindow* Window) const {
    const TQtBackendState& State = QtBackend();
    return State.Current == this && State.CurrentDeviceContext->Window == Window && StillCurrentOn(Window);
}

const TContextKind& ContextKind() {
    return Glx::Available() ? Glx::Kind() : QtContexts::Kind();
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
    if (State.CurrentDeviceContext == DeviceContext) ReleaseCurrent();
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
    const std::optional<TPixelFormat> Granted = ContextKind().FormatOn(DC->Window);
    if (!Granted) return 0;
    const TPixelFormat& G = *Granted;
    // A 32-bit request is 24 bits of colour in a 32-bit pixel on Win32.
    if (P.cColorBits > 32 || (P.cColorBits > G.Red + G.Green + G.Blue && P.cColorBits != 32)) return 0;
    if (P.cRedBits > G.Red || P.cGreenBits > G.Green || P.cBlueBits > G.Blue) return 0;
    if (P.cAlphaBits > G.Alpha) return 0;
    if (!(P.dwFlags & PFD_DEPTH_DONTCARE) && P.cDepthBits > G.Depth) return 0;
    if (P.cStencilBits > G.Stencil) return 0;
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
    std::unique_ptr<TRenderContext> RC = ContextKind().Make(DC->Window);
    if (!RC) return nullptr;
    KeepFrameMemory();
    QtBackend().RenderContexts.insert(RC.get());
    return reinterpret_cast<HGLRC>(RC.release());
}

BOOL wglMakeCurrent(HDC DeviceContext, HGLRC Context) {
    TQtBackendState& State = QtBackend();
    if (!Context) {
        ReleaseCurrent();
        return TRUE;
    }
    TRenderContext* RC = Valid(Context);
    TDeviceContext* DC = Valid(DeviceContext);
    if (!RC || !DC) return FALSE;
    const bool First = !RC->MadeCurrent;
    RC->MadeCurrent = true;
    if (Core::SetupCallFails(Core::TSetupCall::wglMakeCurrent, First)) return FALSE;
    if (!RC->MakeCurrent(DC->Window)) return FALSE;
    State.Current = RC;
    State.CurrentDeviceContext = DC;
    DC->Context = RC;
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
    if (State.Current == RC) ReleaseCurrent();
    for (TDeviceContext* DC : State.DeviceContexts)
        if (DC->Context == RC) DC->Context = nullptr;
    State.RenderContexts.erase(RC);
    delete RC;
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return CurrentDeviceContext() ? reinterpret_cast<HGLRC>(QtBackend().Current) : nullptr;
}

HDC wglGetCurrentDC() {
    return reinterpret_cast<HDC>(CurrentDeviceContext());
}

BOOL SwapBuffers(HDC DeviceContext) {
    TDeviceContext* DC = Valid(DeviceContext);
    if (!DC || !DC->Context) return FALSE;
    // A window that is not on screen has nothing to present to (and Qt would warn); what was
    // drawn is flushed.
    if (!DC->Window->isExposed()) {
        if (DC->Context->CurrentOn(DC->Window)) glFlush();
        return TRUE;
    }
    DC->Context->Swap(DC->Window);
    return TRUE;
}
