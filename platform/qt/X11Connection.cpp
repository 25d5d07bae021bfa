// The backend's own connection to the X server, beside Qt's, for what is time-critical: the
// form windows' rendering contexts and their pointer input.
//
// Qt reads its X connection on a thread of its own and hands what it read over to the
// program's thread. A frame of a software driver talks to the server twice (it asks for the
// window's size and waits until the picture has been put), and on Qt's connection each answer
// is read by that thread and handed over to the one waiting for it; a pointer event is read
// there too and passed on. Each hand-over wakes a sleeping thread: some 0.1 ms a frame, and as
// much from the pointer's move to the frame it causes. On this connection, which only the
// program's thread reads, neither is handed over.
// - Contexts: GLX contexts drawing into Qt's window. The window is a plain one of the screen's
//   default visual when that visual can be drawn into with a depth and a stencil buffer, so
//   that Qt never loads its own OpenGL support (a second start of the driver, some 16 ms);
//   otherwise it is an OpenGL surface, of the visual that Qt chooses for it.
// - Pointer: the form windows' buttons, moves and wheel come here instead of to Qt (the X server
//   gives a window's button presses to one client only, and the drag that follows to that
//   client alone). They become the same Qt events that Qt would have made and go to the form
//   window's translator; a window that a modal box blocks gets none (a button it held is let go).
//   Everything else (keys, focus, crossing, exposure) stays with Qt.
//
// X's headers come after Qt's: their macros clash with Qt's names.
#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QWheelEvent>
#include <QWindow>

#include <cstring>
#include <map>

#include "qt/QtBackend.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

using TCreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

constexpr int ContextProfileMask = 0x9126;           // GLX_CONTEXT_PROFILE_MASK_ARB
constexpr int CompatibilityProfileBit = 0x00000002;  // GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB

struct TConnection {
    bool Tried = false;
    Display* Dpy = nullptr;
    TCreateContextAttribs CreateContextAttribs = nullptr;
    // Pointer input: the windows taken over, the notifier of the connection's socket, whether
    // a drain is posted, the buttons held as this connection has seen them (bit n: button n).
    std::map<Window, TQtFormWindow*> Windows;
    QSocketNotifier* Notifier = nullptr;
    bool DrainPosted = false;
    unsigned Held = 0;
    // The buttons whose press a window got and whose release it has not.
    unsigned Delivered = 0;
};

TConnection& Connection() {
    static TConnection C;
    return C;
}

bool HasGlx = false;

