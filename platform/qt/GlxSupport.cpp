// Rendering contexts of GLX on a connection to the X server of the backend's own.
//
// Qt reads its X connection on a thread of its own. A frame of a software driver talks to the
// server twice (it asks for the window's size and waits until the picture has been put), and
// on Qt's connection each answer is read by that thread and handed over to the one waiting for
// it: a wake-up of a sleeping thread for every answer, some 0.1 ms a frame. The form windows'
// contexts therefore draw and present through a second connection that only the program's
// thread reads. The windows stay Qt's (made with the visual that Qt chose for OpenGL); the
// context is made for that visual's framebuffer configuration.
//
// X's headers come after Qt's: their macros clash with Qt's names.
#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

#include <cstring>

#include "qt/QtBackend.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

using TCreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

constexpr int ContextProfileMask = 0x9126;           // GLX_CONTEXT_PROFILE_MASK_ARB
constexpr int CompatibilityProfileBit = 0x00000002;  // GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB

struct TConnection {
    bool Tried = false;
    Display* Dpy = nullptr;
    TCreateContextAttribs CreateContextAttribs = nullptr;
};

TConnection& Connection() {
    static TConnection C;
    return C;
}

Display* QtDisplay() {
    auto* App = qGuiApp;
    if (!App) return nullptr;
    auto* X = App->nativeInterface<QNativeInterface::QX11Application>();
    return X ? X->display() : nullptr;
}

// The connection, opened on first use to the display Qt uses; null when the program is not on
// X or the server has no GLX 1.3 with direct rendering to offer.
Display* Open() {
    TConnection& C = Connection();
    if (C.Tried) return C.Dpy;
    C.Tried = true;
    Display* Qt = QtDisplay();
    if (!Qt) return nullptr;
    Display* Dpy = XOpenDisplay(DisplayString(Qt));
    if (!Dpy) return nullptr;
    int Error = 0, Event = 0, Major = 0, Minor = 0;
    if (!glXQueryExtension(Dpy, &Error, &Event) || !glXQueryVersion(Dpy, &Major, &Minor) ||
        (Major == 1 && Minor < 3)) {
        XCloseDisplay(Dpy);
        return nullptr;
    }
    const char* Extensions = glXQueryExtensionsString(Dpy, DefaultScreen(Dpy));
    if (Extensions && std::strstr(Extensions, "GLX_ARB_create_context_profile"))
        C.CreateContextAttribs = reinterpret_cast<TCreateContextAttribs>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    C.Dpy = Dpy;
    return Dpy;
}

int Attribute(Display* Dpy, GLXFBConfig Config, int Name) {
    int Value = 0;
    glXGetFBConfigAttrib(Dpy, Config, Name, &Value);
    return Value;
}

// The configuration of the window's visual that fits the form windows' format best: double
// buffered RGBA for windows, then the fewest extras (accumulation, multisampling, alpha).
GLXFBConfig ConfigOfWindow(Display* Dpy, Window W) {
    XWindowAttributes Attributes{};
    if (!XGetWindowAttributes(Dpy, W, &Attributes) || !Attributes.visual) return nullptr;
    const VisualID Visual = XVisualIDFromVisual(Attributes.visual);
    int Count = 0;
    GLXFBConfig* Configs = glXGetFBConfigs(Dpy, XScreenNumberOfScreen(Attributes.screen), &Count);
    GLXFBConfig Best = nullptr;
    int BestExtras = 0;
    for (int I = 0; I < Count; ++I) {
        GLXFBConfig Config = Configs[I];
        if (static_cast<VisualID>(Attribute(Dpy, Config, GLX_VISUAL_ID)) != Visual) continue;
        if (!(Attribute(Dpy, Config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT)) continue;
        if (!(Attribute(Dpy, Config, GLX_RENDER_TYPE) & GLX_RGBA_BIT)) continue;
        if (!Attribute(Dpy, Config, GLX_DOUBLEBUFFER)) continue;
        if (Attribute(Dpy, Config, GLX_DEPTH_SIZE) < 24 || Attribute(Dpy, Config, GLX_STENCIL_SIZE) < 8)
            continue;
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

}  // namespace

namespace Glx {

bool Available() {
    return Open() != nullptr;
}

void* CreateContext(unsigned long WindowId) {
    Display* Dpy = Open();
    if (!Dpy || !WindowId) return nullptr;
    GLXFBConfig Config = ConfigOfWindow(Dpy, WindowId);
    if (!Config) return nullptr;
    GLXContext Context = nullptr;
    if (TCreateContextAttribs Create = Connection().CreateContextAttribs) {
        const int Attributes[] = {ContextProfileMask, CompatibilityProfileBit, None};
        Context = Create(Dpy, Config, nullptr, True, Attributes);
    }
    if (!Context) Context = glXCreateNewContext(Dpy, Config, GLX_RGBA_TYPE, nullptr, True);
    return Context;
}

bool MakeCurrent(unsigned long WindowId, void* Context) {
    Display* Dpy = Open();
    return Dpy && glXMakeCurrent(Dpy, WindowId, static_cast<GLXContext>(Context));
}

void DoneCurrent() {
    if (Display* Dpy = Connection().Dpy) glXMakeCurrent(Dpy, None, nullptr);
}

void* CurrentContext() {
    return Connection().Dpy ? glXGetCurrentContext() : nullptr;
}

void Swap(unsigned long WindowId) {
    if (Display* Dpy = Connection().Dpy) glXSwapBuffers(Dpy, WindowId);
}

void DestroyContext(void* Context) {
    Display* Dpy = Connection().Dpy;
    if (!Dpy || !Context) return;
    if (glXGetCurrentContext() == Context) glXMakeCurrent(Dpy, None, nullptr);
    glXDestroyContext(Dpy, static_cast<GLXContext>(Context));
}

}  // namespace Glx
