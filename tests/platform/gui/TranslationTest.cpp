// Qt's key and mouse events as the form's window procedure receives them: which message, which
// WParam, which shift state the form's OnKeyDown sees. The events are made here and sent to the
// form's window, so every modifier combination can be given exactly; the real X input for the
// same keys and buttons is in SystemInputTest.cpp.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "ProbeForm.h"
#include "qt/QtBackend.h"

namespace {

// The part of a message that the tables state in full. LParam is checked apart from it, by single
// bits for keys and by position for the mouse.
struct TExpected {
    UINT Msg;
    WPARAM WParam;
};

// Text for a failed count, as decimal code and WParam pairs: a WM_KEYDOWN for 'A' reads "256:65 ".
// An empty list gives an empty text.
std::string Describe(const std::vector<TMessage>& Messages) {
    std::string Text;
    for (const TMessage& M : Messages) Text += std::to_string(M.Msg) + ":" + std::to_string(M.WParam) + " ";
    return Text;
}

// Leaves out the other messages a key may cause, such as characters, so the tables need to list
// only these five.
bool IsKeyOrCommand(UINT Msg) {
    return Msg == WM_KEYDOWN || Msg == WM_KEYUP || Msg == WM_SYSKEYDOWN || Msg == WM_SYSKEYUP ||
           Msg == WM_SYSCOMMAND;
}

// The form is never shown and no event loop runs here. Each test builds a Qt event, passes it to
// Send with a filter, and compares what the window procedure logged in the meantime.
class Translation : public ::testing::Test {
protected:
    void SetUp() override {
        Form = CreateProbe(::testing::UnitTest::GetInstance()->current_test_info()->name());
        Form->Handle();
        // Alt+F4 asks the form to close; this one says no and counts.
        Form->CloseAction = caNone;
        // The same window seen as Qt's object, which is what sendEvent needs. The fixture only
        // borrows it and deletes nothing but the form.
        Window = TQtFormWindow::FromHandle(Form->Handle);
    }
    void TearDown() override { delete Form; }

    // The key and command messages that one event gives.
    std::vector<TMessage> Send(QEvent& Event, bool (*Of)(UINT)) {
        // sendEvent delivers the event before it returns, so everything logged from this index on
        // came during its delivery, and no waiting is needed. The event stays the caller's and may
        // live on its stack.
        const std::size_t From = Form->Received.size();
        QCoreApplication::sendEvent(Window, &Event);
        std::vector<TMessage> Result;
        for (std::size_t I = From; I < Form->Received.size(); ++I)
            if (Of(Form->Received[I].Message.Msg)) Result.push_back(Form->Received[I].Message);
        return Result;
    }

