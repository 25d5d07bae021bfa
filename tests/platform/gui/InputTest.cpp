// Real X input through XTest: the exact WParam and LParam of drags, the wheel and keys, as the
// form's window procedure receives them.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "ProbeForm.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/PlatformTesting.h"

namespace {

// Sends real pointer, button and key events through the X server to the shown probe form and
// compares the messages and keys it records. The helpers note the length of Form->Received before
// they send, then process messages until the expected one turns up past that mark, so Last reads
// the message just caused and not an older one. The modal box tests send their input from the
// OnBoxShown callback, while MessageBoxA is blocking, and leave it to a timer to close the box.
// Keys and buttons pressed on the X server have to be released by the test that pressed them.
class Input : public TShownProbeTest {
protected:
    void SetUp() override {
        TShownProbeTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the next line could use a form that was not made.
        if (HasFatalFailure()) return;
        // Drops the messages from creating and showing the window, so that counts start at zero.
        Form->Received.clear();
    }

    // Moves the pointer to a client position and waits for the move to arrive.
    void MoveTo(int X, int Y) {
        const std::size_t From = Form->Received.size();
        XClient::MovePointer(OriginX + X, OriginY + Y);
        Await(WM_MOUSEMOVE, From);
    }
    // Waits for a message of this kind at or after index From. From must be taken before the input
    // is sent, or a message that arrives early could be missed.
    void Await(UINT Msg, std::size_t From) {
        EXPECT_TRUE(
            PlatformTesting::ProcessMessagesUntil([&] { return Form->IndexOf(Msg, From) >= 0; }, 30000))
            << "message " << Msg << " did not arrive";
    }
    // Gives a zeroed message when none has come, since back() on an empty list is undefined.
    TMessage Last(UINT Msg) const {
        const auto All = Form->Of(Msg);
        return All.empty() ? TMessage{} : All.back();
    }
    // A wheel notch is a press and a release of button 4 (away) or 5 (towards).
    void Notch(unsigned Button) {
        const std::size_t From = Form->Received.size();
        XClient::Button(Button, true);
        XClient::Button(Button, false);
        Await(WM_MOUSEWHEEL, From);
    }
    // A timer, off until enabled, that closes the open box 300 ms after it is enabled.
    TTimer* BoxCloser() {
        // Owned by the form, which deletes it, so the tests do not.
        auto* Closer = new TTimer(Form);
        Closer->Enabled = false;
        Closer->Interval = 300;
        Closer->OnTimer = [Closer](TObject*) {
            // Switched off first, so that it fires once per enabling.
            Closer->Enabled = false;
            PlatformTesting::CloseOpenBox();
        };
        return Closer;
    }
    // Half a click, either the press or the release, so that a test can move the pointer in
    // between and make a drag.
    void Click(unsigned Button, bool Down, UINT Msg) {
        const std::size_t From = Form->Received.size();
        XClient::Button(Button, Down);
        Await(Msg, From);
    }
};

TEST_F(Input, ALeftDragThatLeavesTheWindowToItsLeftKeepsComingWithWrappedX) {
    MoveTo(50, 100);
    EXPECT_EQ(Last(WM_MOUSEMOVE).WParam, 0u);
    EXPECT_EQ(Last(WM_MOUSEMOVE).LParam, MAKELPARAM(50, 100));

    Click(1, true, WM_LBUTTONDOWN);
    EXPECT_EQ(Last(WM_LBUTTONDOWN).WParam, MK_LBUTTON);
    EXPECT_EQ(Last(WM_LBUTTONDOWN).LParam, MAKELPARAM(50, 100));

    MoveTo(10, 100);
    EXPECT_EQ(Last(WM_MOUSEMOVE).WParam, MK_LBUTTON);
    EXPECT_EQ(Last(WM_MOUSEMOVE).LParam, MAKELPARAM(10, 100));
    MoveTo(-1, 101);
    EXPECT_EQ(Last(WM_MOUSEMOVE).WParam, MK_LBUTTON);
    // Coordinates are cut to 16 bits, so -1 arrives as 65535 and -40 as 65496. Whoever reads them
    // has to take the word as signed to get the position back.
    EXPECT_EQ(LOWORD(Last(WM_MOUSEMOVE).LParam), 65535);
    EXPECT_EQ(HIWORD(Last(WM_MOUSEMOVE).LParam), 101);
    MoveTo(-40, 102);
    EXPECT_EQ(Last(WM_MOUSEMOVE).WParam, MK_LBUTTON);
    EXPECT_EQ(LOWORD(Last(WM_MOUSEMOVE).LParam), 65536 - 40);

    // Released outside the window, yet the form still receives it because the drag began inside.
    Click(1, false, WM_LBUTTONUP);
    EXPECT_EQ(Last(WM_LBUTTONUP).WParam, 0u);
    EXPECT_EQ(LOWORD(Last(WM_LBUTTONUP).LParam), 65536 - 40);
    EXPECT_EQ(HIWORD(Last(WM_LBUTTONUP).LParam), 102);
}

TEST_F(Input, ARightDragWithCtrlHeldCarriesBothInEveryMessage) {
    MoveTo(100, 100);
    XClient::Key(XK_Control_L, true);
    Click(3, true, WM_RBUTTONDOWN);
    EXPECT_EQ(Last(WM_RBUTTONDOWN).WParam, MK_RBUTTON | MK_CONTROL);
    EXPECT_EQ(Last(WM_RBUTTONDOWN).LParam, MAKELPARAM(100, 100));
    MoveTo(130, 80);
    EXPECT_EQ(Last(WM_MOUSEMOVE).WParam, MK_RBUTTON | MK_CONTROL);
    EXPECT_EQ(Last(WM_MOUSEMOVE).LParam, MAKELPARAM(130, 80));
    Click(3, false, WM_RBUTTONUP);
    // WParam tells what is down after the event: the right button is already gone from it, and
    // Ctrl remains.
    EXPECT_EQ(Last(WM_RBUTTONUP).WParam, MK_CONTROL);
    EXPECT_EQ(Last(WM_RBUTTONUP).LParam, MAKELPARAM(130, 80));
    XClient::Key(XK_Control_L, false);

    // And the middle button, with Shift.
    XClient::Key(XK_Shift_L, true);
    Click(2, true, WM_MBUTTONDOWN);
    EXPECT_EQ(Last(WM_MBUTTONDOWN).WParam, MK_MBUTTON | MK_SHIFT);
    Click(2, false, WM_MBUTTONUP);
    EXPECT_EQ(Last(WM_MBUTTONUP).WParam, MK_SHIFT);
    XClient::Key(XK_Shift_L, false);
}

TEST_F(Input, TheWheelGivesOneNotchPerMessageBothWaysAtScreenCoordinates) {
    MoveTo(200, 150);
    Notch(4);
    TMessage M = Last(WM_MOUSEWHEEL);
    // The high word of WParam is the signed wheel movement, 120 for one notch away from the user;
    // the low word holds the keys and buttons.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(M.WParam), 120);
    EXPECT_EQ(LOWORD(M.WParam), 0);
    // Wheel messages carry screen coordinates, unlike the other mouse messages here, so the
    // window's origin is added.
    EXPECT_EQ(M.LParam, MAKELPARAM(OriginX + 200, OriginY + 150));

    Notch(5);
    M = Last(WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(M.WParam), -120);
    // The same -120 seen as an unsigned word: 0x10000 - 0x78 = 0xFF88.
    EXPECT_EQ(HIWORD(M.WParam), 0xFF88);

    XClient::Key(XK_Control_L, true);
    Notch(5);
    XClient::Key(XK_Control_L, false);
    M = Last(WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(M.WParam), -120);
    EXPECT_EQ(LOWORD(M.WParam), MK_CONTROL);
    // Three notches, three messages: the press and release of a wheel button must not count as
    // two.
    EXPECT_EQ(Form->Of(WM_MOUSEWHEEL).size(), 3u);
}

struct TKeyCase {
    const char* What;
    std::vector<unsigned long> Held;  // pressed before, released after
    unsigned long Key;
    // The virtual key names the key and not the character, so "=" and "+" share VK_OEM_PLUS and
    // differ only in Shift.
    WORD Expected;
    bool Shift;
};

TEST_F(Input, KeysGiveTheVirtualKeyOfThePhysicalKey) {
    // Key events go to the window with the X focus, and no window manager is there to give it.
    XClient::Focus(W);
    PlatformTesting::ProcessMessagesFor(50);
    const TKeyCase Cases[] = {
        {"=", {}, XK_equal, VK_OEM_PLUS, false},
        {"Shift+= (+)", {XK_Shift_L}, XK_equal, VK_OEM_PLUS, true},
        {"-", {}, XK_minus, VK_OEM_MINUS, false},
        {"Shift+- (_)", {XK_Shift_L}, XK_minus, VK_OEM_MINUS, true},
        {"keypad +", {}, XK_KP_Add, VK_ADD, false},
        {"keypad -", {}, XK_KP_Subtract, VK_SUBTRACT, false},
        {"a", {}, XK_a, 'A', false},
        {"Shift+a", {XK_Shift_L}, XK_a, 'A', true},
        {"1", {}, XK_1, '1', false},
        {"Shift+1 (!)", {XK_Shift_L}, XK_1, '1', true},
        {"0", {}, XK_0, '0', false},
        {"F1", {}, XK_F1, VK_F1, false},
        {"F12", {}, XK_F12, VK_F12, false},
        {"Enter", {}, XK_Return, VK_RETURN, false},
        {"keypad Enter", {}, XK_KP_Enter, VK_RETURN, false},
        {"Esc", {}, XK_Escape, VK_ESCAPE, false},
        {"Left", {}, XK_Left, VK_LEFT, false},
        {"Up", {}, XK_Up, VK_UP, false},
        {"Right", {}, XK_Right, VK_RIGHT, false},
        {"Down", {}, XK_Down, VK_DOWN, false},
    };
    for (const TKeyCase& C : Cases) {
        for (unsigned long H : C.Held) XClient::Key(H, true);
        const std::size_t From = Form->Keys.size();
        XClient::Key(C.Key, true);
        XClient::Key(C.Key, false);
        // Held keys are recorded too, so the wait is for more than their number: Shift+= adds two
        // entries, Shift and then "=".
        const bool Arrived = PlatformTesting::ProcessMessagesUntil(
            [&] { return Form->Keys.size() > From + C.Held.size(); }, 30000);
        // Let go before the ASSERT, so that a failing case does not leave Shift down for the tests
        // that follow.
        for (unsigned long H : C.Held) XClient::Key(H, false);
        ASSERT_TRUE(Arrived) << C.What;
        // The held keys came first, as keys of their own.
        const auto& [Key, Shift] = Form->Keys.back();
        EXPECT_EQ(Key, C.Expected) << C.What;
        EXPECT_EQ(Shift.Contains(ssShift), C.Shift) << C.What;
        EXPECT_EQ(Last(WM_KEYDOWN).WParam, C.Expected) << C.What;
    }
}

TEST_F(Input, LettersAreTheSameWithCapsLockAndKeypadDigitsFollowNumLock) {
    XClient::Focus(W);
    PlatformTesting::ProcessMessagesFor(50);
    auto Press = [&](unsigned long Sym) {
        const std::size_t From = Form->Keys.size();
        XClient::Key(Sym, true);
        XClient::Key(Sym, false);
        EXPECT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Form->Keys.size() > From; }, 30000));
        return Form->Keys.back().first;
    };
    EXPECT_EQ(Press(XK_a), 'A');
    EXPECT_EQ(Press(XK_Caps_Lock), VK_CAPITAL);
    EXPECT_EQ(Press(XK_a), 'A');
    // Pressed a second time to switch the lock off, as its state is kept by the X server and not
    // by the form.
    EXPECT_EQ(Press(XK_Caps_Lock), VK_CAPITAL);
    EXPECT_EQ(Press(XK_a), 'A');

    // Switches the lock on only if it was off before, which the digit checks below rely on; the
    // last press switches it off again.
    EXPECT_EQ(Press(XK_Num_Lock), VK_NUMLOCK);
    EXPECT_EQ(Press(XK_KP_1), VK_NUMPAD0 + 1);
    EXPECT_EQ(Press(XK_KP_9), VK_NUMPAD9);
    EXPECT_EQ(Press(XK_KP_Multiply), VK_MULTIPLY);
    EXPECT_EQ(Press(XK_KP_Divide), VK_DIVIDE);
    EXPECT_EQ(Press(XK_Num_Lock), VK_NUMLOCK);
}

