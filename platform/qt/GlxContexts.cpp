// The rendering contexts where the program is on X: GLX contexts on the backend's own X
// connection (X11Connection.cpp says why), drawing into Qt's window, compatibility-profile
// where the server makes such contexts. The window is a plain one of the screen's default
// visual when that visual can be drawn into as the form windows' format asks, so that Qt never
// loads its own OpenGL support (a second start of the driver, some 16 ms); otherwise it is an
// OpenGL surface, of the visual that Qt chooses for it. A context is made for the framebuffer
// configuration of the window's visual, and that configuration is the format the window's
// contexts get (ChoosePixelFormat checks requests against it).
//
// X's headers come after Qt's: their macros clash with Qt's names.
#include <QSurfaceFormat>

#include <cstring>

#include "qt/X11.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

using TCreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

constexpr int ContextProfileMask = 0x9126;           // GLX_CONTEXT_PROFILE_MASK_ARB
constexpr int CompatibilityProfileBit = 0x00000002;  // GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB

// The connection, when its server has GLX 1.3 (asked once); null otherwise.
Display* GlxDisplay() {
    TOwnConnection& C = QtBackend().Connection;
    if (!C.GlxProbed) {
        C.GlxProbed = true;
        Display* Dpy = OwnConnection::Open();
        int Error = 0, Event = 0, Major = 0, Minor = 0;
        C.HasGlx = Dpy && glXQueryExtension(Dpy, &Error, &Event) && glXQueryVersion(Dpy, &Major, &Minor) &&
                   (Major > 1 || Minor >= 3);
        const char* Extensions = C.HasGlx ? glXQueryExtensionsString(Dpy, DefaultScreen(Dpy)) : nullptr;
        if (Extensions && std::strstr(Extensions, "GLX_ARB_create_context_profile"))
            C.CreateContextAttribs =
                glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB"));
    }
    return C.HasGlx ? C.Dpy : nullptr;
}

int Attribute(Display* Dpy, GLXFBConfig Config, int Name) {
    int Value = 0;
    glXGetFBConfigAttrib(Dpy, Config, Name, &Value);
    return Value;
}

// The configuration of the visual that fits the form windows' format best: RGBA for windows,
// double-buffered and with the depth and stencil bits that the format asks for, then the fewest
// extras (accumulation, multisampling, alpha); null when the visual has none such.
GLXFBConfig ConfigOfVisual(Display* Dpy, int Screen, VisualID Visual) {
    const QSurfaceFormat Format = FormWindowFormat();
    const int Wanted[] = {GLX_X_RENDERABLE,
                          True,
                          GLX_DRAWABLE_TYPE,
                          GLX_WINDOW_BIT,
                          GLX_RENDER_TYPE,
                          GLX_RGBA_BIT,
                          GLX_DOUBLEBUFFER,
                          Format.swapBehavior() == QSurfaceFormat::DoubleBuffer ? True : False,
                          GLX_DEPTH_SIZE,
                          Format.depthBufferSize(),
                          GLX_STENCIL_SIZE,
                          Format.stencilBufferSize(),
                          None};
    int Count = 0;
    GLXFBConfig* Configs = glXChooseFBConfig(Dpy, Screen, Wanted, &Count);
    GLXFBConfig Best = nullptr;
    int BestExtras = 0;
    for (int I = 0; I < Count; ++I) {
        GLXFBConfig Config = Configs[I];
        if (static_cast<VisualID>(Attribute(Dpy, Config, GLX_VISUAL_ID)) != Visual) continue;
        const int Extras = Attribute(Dpy, Config, GLX_ACCUM_RED_SIZE) + Attribute(Dpy, Config, GLX_SAMPLES) +
                           Attribute(Dpy, Config, GLX_ALPHA_SIZE) + Attribute(Dpy, Config, GLX_AUX_BUFFERS);
        if (!Best || Extras < BestExtras) {
            Best = Config;
            BestExtras = Extras;
        }
    }
    if (Configs) XFree(Configs);
    return Best;
}

GLXFBConfig ConfigOfWindow(Display* Dpy, TQtFormWindow* FormWindow) {
    const Window W = FormWindow->winId();
    XWindowAttributes Attributes{};
    if (!W || !XGetWindowAttributes(Dpy, W, &Attributes) || !Attributes.visual) return nullptr;
    return ConfigOfVisual(Dpy, XScreenNumberOfScreen(Attributes.screen),
                          XVisualIDFromVisual(Attributes.visual));
}

