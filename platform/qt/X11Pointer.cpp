// The form windows' pointer input on the backend's own X connection (X11Connection.cpp says
// why it has one). Their buttons, moves and wheel come there instead of to Qt (the X server
// gives a window's button presses to one client only, and the drag that follows to that client
// alone). They become the same Qt events that Qt would have made and go to the form window's
// translator; a window that a modal box blocks gets none (a button it held is let go).
// Everything else (keys, focus, crossing, exposure) stays with Qt. The pointer behaves as Qt's
// does: buttons from each event's state, moves that go nowhere dropped, activation on a press.
// Where another client has a window's presses, its pointer stays with Qt, whose selections are
// put back as they were.
//
// X's headers come after Qt's: their macros clash with Qt's names.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <vector>

#include "qt/X11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

TOwnConnection& Connection() {
    return QtBackend().Connection;
}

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
    TOwnConnection& C = Connection();
    const auto Found = C.Windows.find(W);
    if (Found == C.Windows.end()) return;
    Found->second.Delivered = 0;
    C.SideHeld = 0;
}

}  // namespace

inline namespace KadrantInternal {
namespace Pointer {

void Take(TWatchedWindow& Watched, unsigned long W) {
    TOwnConnection& C = Connection();
    Display* Qt = X11::QtDisplay();
    const TQtSelection Qts = QtSelectionOf(Qt, W);
    SelectForQt(Qt, W, Qts, false);
    XSync(Qt, False);
    C.SelectionRefused = false;
    XSync(C.Dpy, False);
    XSelectInput(C.Dpy, W, StructureNotifyMask | PointerMask);
    XSync(C.Dpy, False);
    if (C.SelectionRefused) {
        // Another client has the window's presses: Qt keeps the pointer, as it had it.
        SelectForQt(Qt, W, Qts, true);
        XFlush(Qt);
    } else {
        Watched.Pointer = true;
    }
}

bool Dispatch(const XEvent& E) {
    TOwnConnection& C = Connection();
    if (E.type == UnmapNotify) {
        Unmapped(E.xunmap.window);
        return false;
    }
    if (E.type != ButtonPress && E.type != ButtonRelease && E.type != MotionNotify) return false;
    const auto Found = C.Windows.find(E.xany.window);
    if (Found == C.Windows.end() || !Found->second.Pointer) return false;
    TWatchedWindow& Watched = Found->second;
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

}  // namespace Pointer
}  // namespace KadrantInternal