TEST_F(Input, AModalBoxKeepsInputAwayFromTheFormItBlocks) {
    TTimer* Closer = BoxCloser();
    std::size_t During = 0;
    bool Shown = false;
    PlatformTesting::OnBoxShown([&](const PlatformTesting::TBoxRecord&) {
        Shown = true;
        // Messages before this index came before the box was shown and are not held against it.
        During = Form->Received.size();
        XClient::MovePointer(OriginX + 20, OriginY + 20);
        XClient::Button(1, true);
        XClient::Button(1, false);
        // Started after the input is sent, so the box stays open for another 300 ms while those
        // events arrive.
        Closer->Enabled = true;
    });
    MessageBoxA(Form->Handle, "blocked", "Box", MB_OK);
    PlatformTesting::OnBoxShown(nullptr);
    ASSERT_TRUE(Shown);
    // Looks at presses and releases of the left button only; a pointer move in this range does not
    // fail the test.
    for (std::size_t I = During; I < Form->Received.size(); ++I) {
        const UINT Msg = Form->Received[I].Message.Msg;
        EXPECT_FALSE(Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONUP) << "input reached the blocked form";
    }
}

// A box that opens while the left button is held blocks the form, but the button's release
// still reaches it, so that the drag it started ends; a second press, made behind the box,
// does not.
TEST_F(Input, AReleaseBehindAModalBoxStillEndsTheDragTheFormStarted) {
    MoveTo(40, 40);
    Click(1, true, WM_LBUTTONDOWN);
    TTimer* Closer = BoxCloser();
    std::size_t During = 0;
    PlatformTesting::OnBoxShown([&](const PlatformTesting::TBoxRecord&) {
        During = Form->Received.size();
        // Lets go of the button pressed before the box opened, then makes a new right click. The
        // first belongs to the form's own drag, the second does not.
        XClient::Button(1, false);
        XClient::Button(3, true);
        XClient::Button(3, false);
        Closer->Enabled = true;
    });
    MessageBoxA(Form->Handle, "held", "Box", MB_OK);
    PlatformTesting::OnBoxShown(nullptr);
    // An index of 0 or more means found after the box opened; below, a negative one means that the
    // new press did not get through.
    EXPECT_GE(Form->IndexOf(WM_LBUTTONUP, During), 0) << "the held button's release was lost";
    EXPECT_LT(Form->IndexOf(WM_RBUTTONDOWN, During), 0) << "a press behind the box reached the form";
}

}  // namespace
