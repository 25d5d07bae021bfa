// Qt events to window messages, encoded as Win32 encodes them, delivered synchronously to the
// form's WndProc. Coordinates and sizes are device pixels.
//
// Approximations: Qt does not tell a border drag from any other size change, so WM_SIZING
// (with the old client size still reported, and no rectangle in LParam) comes before every
// WM_SIZE that is neither the program's own resize nor part of a change of window state.
// Window-manager state changes (caption buttons, double-clicks) become WM_SYSCOMMAND after the
// fact; the form's WndProc then finds the window already in that state.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <cstdint>

#include "platform/Forms.h"
#include "qt/X11.h"

namespace {

WPARAM KeyState(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers) {
    WPARAM State = 0;
    if (Buttons & Qt::LeftButton) State |= MK_LBUTTON;
    if (Buttons & Qt::RightButton) State |= MK_RBUTTON;
    if (Buttons & Qt::MiddleButton) State |= MK_MBUTTON;
    if (Buttons & Qt::XButton1) State |= MK_XBUTTON1;
    if (Buttons & Qt::XButton2) State |= MK_XBUTTON2;
    if (Modifiers & Qt::ShiftModifier) State |= MK_SHIFT;
    if (Modifiers & Qt::ControlModifier) State |= MK_CONTROL;
    return State;
}

TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers) {
    TShiftState Shift;
    if (Modifiers & Qt::ShiftModifier) Shift << ssShift;
    if (Modifiers & Qt::ControlModifier) Shift << ssCtrl;
    if (Modifiers & Qt::AltModifier) Shift << ssAlt;
    // AltGr (the third level of the layout) is Ctrl and Alt together on Win32.
    if (Modifiers & Qt::GroupSwitchModifier) Shift << ssCtrl << ssAlt;
    return Shift;
}

// The key message's LParam: repeat count 1, scan code, extended key, context code (Alt held),
// previous state and transition.
LPARAM KeyData(unsigned ScanCode, bool Extended, bool Alt, bool Down, bool Repeat) {
    std::uint32_t Data = 1;
    Data |= (ScanCode & 0xFFu) << 16;
    if (Extended) Data |= 1u << 24;
    if (Alt) Data |= 1u << 29;
    if (Repeat || !Down) Data |= 1u << 30;
    if (!Down) Data |= 1u << 31;
    return static_cast<LPARAM>(Data);
}

// The scan code of Win32's left Ctrl, which the system sends along with AltGr.
constexpr unsigned LeftControlScanCode = 0x1D;

}  // namespace

inline namespace KadrantInternal {
namespace Backend {

TShiftState KeyShiftState() {
    const std::optional<TShiftState>& Shift = QtBackend().KeyShift;
    return Shift ? *Shift : ShiftOf(QGuiApplication::queryKeyboardModifiers());
}

}  // namespace Backend
}  // namespace KadrantInternal

void TMessageTranslator::Deliver(UINT Msg, WPARAM WParam, LPARAM LParam) {
    Core::Deliver(FWindow->Form(), Msg, WParam, LParam);
}

void TMessageTranslator::Created() {
    FSizeKnown = false;
    DeliverSize(false);
}

void TMessageTranslator::OwnResize() {
    // Told now, as Win32 tells it inside the call; the resize event that Qt sends for it
    // later then carries nothing new.
    FOwnResizePending = true;
    DeliverSize(false);
}

void TMessageTranslator::DeliverSize(bool MayBeBorderDrag) {
    WPARAM Type = SIZE_RESTORED;
    QSize Size = FWindow->DeviceClientSize();
    if (FState == TWindowState::Minimized) {
        Type = SIZE_MINIMIZED;
        Size = QSize(0, 0);
    } else if (FState == TWindowState::Maximized) {
        Type = SIZE_MAXIMIZED;
    }
    if (FSizeKnown && Type == FSizeType && Size.width() == FClientWidth && Size.height() == FClientHeight)
        return;
    if (MayBeBorderDrag && FSizeKnown && Type == SIZE_RESTORED && FSizeType == SIZE_RESTORED &&
        FWindow->isVisible())
        Deliver(WM_SIZING, WMSZ_BOTTOMRIGHT, 0);
    FSizeKnown = true;
    FSizeType = Type;
    FClientWidth = Size.width();
    FClientHeight = Size.height();
    Deliver(WM_SIZE, Type, MAKELPARAM(FClientWidth, FClientHeight));
}

