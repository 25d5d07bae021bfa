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
//   Everything else (keys, focus, crossing, exposure) stays with Qt. The pointer behaves as Qt's
//   does: buttons from each event's state, moves that go nowhere dropped, activation on a press.
// - Structure: a form window that another client destroys draws no more.
// Xlib's error handlers are the process's: this connection's errors about a window that has
// just gone are let pass, and a connection that breaks ends the process (X11::ConnectionLost).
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
#include <set>

#include "qt/QtBackend.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

using TCreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

constexpr int ContextProfileMask = 0x9126;           // GLX_CONTEXT_PROFILE_MASK_ARB
constexpr int CompatibilityProfileBit = 0x00000002;  // GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB

// A form window as this connection knows it: its structure is watched (so that a window that
// another client destroys is noticed), its pointer taken unless another client had its presses.
struct TWatched {
    TQtFormWindow* Form = nullptr;
    bool Pointer = false;
    // The buttons whose press the form got and whose release it has not (bit n: button n).
    unsigned Delivered = 0;
};

struct TConnection {
    bool Tried = false;
    Display* Dpy = nullptr;
    TCreateContextAttribs CreateContextAttribs = nullptr;
    std::map<Window, TWatched> Windows;
    // Windows that went away under the program (another client destroyed them): nothing is
    // drawn into them or made current on them any more.
    std::set<Window> Gone;
    // The window each context was last made current on.
    std::map<void*, Window> DrawnInto;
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

TConnection& Connection() {
    static TConnection C;
    return C;
}

bool HasGlx = false;
bool SelectionRefused = false;
XErrorHandler PreviousErrorHandler = nullptr;

// Xlib's error handler is the process's: errors of other connections go on to the one that was
// there before. On this connection a refused selection is noted, and requests about a window
// that has just gone (another client destroyed it; its DestroyNotify is still on the way) fail
// quietly: the frame drawn into it is lost, as it would be on screen.
int OnError(Display* Dpy, XErrorEvent* Error) {
    if (Dpy != Connection().Dpy) return PreviousErrorHandler ? PreviousErrorHandler(Dpy, Error) : 0;
    if (Error->error_code == BadAccess) SelectionRefused = true;
    return 0;
}

int OnConnectionLost(Display*) {
    X11::ConnectionLost();
}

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
    PreviousErrorHandler = XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnConnectionLost);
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

void PostDrain();

bool IsGone(unsigned long WindowId) {
    return Connection().Gone.count(WindowId) != 0;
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
    if (!Dpy || !HasGlx) return false;
    // A window that has gone has nothing to draw into: the context is made current on none, and
    // what is drawn goes nowhere.
    if (IsGone(WindowId)) return glXMakeCurrent(Dpy, None, nullptr);
    Connection().DrawnInto[Context] = WindowId;
    return glXMakeCurrent(Dpy, WindowId, static_cast<GLXContext>(Context));
}

void DoneCurrent() {
    if (Display* Dpy = Connection().Dpy; Dpy && HasGlx) glXMakeCurrent(Dpy, None, nullptr);
}

void* CurrentContext() {
    return Connection().Dpy && HasGlx ? glXGetCurrentContext() : nullptr;
}

void Swap(unsigned long WindowId) {
    Display* Dpy = Connection().Dpy;
    if (!Dpy || !HasGlx || IsGone(WindowId)) return;
    glXSwapBuffers(Dpy, WindowId);
    // What Xlib read while the swap waited for the server leaves the socket empty; a loop that
    // never sleeps (frame after frame) would leave it unread.
    if (XEventsQueued(Dpy, QueuedAlready) > 0) PostDrain();
}

void DestroyContext(void* Context) {
    Display* Dpy = Connection().Dpy;
    if (!Dpy || !HasGlx || !Context) return;
    if (glXGetCurrentContext() == Context) glXMakeCurrent(Dpy, None, nullptr);
    // A context that drew into a window which then went away is not destroyed: the software
    // driver's frames into the dead window (those drawn before its end was read here) leave
    // its buffers for that window in a state that its destruction does not survive (glibc
    // reports a damaged heap, in one run of ten). The context is left to the end of the process.
    TConnection& C = Connection();
    const auto Drawn = C.DrawnInto.find(Context);
    const bool IntoGone = Drawn != C.DrawnInto.end() && IsGone(Drawn->second);
    if (Drawn != C.DrawnInto.end()) C.DrawnInto.erase(Drawn);
    if (IntoGone) return;
    glXDestroyContext(Dpy, static_cast<GLXContext>(Context));
}

}  // namespace Glx
}  // namespace KadrantInternal