// The connection, opened on first use to the display Qt uses; null when the program is not on
// X. HasGlx tells whether its server offers GLX 1.3.
Display* Open() {
    TConnection& C = Connection();
    if (C.Tried) return C.Dpy;
    C.Tried = true;
    Display* Qt = X11::QtDisplay();
    if (!Qt) return nullptr;
    Display* Dpy = XOpenDisplay(DisplayString(Qt));
    if (!Dpy) return nullptr;
    int Error = 0, Event = 0, Major = 0, Minor = 0;
    HasGlx = glXQueryExtension(Dpy, &Error, &Event) && glXQueryVersion(Dpy, &Major, &Minor) &&
             (Major > 1 || Minor >= 3);
    const char* Extensions = HasGlx ? glXQueryExtensionsString(Dpy, DefaultScreen(Dpy)) : nullptr;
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

// The configuration of the visual that fits the form windows' format best: double-buffered
// RGBA for windows with 24 depth and 8 stencil bits, then the fewest extras (accumulation,
// multisampling, alpha); null when the visual has none such.
GLXFBConfig ConfigOfVisual(Display* Dpy, int Screen, VisualID Visual) {
    const int Wanted[] = {GLX_X_RENDERABLE,
                          True,
                          GLX_DRAWABLE_TYPE,
                          GLX_WINDOW_BIT,
                          GLX_RENDER_TYPE,
                          GLX_RGBA_BIT,
                          GLX_DOUBLEBUFFER,
                          True,
                          GLX_DEPTH_SIZE,
                          24,
                          GLX_STENCIL_SIZE,
                          8,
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

GLXFBConfig ConfigOfWindow(Display* Dpy, Window W) {
    XWindowAttributes Attributes{};
    if (!XGetWindowAttributes(Dpy, W, &Attributes) || !Attributes.visual) return nullptr;
    return ConfigOfVisual(Dpy, XScreenNumberOfScreen(Attributes.screen),
                          XVisualIDFromVisual(Attributes.visual));
}

}  // namespace

inline namespace KadrantInternal {
namespace Glx {

bool Available() {
    return Open() != nullptr && HasGlx;
}

bool DefaultVisualDraws() {
    static const bool Draws = [] {
        Display* Dpy = Open();
        if (!Dpy || !HasGlx) return false;
        const int Screen = DefaultScreen(Dpy);
        return ConfigOfVisual(Dpy, Screen, XVisualIDFromVisual(DefaultVisual(Dpy, Screen))) != nullptr;
    }();
    return Draws;
}

void* CreateContext(unsigned long WindowId) {
    Display* Dpy = Open();
    if (!Dpy || !HasGlx || !WindowId) return nullptr;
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
    return Dpy && HasGlx && glXMakeCurrent(Dpy, WindowId, static_cast<GLXContext>(Context));
}

void DoneCurrent() {
    if (Display* Dpy = Connection().Dpy; Dpy && HasGlx) glXMakeCurrent(Dpy, None, nullptr);
}

void* CurrentContext() {
    return Connection().Dpy && HasGlx ? glXGetCurrentContext() : nullptr;
}

void Swap(unsigned long WindowId) {
    if (Display* Dpy = Connection().Dpy; Dpy && HasGlx) glXSwapBuffers(Dpy, WindowId);
}

void DestroyContext(void* Context) {
    Display* Dpy = Connection().Dpy;
    if (!Dpy || !HasGlx || !Context) return;
    if (glXGetCurrentContext() == Context) glXMakeCurrent(Dpy, None, nullptr);
    glXDestroyContext(Dpy, static_cast<GLXContext>(Context));
}

}  // namespace Glx
}  // namespace KadrantInternal

namespace {

constexpr long PointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr long QtPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               PointerMotionHintMask | ButtonMotionMask | Button1MotionMask |
                               Button2MotionMask | Button3MotionMask | Button4MotionMask | Button5MotionMask;

bool SelectionRefused = false;
int NoteRefusal(Display*, XErrorEvent* Error) {
    if (Error->error_code == BadAccess) SelectionRefused = true;
    return 0;
}

// Qt's pointer selections on the window, core and XInput 2, less (Take) or with (Give back) the
// buttons and moves; its crossing, focus and key selections stay.
void SetQtPointerSelection(Display* Qt, Window W, bool Pointer) {
    XWindowAttributes Attributes{};
    if (XGetWindowAttributes(Qt, W, &Attributes)) {
        const long Mask =
            Pointer ? Attributes.your_event_mask | (ButtonPressMask | ButtonReleaseMask | PointerMotionMask)
                    : Attributes.your_event_mask & ~QtPointerMask;
        XSelectInput(Qt, W, Mask);
    }
    int Opcode = 0, Event = 0, Error = 0, Major = 2, Minor = 2;
    if (!XQueryExtension(Qt, "XInputExtension", &Opcode, &Event, &Error) ||
        XIQueryVersion(Qt, &Major, &Minor) != Success)
        return;
    unsigned char Bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(Bits, XI_Enter);
    XISetMask(Bits, XI_Leave);
    XISetMask(Bits, XI_FocusIn);
    XISetMask(Bits, XI_FocusOut);
    if (Pointer) {
        XISetMask(Bits, XI_ButtonPress);
        XISetMask(Bits, XI_ButtonRelease);
        XISetMask(Bits, XI_Motion);
    }
    XIEventMask Masks[2] = {{XIAllMasterDevices, sizeof Bits, Bits}, {XIAllDevices, 0, nullptr}};
    unsigned char Nothing[1] = {0};
    Masks[1].mask_len = 1;
    Masks[1].mask = Nothing;
    XISelectEvents(Qt, W, Masks, 2);
}

Qt::MouseButton QtButton(unsigned Button) {
    switch (Button) {
        case Button1:
            return Qt::LeftButton;
        case Button2:
            return Qt::MiddleButton;
        case Button3:
            return Qt::RightButton;
        case 8:
            return Qt::XButton1;
        case 9:
            return Qt::XButton2;
        default:
            return Qt::NoButton;
    }
}

Qt::MouseButtons QtButtons(unsigned Held) {
    Qt::MouseButtons Buttons;
    for (unsigned Button : {1u, 2u, 3u, 8u, 9u})
        if (Held & (1u << Button)) Buttons |= QtButton(Button);
    return Buttons;
}

Qt::KeyboardModifiers QtModifiers(unsigned State) {
    Qt::KeyboardModifiers Modifiers;
    if (State & ShiftMask) Modifiers |= Qt::ShiftModifier;
    if (State & ControlMask) Modifiers |= Qt::ControlModifier;
    if (State & Mod1Mask) Modifiers |= Qt::AltModifier;
    return Modifiers;
}

// A box that is modal for the application blocks every other window's input.
bool Blocked(TQtFormWindow* Window) {
    QWindow* Modal = QGuiApplication::modalWindow();
    return Modal && Modal != Window;
}

void Send(TQtFormWindow* Window, QEvent::Type Type, const QPointF& Position, const QPointF& Global,
          Qt::MouseButton Button, unsigned Held, unsigned State) {
    QMouseEvent Event(Type, Position, Global, Button, QtButtons(Held), QtModifiers(State));
    QCoreApplication::sendEvent(Window, &Event);
}

void Dispatch(XEvent& E) {
    if (E.type != ButtonPress && E.type != ButtonRelease && E.type != MotionNotify) return;
    TConnection& C = Connection();
    const auto Found = C.Windows.find(E.xany.window);
    TQtFormWindow* Window = Found == C.Windows.end() ? nullptr : Found->second;
    const int X = E.type == MotionNotify ? E.xmotion.x : E.xbutton.x;
    const int Y = E.type == MotionNotify ? E.xmotion.y : E.xbutton.y;
    const int RootX = E.type == MotionNotify ? E.xmotion.x_root : E.xbutton.x_root;
    const int RootY = E.type == MotionNotify ? E.xmotion.y_root : E.xbutton.y_root;
    const unsigned State = E.type == MotionNotify ? E.xmotion.state : E.xbutton.state;
    const unsigned Button = E.type == MotionNotify ? 0 : E.xbutton.button;
    const unsigned Bit = Button > 0 && Button < 32 ? 1u << Button : 0;
    if (E.type == ButtonPress) C.Held |= Bit;
    if (E.type == ButtonRelease) C.Held &= ~Bit;
    if (!Window) return;
    const qreal Ratio = Window->devicePixelRatio();
    const QPointF Position(X / Ratio, Y / Ratio), Global(RootX / Ratio, RootY / Ratio);
    if (Blocked(Window)) {
        // A button that the window got the press of is still let go, so that no drag stays
        // behind the box; nothing else reaches it.
        if (E.type == ButtonRelease && (C.Delivered & Bit) && QtButton(Button) != Qt::NoButton)
            Send(Window, QEvent::MouseButtonRelease, Position, Global, QtButton(Button), C.Held, State);
        C.Delivered &= ~Bit;
        return;
    }
    if (E.type == ButtonPress) C.Delivered |= Bit;
    if (E.type == ButtonRelease) C.Delivered &= ~Bit;
    if (E.type == MotionNotify) {
        Send(Window, QEvent::MouseMove, Position, Global, Qt::NoButton, C.Held, State);
        return;
    }
    // The wheel's buttons, one notch a press: 4 and 5 up and down, 6 and 7 left and right.
    if (Button >= 4 && Button <= 7) {
        if (E.type != ButtonPress) return;
        const int Notch = Button == 4 || Button == 6 ? 120 : -120;
        const QPoint Angle = Button <= 5 ? QPoint(0, Notch) : QPoint(Notch, 0);
        QWheelEvent Event(Position, Global, QPoint(), Angle, QtButtons(C.Held), QtModifiers(State),
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Window, &Event);
        return;
    }
    const Qt::MouseButton Which = QtButton(Button);
    if (Which == Qt::NoButton) return;
    Send(Window, E.type == ButtonPress ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Position,
         Global, Which, C.Held, State);
}

// Before the loop sleeps: events that Xlib read ahead leave the socket empty and so would wait
// for the next one; a drain is posted for them.
void DrainBeforeSleep() {
    TConnection& C = Connection();
    if (!C.Dpy || C.DrainPosted || XEventsQueued(C.Dpy, QueuedAlready) == 0) return;
    C.DrainPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Pointer::Drain(); }, Qt::QueuedConnection);
}

}  // namespace