void TMessageTranslator::StateChanged(TWindowState State) {
    if (State == FState) return;
    FState = State;
    if (FOwnState && *FOwnState == State) {
        FOwnState.reset();
    } else {
        FOwnState.reset();
        WPARAM Command = SC_RESTORE;
        if (State == TWindowState::Maximized)
            Command = SC_MAXIMIZE;
        else if (State == TWindowState::Minimized)
            Command = SC_MINIMIZE;
        Deliver(WM_SYSCOMMAND, Command, 0);
    }
    if (State == TWindowState::Minimized) {
        DeliverSize(false);
        return;
    }
    // The new size comes with a resize event, if the window manager changes it at all (there
    // may be none); the size type is told either way, once.
    FStateChangePending = true;
    QTimer::singleShot(100, FWindow, [this] { DeliverSize(false); });
}

void TMessageTranslator::SyncStateFromWindowManager() {
    // Some window managers resize before they announce the new state; the resize belongs to
    // the state change, so the state is asked for first.
    if (!X11::Available() || FOwnResizePending) return;
    const std::optional<TWindowState> State = X11::WindowManagerState(FWindow->winId());
    if (State && *State != FState) StateChanged(*State);
}

bool TMessageTranslator::Translate(QEvent* Event) {
    switch (Event->type()) {
        case QEvent::Resize: {
            SyncStateFromWindowManager();
            const bool Own = FOwnResizePending || FStateChangePending;
            FOwnResizePending = false;
            if (FWindow->DeviceClientSize() != QSize(FClientWidth, FClientHeight))
                FStateChangePending = false;
            DeliverSize(!Own);
            return false;
        }
        case QEvent::Expose:
            if (FWindow->isExposed()) {
                FWindow->FitFrameOnce();
                Deliver(WM_PAINT, 0, 0);
            }
            return false;
        case QEvent::UpdateRequest:
            Deliver(WM_PAINT, 0, 0);
            return false;
        case QEvent::Close:
            // The form's close protocol decides; Qt must not close (and destroy) the window.
            Event->ignore();
            Deliver(WM_CLOSE, 0, 0);
            return true;
        case QEvent::KeyPress:
            Key(static_cast<QKeyEvent*>(Event), true);
            return true;
        case QEvent::KeyRelease:
            Key(static_cast<QKeyEvent*>(Event), false);
            return true;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            Mouse(Event);
            return true;
        case QEvent::MouseButtonDblClick:
            // Without double-click messages (a window class without CS_DBLCLKS) the second press
            // has already come as a plain press.
            return true;
        case QEvent::Wheel:
            Wheel(Event);
            return true;
        default:
            return false;
    }
}