namespace {

constexpr long StructureMask = StructureNotifyMask;
constexpr long PointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr long QtPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               PointerMotionHintMask | ButtonMotionMask | Button1MotionMask |
                               Button2MotionMask | Button3MotionMask | Button4MotionMask | Button5MotionMask;
constexpr unsigned CoreButtonBits = (1u << Button1) | (1u << Button2) | (1u << Button3);
constexpr unsigned SideButtonBits = (1u << 8) | (1u << 9);

// Qt's selections on a window, core and XInput 2, as they were before the pointer was taken.
struct TQtSelection {
    long Core = 0;
    std::vector<std::pair<int, std::vector<unsigned char>>> Xi;
};

bool HasXi(Display* Dpy) {
    int Opcode = 0, Event = 0, Error = 0, Major = 2, Minor = 2;
    return XQueryExtension(Dpy, "XInputExtension", &Opcode, &Event, &Error) &&
           XIQueryVersion(Dpy, &Major, &Minor) == Success;
}

TQtSelection QtSelectionOf(Display* Qt, Window W) {
    TQtSelection S;
    XWindowAttributes Attributes{};
    if (XGetWindowAttributes(Qt, W, &Attributes)) S.Core = Attributes.your_event_mask;
    if (!HasXi(Qt)) return S;
    int Count = 0;
    if (XIEventMask* Masks = XIGetSelectedEvents(Qt, W, &Count)) {
        for (int I = 0; I < Count; ++I)
            S.Xi.emplace_back(Masks[I].deviceid,
                              std::vector<unsigned char>(Masks[I].mask, Masks[I].mask + Masks[I].mask_len));
        XFree(Masks);
    }
    return S;
}

// Makes Qt's selections those of S, with (Pointer) or without its buttons and moves; its
// crossing, focus and key selections stay as they were. An XInput 2 selection is changed only
// where Qt made one (with QT_XCB_NO_XI2 it makes none and reads core events alone).
void SelectForQt(Display* Qt, Window W, const TQtSelection& S, bool Pointer) {
    XSelectInput(Qt, W, Pointer ? S.Core : S.Core & ~QtPointerMask);
    for (const auto& [Device, Bits] : S.Xi) {
        std::vector<unsigned char> Mask = Bits;
        Mask.resize(std::max<std::size_t>(Mask.size(), XIMaskLen(XI_LASTEVENT)));
        if (!Pointer)
            for (int Event : {XI_ButtonPress, XI_ButtonRelease, XI_Motion}) XIClearMask(Mask.data(), Event);
        XIEventMask M{Device, static_cast<int>(Mask.size()), Mask.data()};
        XISelectEvents(Qt, W, &M, 1);
    }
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

// The buttons that an event's state says are held (bit n: button n), with the side buttons
// as this connection has seen them.
unsigned HeldOf(unsigned State) {
    unsigned Held = Connection().SideHeld;
    if (State & Button1Mask) Held |= 1u << Button1;
    if (State & Button2Mask) Held |= 1u << Button2;
    if (State & Button3Mask) Held |= 1u << Button3;
    return Held;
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

// An unmapped window (minimised, another desktop shown) loses the drag it had: the server
// ends the grab and the release goes elsewhere. The form gets no release for it, as from Qt's
// pointer (a release would start free rotation); the next event's state tells it that no
// button is held.
void Unmapped(Window W) {
    TConnection& C = Connection();
    const auto Found = C.Windows.find(W);
    if (Found == C.Windows.end()) return;
    Found->second.Delivered = 0;
    C.SideHeld = 0;
}

// A form window that another client destroyed: nothing is drawn into it any more; the program
// idles. (Closing its form was tried: the software driver's frames drawn into the dead window
// before its end was read here damage the heap often enough that the close, the first code to
// use the heap much after it, then aborted in glibc's checks.)
void WindowGone(Window W) {
    TConnection& C = Connection();
    const auto Found = C.Windows.find(W);
    if (Found == C.Windows.end()) return;
    // A native window that Qt itself replaced is not the form's end.
    TQtFormWindow* Form = Found->second.Form;
    if (!Form->handle() || Form->winId() != W) {
        C.Windows.erase(Found);
        return;
    }
    C.Gone.insert(W);
    C.Windows.erase(Found);
    if (glXGetCurrentDrawable() == W) glXMakeCurrent(C.Dpy, None, nullptr);
}

// Delivers one event of the connection; true when it was a move or a wheel step, which draw.
bool Dispatch(XEvent& E) {
    TConnection& C = Connection();
    if (E.type == DestroyNotify) {
        WindowGone(E.xdestroywindow.window);
        return false;
    }
    if (E.type == UnmapNotify) {
        Unmapped(E.xunmap.window);
        return false;
    }
    if (E.type != ButtonPress && E.type != ButtonRelease && E.type != MotionNotify) return false;
    const auto Found = C.Windows.find(E.xany.window);
    if (Found == C.Windows.end() || !Found->second.Pointer) return false;
    TWatched& Watched = Found->second;
    TQtFormWindow* Window = Watched.Form;
    const bool Move = E.type == MotionNotify;
    const int X = Move ? E.xmotion.x : E.xbutton.x;
    const int Y = Move ? E.xmotion.y : E.xbutton.y;
    const int RootX = Move ? E.xmotion.x_root : E.xbutton.x_root;
    const int RootY = Move ? E.xmotion.y_root : E.xbutton.y_root;
    const unsigned State = Move ? E.xmotion.state : E.xbutton.state;
    const unsigned Button = Move ? 0 : E.xbutton.button;
    const unsigned Bit = Button > 0 && Button < 32 ? 1u << Button : 0;
    if (E.type == ButtonPress) C.SideHeld |= Bit & SideButtonBits;
    if (E.type == ButtonRelease) C.SideHeld &= ~Bit;
    // The buttons held after the event: the state is the one before it.
    unsigned Held = HeldOf(State);
    if (E.type == ButtonPress) Held |= Bit & (CoreButtonBits | SideButtonBits);
    if (E.type == ButtonRelease) Held &= ~Bit;
    const qreal Ratio = Window->devicePixelRatio();
    const QPointF Position(X / Ratio, Y / Ratio), Global(RootX / Ratio, RootY / Ratio);
    // A move that goes nowhere and changes no button says nothing new.
    if (Move && C.HasLast && RootX == C.LastRootX && RootY == C.LastRootY && Held == C.LastButtons)
        return false;
    C.HasLast = true;
    C.LastRootX = RootX;
    C.LastRootY = RootY;
    C.LastButtons = Held;
    if (Blocked(Window)) {
        // A button that the window got the press of is still let go, so that no drag stays
        // behind the box; nothing else reaches it.
        if (E.type == ButtonRelease && (Watched.Delivered & Bit) && QtButton(Button) != Qt::NoButton)
            Send(Window, QEvent::MouseButtonRelease, Position, Global, QtButton(Button), Held, State);
        Watched.Delivered &= ~Bit;
        return false;
    }
    if (Move) {
        Send(Window, QEvent::MouseMove, Position, Global, Qt::NoButton, Held, State);
        return true;
    }
    const bool Wheel = Button >= 4 && Button <= 7;
    // A press asks for the keyboard, as Qt's own pointer does (without a window manager nothing
    // else gives it).
    if (E.type == ButtonPress && !Wheel && Window != QGuiApplication::focusWindow() &&
        !(Window->flags() & Qt::WindowDoesNotAcceptFocus)) {
        Window->requestActivate();
        // Qt asks with the time of the last event that it read itself, which the server finds
        // older than a focus change since; without a window manager to ask, the focus is set here
        // with the press's own time.
        if (!X11::HasWindowManager()) XSetInputFocus(C.Dpy, E.xbutton.window, RevertToParent, E.xbutton.time);
    }
    // The wheel's buttons, one notch a press: 4 and 5 up and down, 6 and 7 left and right.
    if (Wheel) {
        if (E.type != ButtonPress) return false;
        const int Notch = Button == 4 || Button == 6 ? 120 : -120;
        const QPoint Angle = Button <= 5 ? QPoint(0, Notch) : QPoint(Notch, 0);
        QWheelEvent Event(Position, Global, QPoint(), Angle, QtButtons(Held), QtModifiers(State),
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Window, &Event);
        return true;
    }
    const Qt::MouseButton Which = QtButton(Button);
    if (Which == Qt::NoButton) return false;
    if (E.type == ButtonPress) Watched.Delivered |= Bit;
    if (E.type == ButtonRelease) Watched.Delivered &= ~Bit;
    Send(Window, E.type == ButtonPress ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Position,
         Global, Which, Held, State);
    return false;
}

void PostDrain() {
    TConnection& C = Connection();
    if (C.DrainPosted) return;
    C.DrainPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Pointer::Drain(); }, Qt::QueuedConnection);
}

// Before the loop sleeps: events that Xlib read ahead leave the socket empty and so would wait
// for the next one; a drain is posted for them.
void DrainBeforeSleep() {
    TConnection& C = Connection();
    if (C.Dpy && XEventsQueued(C.Dpy, QueuedAlready) > 0) PostDrain();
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
    TWatched& Watched = C.Windows[W];
    Watched.Form = FormWindow;
    if (!C.Notifier) {
        C.Notifier = new QSocketNotifier(ConnectionNumber(Dpy), QSocketNotifier::Read);
        QObject::connect(C.Notifier, &QSocketNotifier::activated, [] { Drain(); });
        if (auto* Dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { DrainBeforeSleep(); });
    }
    XSelectInput(Dpy, W, StructureMask);
    const TQtSelection Qts = QtSelectionOf(Qt, W);
    SelectForQt(Qt, W, Qts, false);
    XSync(Qt, False);
    SelectionRefused = false;
    XSync(Dpy, False);
    XSelectInput(Dpy, W, StructureMask | PointerMask);
    XSync(Dpy, False);
    if (SelectionRefused) {
        // Another client has the window's presses: Qt keeps the pointer, as it had it.
        SelectForQt(Qt, W, Qts, true);
        XFlush(Qt);
    } else {
        Watched.Pointer = true;
    }
    // Events that came while the selection was being made.
    DrainBeforeSleep();
}

void Forget(TQtFormWindow* FormWindow) {
    TConnection& C = Connection();
    for (auto I = C.Windows.begin(); I != C.Windows.end();)
        I = I->second.Form == FormWindow ? C.Windows.erase(I) : std::next(I);
}

// What the connection has: what its socket holds and what Xlib read ahead while it waited for
// an answer (a swap's). A move followed by another move of the same window is skipped, as Qt
// skips it: each move draws a frame, and only the last one is still wanted. One pass takes at
// most what was there when it began and ends after the first event that draws; what is left
// gets a pass of its own, after Qt's loop has had its turn (keys, timers, paints), so that a
// frame slower than the pointer holds nothing else back.
void Drain() {
    TConnection& C = Connection();
    C.DrainPosted = false;
    Display* Dpy = C.Dpy;
    if (!Dpy) return;
    for (int Left = XEventsQueued(Dpy, QueuedAfterFlush); Left > 0 && XEventsQueued(Dpy, QueuedAlready) > 0;
         --Left) {
        XEvent E;
        XNextEvent(Dpy, &E);
        if (E.type == MotionNotify && XEventsQueued(Dpy, QueuedAlready) > 0) {
            XEvent Next;
            XPeekEvent(Dpy, &Next);
            if (Next.type == MotionNotify && Next.xmotion.window == E.xmotion.window &&
                Next.xmotion.state == E.xmotion.state)
                continue;
        }
        if (Dispatch(E)) break;
    }
    if (XEventsQueued(Dpy, QueuedAlready) > 0) PostDrain();
}

}  // namespace Pointer
}  // namespace KadrantInternal