class TGlxContext final : public TRenderContext {
public:
    TGlxContext(Display* Dpy, GLXContext Context) : FDpy(Dpy), FContext(Context) {}

    ~TGlxContext() override {
        if (glXGetCurrentContext() == FContext) glXMakeCurrent(FDpy, None, nullptr);
        // A context that drew into a window which then went away is not destroyed: the software
        // driver's frames into the dead window (those drawn before its end was read) leave its
        // buffers for that window in a state that its destruction does not survive (glibc
        // reports a damaged heap, in one run of ten). The context is left to the end of the
        // process.
        if (FDrawnInto && OwnConnection::IsGone(FDrawnInto)) return;
        glXDestroyContext(FDpy, FContext);
    }

    bool MakeCurrent(TQtFormWindow* Window) override {
        const ::Window W = Window->winId();
        // A window that has gone has nothing to draw into: the context is made current on none,
        // and what is drawn goes nowhere.
        if (OwnConnection::IsGone(W)) return glXMakeCurrent(FDpy, None, nullptr);
        FDrawnInto = W;
        return glXMakeCurrent(FDpy, W, FContext);
    }

    void Release() override { glXMakeCurrent(FDpy, None, nullptr); }

    void Swap(TQtFormWindow* Window) override {
        const ::Window W = Window->winId();
        if (OwnConnection::IsGone(W)) return;
        glXSwapBuffers(FDpy, W);
        // What Xlib read while the swap waited for the server leaves the socket empty; a loop
        // that never sleeps (frame after frame) would leave it unread.
        OwnConnection::DrainReadAhead();
    }

protected:
    // Only wglMakeCurrent changes what a GLX context is current on (a window that has gone
    // leaves it current on nothing, and what it draws goes nowhere).
    bool StillCurrentOn(const TQtFormWindow*) const override { return true; }

private:
    Display* FDpy;
    GLXContext FContext;
    // The window the context was last made current on.
    Window FDrawnInto = 0;
};

std::optional<TPixelFormat> FormatOn(TQtFormWindow* Window) {
    Display* Dpy = GlxDisplay();
    GLXFBConfig Config = Dpy ? ConfigOfWindow(Dpy, Window) : nullptr;
    if (!Config) return std::nullopt;
    TPixelFormat Format;
    Format.Red = Attribute(Dpy, Config, GLX_RED_SIZE);
    Format.Green = Attribute(Dpy, Config, GLX_GREEN_SIZE);
    Format.Blue = Attribute(Dpy, Config, GLX_BLUE_SIZE);
    Format.Alpha = Attribute(Dpy, Config, GLX_ALPHA_SIZE);
    Format.Depth = Attribute(Dpy, Config, GLX_DEPTH_SIZE);
    Format.Stencil = Attribute(Dpy, Config, GLX_STENCIL_SIZE);
    return Format;
}

std::unique_ptr<TRenderContext> Make(TQtFormWindow* Window) {
    Display* Dpy = GlxDisplay();
    GLXFBConfig Config = Dpy ? ConfigOfWindow(Dpy, Window) : nullptr;
    if (!Config) return nullptr;
    GLXContext Context = nullptr;
    if (auto Create = reinterpret_cast<TCreateContextAttribs>(QtBackend().Connection.CreateContextAttribs)) {
        const int Attributes[] = {ContextProfileMask, CompatibilityProfileBit, None};
        Context = Create(Dpy, Config, nullptr, True, Attributes);
    }
    if (!Context) Context = glXCreateNewContext(Dpy, Config, GLX_RGBA_TYPE, nullptr, True);
    if (!Context) return nullptr;
    return std::make_unique<TGlxContext>(Dpy, Context);
}

}  // namespace

inline namespace KadrantInternal {
namespace Glx {

bool Available() {
    return GlxDisplay() != nullptr;
}

bool DefaultVisualDraws() {
    static const bool Draws = [] {
        Display* Dpy = GlxDisplay();
        if (!Dpy) return false;
        const int Screen = DefaultScreen(Dpy);
        return ConfigOfVisual(Dpy, Screen, XVisualIDFromVisual(DefaultVisual(Dpy, Screen))) != nullptr;
    }();
    return Draws;
}

const TContextKind& Kind() {
    static const TContextKind Glx{FormatOn, Make};
    return Glx;
}

void DrawNoMoreInto(unsigned long Window) {
    if (GlxDisplay() && glXGetCurrentDrawable() == Window)
        glXMakeCurrent(QtBackend().Connection.Dpy, None, nullptr);
}

}  // namespace Glx
}  // namespace KadrantInternal