    TProbeForm* Form = nullptr;
    QWindow* Window = nullptr;
};

// Builds the expected set from three flags, in the order Shift, Ctrl, Alt: Shift(false, true,
// true) is Ctrl+Alt, the state expected with AltGr.
TShiftState Shift(bool S, bool C, bool A) {
    TShiftState Result;
    if (S) Result << ssShift;
    if (C) Result << ssCtrl;
    if (A) Result << ssAlt;
    return Result;
}

TEST_F(Translation, KeysHeldWithAltAndF10AreSystemKeysAndAltGrIsCtrlAlt) {
    struct TCase {
        const char* What;
        QEvent::Type Type;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        std::vector<TExpected> Expected;
        // The shift state that OnKeyDown sees (key presses only).
        TShiftState Shift;
        // LParam bit 29 (Alt held) of the last key message.
        bool Context;
    };
    const auto Down = QEvent::KeyPress;
    const auto Up = QEvent::KeyRelease;
    // The rows follow a few rules. Alt without Ctrl makes a system key, and Ctrl with Alt makes an
    // ordinary one again. F10 is a system key alone or with Shift, but not with Ctrl.
    // GroupSwitchModifier, Qt's flag for AltGr, counts as Ctrl and Alt together. The modifiers
    // given for a modifier key's own event may lack or still include that key: "Ctrl up with Alt
    // held" passes both flags, yet expects WM_SYSKEYUP because Ctrl no longer counts.
    const std::vector<TCase> Cases = {
        {"A", Down, Qt::Key_A, Qt::NoModifier, {{WM_KEYDOWN, 'A'}}, Shift(false, false, false), false},
        {"A up", Up, Qt::Key_A, Qt::NoModifier, {{WM_KEYUP, 'A'}}, {}, false},
        {"Shift+A",
         Down,
         Qt::Key_A,
         Qt::ShiftModifier,
         {{WM_KEYDOWN, 'A'}},
         Shift(true, false, false),
         false},
        {"Ctrl+A",
         Down,
         Qt::Key_A,
         Qt::ControlModifier,
         {{WM_KEYDOWN, 'A'}},
         Shift(false, true, false),
         false},
        {"Alt down",
         Down,
         Qt::Key_Alt,
         Qt::AltModifier,
         {{WM_SYSKEYDOWN, VK_MENU}},
         Shift(false, false, true),
         true},
        {"Alt up", Up, Qt::Key_Alt, Qt::NoModifier, {{WM_SYSKEYUP, VK_MENU}}, {}, true},
        {"Alt+A", Down, Qt::Key_A, Qt::AltModifier, {{WM_SYSKEYDOWN, 'A'}}, Shift(false, false, true), true},
        {"Alt+A up", Up, Qt::Key_A, Qt::AltModifier, {{WM_SYSKEYUP, 'A'}}, {}, true},
        {"Alt+Return",
         Down,
         Qt::Key_Return,
         Qt::AltModifier,
         {{WM_SYSKEYDOWN, VK_RETURN}},
         Shift(false, false, true),
         true},
        {"Alt+Esc",
         Down,
         Qt::Key_Escape,
         Qt::AltModifier,
         {{WM_SYSKEYDOWN, VK_ESCAPE}},
         Shift(false, false, true),
         true},
        {"Alt+F1",
         Down,
         Qt::Key_F1,
         Qt::AltModifier,
         {{WM_SYSKEYDOWN, VK_F1}},
         Shift(false, false, true),
         true},
        {"Shift+Alt+A",
         Down,
         Qt::Key_A,
         Qt::ShiftModifier | Qt::AltModifier,
         {{WM_SYSKEYDOWN, 'A'}},
         Shift(true, false, true),
         true},
        {"F10",
         Down,
         Qt::Key_F10,
         Qt::NoModifier,
         {{WM_SYSKEYDOWN, VK_F10}},
         Shift(false, false, false),
         false},
        {"F10 up", Up, Qt::Key_F10, Qt::NoModifier, {{WM_SYSKEYUP, VK_F10}}, {}, false},
        {"Shift+F10",
         Down,
         Qt::Key_F10,
         Qt::ShiftModifier,
         {{WM_SYSKEYDOWN, VK_F10}},
         Shift(true, false, false),
         false},
        {"Ctrl+F10",
         Down,
         Qt::Key_F10,
         Qt::ControlModifier,
         {{WM_KEYDOWN, VK_F10}},
         Shift(false, true, false),
         false},
        {"F1", Down, Qt::Key_F1, Qt::NoModifier, {{WM_KEYDOWN, VK_F1}}, Shift(false, false, false), false},
        {"Ctrl+Alt+A",
         Down,
         Qt::Key_A,
         Qt::ControlModifier | Qt::AltModifier,
         {{WM_KEYDOWN, 'A'}},
         Shift(false, true, true),
         true},
        // A modifier key is held as it goes down, and no longer as it goes up.
        {"Shift down",
         Down,
         Qt::Key_Shift,
         Qt::NoModifier,
         {{WM_KEYDOWN, VK_SHIFT}},
         Shift(true, false, false),
         false},
        {"Ctrl down",
         Down,
         Qt::Key_Control,
         Qt::NoModifier,
         {{WM_KEYDOWN, VK_CONTROL}},
         Shift(false, true, false),
         false},
        {"Ctrl down with Alt held",
         Down,
         Qt::Key_Control,
         Qt::AltModifier,
         {{WM_KEYDOWN, VK_CONTROL}},
         Shift(false, true, true),
         true},
        {"Ctrl up with Alt held",
         Up,
         Qt::Key_Control,
         Qt::AltModifier | Qt::ControlModifier,
         {{WM_SYSKEYUP, VK_CONTROL}},
         {},
         true},
        {"Alt down with Ctrl held",
         Down,
         Qt::Key_Alt,
         Qt::ControlModifier,
         {{WM_KEYDOWN, VK_MENU}},
         Shift(false, true, true),
         true},
        {"AltGr down",
         Down,
         Qt::Key_AltGr,
         Qt::NoModifier,
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_MENU}},
         Shift(false, true, true),
         true},
        {"AltGr up",
         Up,
         Qt::Key_AltGr,
         Qt::GroupSwitchModifier,
         {{WM_KEYUP, VK_CONTROL}, {WM_KEYUP, VK_MENU}},
         {},
         true},
        {"AltGr+A",
         Down,
         Qt::Key_A,
         Qt::GroupSwitchModifier,
         {{WM_KEYDOWN, 'A'}},
         Shift(false, true, true),
         true},
        {"AltGr+Return",
         Down,
         Qt::Key_Return,
         Qt::GroupSwitchModifier,
         {{WM_KEYDOWN, VK_RETURN}},
         Shift(false, true, true),
         true},
        {"Shift+AltGr+A",
         Down,
         Qt::Key_A,
         Qt::ShiftModifier | Qt::GroupSwitchModifier,
         {{WM_KEYDOWN, 'A'}},
         Shift(true, true, true),
         true},
        // The default window procedure's Alt+F4: the close command follows the key.
        {"Alt+F4",
         Down,
         Qt::Key_F4,
         Qt::AltModifier,
         {{WM_SYSKEYDOWN, VK_F4}, {WM_SYSCOMMAND, SC_CLOSE}},
         Shift(false, false, true),
         true},
        {"F4", Down, Qt::Key_F4, Qt::NoModifier, {{WM_KEYDOWN, VK_F4}}, Shift(false, false, false), false},
        {"Ctrl+Alt+F4",
         Down,
         Qt::Key_F4,
         Qt::ControlModifier | Qt::AltModifier,
         {{WM_KEYDOWN, VK_F4}},
         Shift(false, true, true),
         true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // Keys and Closes grow over the whole table, so each case compares with the values from
        // just before its event.
        const std::size_t KeysBefore = Form->Keys.size();
        const int ClosesBefore = Form->Closes;
        QKeyEvent Event(Case.Type, Case.Key, Case.Modifiers);
        const std::vector<TMessage> Got = Send(Event, IsKeyOrCommand);
        // Stops the test on a wrong count, because the loop below reads Got and Expected with one
        // index.
        ASSERT_EQ(Got.size(), Case.Expected.size()) << Describe(Got);
        // The order is checked too. For Alt+F4 the key comes first and the command second, since
        // the probe logs a message before the form handles it.
        for (std::size_t I = 0; I < Got.size(); ++I) {
            EXPECT_EQ(Got[I].Msg, Case.Expected[I].Msg) << I;
            EXPECT_EQ(Got[I].WParam, Case.Expected[I].WParam) << I;
        }
        std::size_t Keys = 0;
        for (const TMessage& M : Got) {
            // The LParam of a command holds no key data, so the two bits below mean nothing there.
            if (M.Msg == WM_SYSCOMMAND) continue;
            const bool Release = M.Msg == WM_KEYUP || M.Msg == WM_SYSKEYUP;
            // Bit 31 is 0 for a press and 1 for a release.
            EXPECT_EQ((static_cast<std::uint32_t>(M.LParam) >> 31) & 1u, Release ? 1u : 0u) << "transition";
            // Checked on each key message of the case, so both halves of an AltGr event must carry
            // the bit. "Alt up" expects it as well, although Alt is no longer among the event's
            // modifiers.
            EXPECT_EQ((static_cast<std::uint32_t>(M.LParam) >> 29) & 1u, Case.Context ? 1u : 0u) << "context";
            // Releases don't reach OnKeyDown. For a release row Keys must therefore stay as it
            // was, and the empty shift state in the table is never compared.
            if (!Release) ++Keys;
        }
        // Every press, system keys too, reaches OnKeyDown with the shift state of Win32.
        ASSERT_EQ(Form->Keys.size(), KeysBefore + Keys);
        // Runs over all the presses of the event. AltGr down gives two, and already the first, for
        // Ctrl, must show Ctrl and Alt together.
        for (std::size_t I = KeysBefore; I < Form->Keys.size(); ++I) {
            EXPECT_TRUE(Form->Keys[I].second == Case.Shift) << "shift state";
            // The indexes line up because the presses are at the front of Got: with Alt+F4, Got[0]
            // is the key and the command after it has no entry in Keys.
            EXPECT_EQ(Form->Keys[I].first, Got[I - KeysBefore].WParam);
        }
        // Compared as std::string, so the text decides and not the address of the literal. F4 and
        // Ctrl+Alt+F4 must leave the count unchanged.
        EXPECT_EQ(Form->Closes - ClosesBefore, Case.What == std::string("Alt+F4") ? 1 : 0)
            << "close requests";
    }
}