void TMessageTranslator::Key(QKeyEvent* Event, bool Down) {
    const WORD VirtualKey = VirtualKeyOf(Event);
    if (!VirtualKey) return;
    // AltGr comes as two keys, Ctrl and then the right Alt, and the keys pressed with it carry
    // Ctrl and Alt: Win32 programs see it as Ctrl+Alt.
    const bool AltGrKey = Event->key() == Qt::Key_AltGr;
    TShiftState Shift = ShiftOf(Event->modifiers());
    if (AltGrKey) Shift << ssCtrl << ssAlt;
    // A modifier key counts itself as held while it goes down and no longer as it goes up, as
    // the key state does on Win32 (Qt may tell either).
    std::optional<TShiftStateItem> Own;
    if (VirtualKey == VK_SHIFT)
        Own = ssShift;
    else if (VirtualKey == VK_CONTROL)
        Own = ssCtrl;
    else if (VirtualKey == VK_MENU && !AltGrKey)
        Own = ssAlt;
    if (Own && Down) Shift << *Own;
    if (Own && !Down) Shift >> *Own;
    // Whether Alt and Ctrl are down as the key goes down or up; an Alt key counts as held both
    // ways, as on Win32 (Alt let go alone is WM_SYSKEYUP).
    const bool Alt = VirtualKey == VK_MENU || Shift.Contains(ssAlt);
    const bool Ctrl = AltGrKey || Shift.Contains(ssCtrl);
    // A key pressed while Alt is held without Ctrl, and F10, are system keys: the window
    // procedure gets WM_SYSKEYDOWN and WM_SYSKEYUP for them.
    const bool System = !Ctrl && (Alt || VirtualKey == VK_F10);
    const UINT Msg = System ? (Down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (Down ? WM_KEYDOWN : WM_KEYUP);
    const unsigned ScanCode = Event->nativeScanCode() > 8 ? Event->nativeScanCode() - 8 : 0;
    if (AltGrKey) DeliverKey(Msg, VK_CONTROL, KeyData(LeftControlScanCode, false, true, Down, false), Shift);
    DeliverKey(Msg, VirtualKey, KeyData(ScanCode, AltGrKey, Alt, Down, Event->isAutoRepeat()), Shift);
    // What the default window procedure does with Alt+F4: the window's close command.
    if (System && Down && Alt && VirtualKey == VK_F4) Deliver(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TMessageTranslator::DeliverKey(UINT Msg, WORD VirtualKey, LPARAM Data, TShiftState Shift) {
    std::optional<TShiftState>& Current = QtBackend().KeyShift;
    const std::optional<TShiftState> Outer = Current;
    Current = Shift;
    Deliver(Msg, VirtualKey, Data);
    Current = Outer;
}

void TMessageTranslator::Mouse(QEvent* Event) {
    const auto* MouseEvent = static_cast<QMouseEvent*>(Event);
    const qreal Ratio = FWindow->devicePixelRatio();
    const LPARAM Position =
        MAKELPARAM(ToDevice(MouseEvent->position().x(), Ratio), ToDevice(MouseEvent->position().y(), Ratio));
    const WPARAM State = KeyState(MouseEvent->buttons(), MouseEvent->modifiers());
    UINT Msg = WM_MOUSEMOVE;
    if (Event->type() != QEvent::MouseMove) {
        const bool Press = Event->type() == QEvent::MouseButtonPress;
        switch (MouseEvent->button()) {
            case Qt::LeftButton:
                Msg = Press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                break;
            case Qt::RightButton:
                Msg = Press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                break;
            case Qt::MiddleButton:
                Msg = Press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                break;
            case Qt::XButton1:
                Msg = Press ? WM_XBUTTONDOWN : WM_XBUTTONUP;
                Deliver(Msg, MAKEWPARAM(static_cast<int>(State), XBUTTON1), Position);
                return;
            case Qt::XButton2:
                Msg = Press ? WM_XBUTTONDOWN : WM_XBUTTONUP;
                Deliver(Msg, MAKEWPARAM(static_cast<int>(State), XBUTTON2), Position);
                return;
            default:
                return;
        }
    }
    Deliver(Msg, State, Position);
}

void TMessageTranslator::Wheel(QEvent* Event) {
    const auto* WheelEvent = static_cast<QWheelEvent*>(Event);
    const int Delta = WheelEvent->angleDelta().y();
    if (Delta == 0) return;
    // High-resolution wheels and touchpads send parts of a notch; a message goes out for each
    // whole notch, in the direction the parts add up to.
    if ((Delta > 0) != (FWheelRemainder > 0) && FWheelRemainder != 0) FWheelRemainder = 0;
    FWheelRemainder += Delta;
    const qreal Ratio = FWindow->devicePixelRatio();
    const LPARAM Position = MAKELPARAM(ToDevice(WheelEvent->globalPosition().x(), Ratio),
                                       ToDevice(WheelEvent->globalPosition().y(), Ratio));
    const WPARAM State = KeyState(WheelEvent->buttons(), WheelEvent->modifiers());
    while (FWheelRemainder >= WHEEL_DELTA || FWheelRemainder <= -WHEEL_DELTA) {
        const int Notch = FWheelRemainder > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
        FWheelRemainder -= Notch;
        Deliver(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(State), Notch), Position);
    }
}