inline namespace KadrantInternal {
namespace Pointer {

void Take(TQtFormWindow* FormWindow) {
    Display* Dpy = Open();
    Display* Qt = X11::QtDisplay();
    if (!Dpy || !Qt || !FormWindow->handle()) return;
    TConnection& C = Connection();
    const Window W = FormWindow->winId();
    if (C.Windows.count(W)) return;
    SetQtPointerSelection(Qt, W, false);
    XSync(Qt, False);
    SelectionRefused = false;
    XSync(Dpy, False);
    auto* Previous = XSetErrorHandler(NoteRefusal);
    XSelectInput(Dpy, W, PointerMask);
    XSync(Dpy, False);
    XSetErrorHandler(Previous);
    if (SelectionRefused) {
        // Another client has the window's presses: Qt keeps the pointer.
        SetQtPointerSelection(Qt, W, true);
        XFlush(Qt);
        return;
    }
    C.Windows[W] = FormWindow;
    if (!C.Notifier) {
        C.Notifier = new QSocketNotifier(ConnectionNumber(Dpy), QSocketNotifier::Read);
        QObject::connect(C.Notifier, &QSocketNotifier::activated, [] { Drain(); });
        if (auto* Dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { DrainBeforeSleep(); });
    }
    // Events that came while the selection was being made.
    DrainBeforeSleep();
}

void Forget(TQtFormWindow* FormWindow) {
    TConnection& C = Connection();
    for (auto I = C.Windows.begin(); I != C.Windows.end();)
        I = I->second == FormWindow ? C.Windows.erase(I) : std::next(I);
}

// Everything the connection has: what its socket holds and what Xlib read ahead while it waited
// for an answer (a swap's). A move followed by another move of the same window is skipped, as
// Qt skips it: each move draws a frame, and only the last one is still wanted.
void Drain() {
    TConnection& C = Connection();
    C.DrainPosted = false;
    Display* Dpy = C.Dpy;
    if (!Dpy) return;
    while (XPending(Dpy) > 0) {
        XEvent E;
        XNextEvent(Dpy, &E);
        if (E.type == MotionNotify && XEventsQueued(Dpy, QueuedAlready) > 0) {
            XEvent Next;
            XPeekEvent(Dpy, &Next);
            if (Next.type == MotionNotify && Next.xmotion.window == E.xmotion.window &&
                Next.xmotion.state == E.xmotion.state)
                continue;
        }
        Dispatch(E);
    }
}

}  // namespace Pointer
}  // namespace KadrantInternal