// The codes form one continuous range with both ends included, so double clicks and the vertical
// wheel would pass as well and break the count of one message.
bool IsMouse(UINT Msg) {
    return Msg >= WM_MOUSEMOVE && Msg <= WM_XBUTTONUP;
}

TEST_F(Translation, SideButtonsAreInTheKeyStateOfEveryMouseMessage) {
    // Button is the one that changed, with Qt::NoButton for a move. It gives the message and the
    // high word of the side buttons' WParam, while Buttons and Modifiers give the key state.
    struct TCase {
        const char* What;
        QEvent::Type Type;
        Qt::MouseButton Button;
        Qt::MouseButtons Buttons;  // held after the event, as Qt reports them
        Qt::KeyboardModifiers Modifiers;
        TExpected Expected;
    };
    const auto Move = QEvent::MouseMove;
    const auto Press = QEvent::MouseButtonPress;
    const auto Release = QEvent::MouseButtonRelease;
    // On a press Buttons includes the new button, and on a release it no longer does. In "side 2
    // down with left held" the low word is MK_LBUTTON | MK_XBUTTON2, 0x41, and the high word is
    // XBUTTON2, 2, which together make 0x20041.
    const std::vector<TCase> Cases = {
        {"move, left", Move, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, {WM_MOUSEMOVE, MK_LBUTTON}},
        {"move, right", Move, Qt::NoButton, Qt::RightButton, Qt::NoModifier, {WM_MOUSEMOVE, MK_RBUTTON}},
        {"move, side 1", Move, Qt::NoButton, Qt::XButton1, Qt::NoModifier, {WM_MOUSEMOVE, MK_XBUTTON1}},
        {"move, side 2", Move, Qt::NoButton, Qt::XButton2, Qt::NoModifier, {WM_MOUSEMOVE, MK_XBUTTON2}},
        {"move, left and side 1",
         Move,
         Qt::NoButton,
         Qt::LeftButton | Qt::XButton1,
         Qt::NoModifier,
         {WM_MOUSEMOVE, MK_LBUTTON | MK_XBUTTON1}},
        {"move, right and side 2 with Shift",
         Move,
         Qt::NoButton,
         Qt::RightButton | Qt::XButton2,
         Qt::ShiftModifier,
         {WM_MOUSEMOVE, MK_RBUTTON | MK_XBUTTON2 | MK_SHIFT}},
        {"left down with side 1 held",
         Press,
         Qt::LeftButton,
         Qt::LeftButton | Qt::XButton1,
         Qt::NoModifier,
         {WM_LBUTTONDOWN, MK_LBUTTON | MK_XBUTTON1}},
        {"side 1 down",
         Press,
         Qt::XButton1,
         Qt::XButton1,
         Qt::NoModifier,
         {WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1)}},
        {"side 1 up",
         Release,
         Qt::XButton1,
         Qt::NoButton,
         Qt::NoModifier,
         {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1)}},
        {"side 2 down with left held",
         Press,
         Qt::XButton2,
         Qt::LeftButton | Qt::XButton2,
         Qt::NoModifier,
         {WM_XBUTTONDOWN, MAKEWPARAM(MK_LBUTTON | MK_XBUTTON2, XBUTTON2)}},
        {"side 2 up with Ctrl",
         Release,
         Qt::XButton2,
         Qt::NoButton,
         Qt::ControlModifier,
         {WM_XBUTTONUP, MAKEWPARAM(MK_CONTROL, XBUTTON2)}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // The local and global positions are 100 apart on both axes, so using the wrong one would
        // show in LParam.
        QMouseEvent Event(Case.Type, QPointF(30, 40), QPointF(130, 140), Case.Button, Case.Buttons,
                          Case.Modifiers);
        const std::vector<TMessage> Got = Send(Event, IsMouse);
        // Exactly one message per event: a button event must not bring a move with it. The checks
        // below rely on Got[0] being there.
        ASSERT_EQ(Got.size(), 1u) << Describe(Got);
        EXPECT_EQ(Got[0].Msg, Case.Expected.Msg);
        EXPECT_EQ(Got[0].WParam, Case.Expected.WParam);
        const qreal Ratio = Window->devicePixelRatio();
        // Qt gives the position in logical pixels and the message carries device pixels, so the
        // expected value is scaled by the window's own ratio and holds on any display. The x is in
        // the low word and the y in the high one.
        EXPECT_EQ(Got[0].LParam, MAKELPARAM(ToDevice(30, Ratio), ToDevice(40, Ratio)));
    }
}

}  // namespace
