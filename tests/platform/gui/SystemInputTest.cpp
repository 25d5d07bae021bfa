// Real X input through XTest, on a Polish keyboard layout (PolishLayout.cpp; the right Alt is
// AltGr there): keys held with Alt and F10 come as system keys, AltGr as Ctrl+Alt, Alt+F4
// without a window manager asks the form to close, and the side buttons (X buttons 8 and 9)
// are in the key state of the mouse messages.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "ProbeForm.h"
#include "platform/PlatformTesting.h"

namespace {

// Input goes in through XClient and comes back as entries in Form->Received. Each check notes the
// length of the log before it sends anything and looks only at entries from there on, so earlier
// input can't satisfy it.
class SystemInput : public TShownProbeTest {
protected:
    // A close request is then counted in Closes without hiding the form, which the rest of the
    // test still needs.
    void BeforeShow() override { Form->CloseAction = caNone; }
    void SetUp() override {
        TShownProbeTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the code below would go on with W still 0.
        if (HasFatalFailure()) return;
        XClient::Focus(W);
        // Gives the messages caused by the focus change time to arrive, so that the clear below
        // removes them. Only Received is emptied; Keys and Closes keep what they have.
        PlatformTesting::ProcessMessagesFor(50);
        Form->Received.clear();
    }

    // From must be taken before the input is sent, or a message that came early would be missed.
    // False after three seconds without a match.
    bool Await(UINT Msg, std::size_t From) {
        return PlatformTesting::ProcessMessagesUntil([&] { return Form->IndexOf(Msg, From) >= 0; }, 3000);
    }
    // Takes the four key messages alone, so characters, focus changes and paints in between don't
    // disturb the counts.
    std::vector<TMessage> KeyMessagesFrom(std::size_t From) const {
        std::vector<TMessage> Result;
        for (std::size_t I = From; I < Form->Received.size(); ++I) {
            const UINT Msg = Form->Received[I].Message.Msg;
            if (Msg == WM_KEYDOWN || Msg == WM_KEYUP || Msg == WM_SYSKEYDOWN || Msg == WM_SYSKEYUP)
                Result.push_back(Form->Received[I].Message);
        }
        return Result;
    }
};

TEST_F(SystemInput, KeysHeldWithAltAndF10AreSystemKeysAndAltGrIsCtrlAlt) {
    struct TPress {
        UINT Msg;
        WORD Key;
    };
    struct TCase {
        const char* What;
        std::vector<unsigned long> Held;  // pressed in order before the key, released after it
        unsigned long Key;
        // The presses as the window procedure gets them, the held keys' first.
        std::vector<TPress> Presses;
        bool Ctrl, Alt;  // in the shift state of the key's own OnKeyDown
    };
    const std::vector<TCase> Cases = {
        {"a", {}, XK_a, {{WM_KEYDOWN, 'A'}}, false, false},
        {"Alt+Return",
         {XK_Alt_L},
         XK_Return,
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_RETURN}},
         false,
         true},
        {"Alt+F1", {XK_Alt_L}, XK_F1, {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_F1}}, false, true},
        {"Alt+Escape",
         {XK_Alt_L},
         XK_Escape,
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_ESCAPE}},
         false,
         true},
        {"Alt+t", {XK_Alt_L}, XK_t, {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'T'}}, false, true},
        {"F10", {}, XK_F10, {{WM_SYSKEYDOWN, VK_F10}}, false, false},
        {"Ctrl+Alt+a",
         {XK_Control_L, XK_Alt_L},
         XK_a,
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, 'A'}},
         true,
         true},
        // AltGr+a gives "ą" on this layout; the right Alt is AltGr.
        {"AltGr+a",
         {XK_ISO_Level3_Shift},
         XK_a,
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, 'A'}},
         true,
         true},
        {"AltGr+n",
         {XK_ISO_Level3_Shift},
         XK_n,
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, 'N'}},
         true,
         true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // The cases share one form and its logs are not cleared between them, so each case starts
        // at the current ends.
        const std::size_t From = Form->Received.size();
        const std::size_t KeysFrom = Form->Keys.size();
        for (unsigned long H : Case.Held) XClient::Key(H, true);
        XClient::Key(Case.Key, true);
        XClient::Key(Case.Key, false);
        // Released in reverse, so the key itself goes up while its modifiers are still down, and
        // the first one pressed is the last one up.
        for (auto H = Case.Held.rbegin(); H != Case.Held.rend(); ++H) XClient::Key(*H, false);
        // Everything has come once the last key's release has.
        const std::size_t Releases = Case.Presses.size();
        // Counts messages, not physical keys. AltGr+a holds one key but lists three presses (Ctrl,
        // Alt, A), so three releases are awaited: one for A and two for the single AltGr key.
        ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil(
            [&] {
                std::size_t Ups = 0;
                for (const TMessage& M : KeyMessagesFrom(From))
                    Ups += M.Msg == WM_KEYUP || M.Msg == WM_SYSKEYUP;
                return Ups >= Releases;
            },
            3000));
        std::vector<TMessage> Downs;
        for (const TMessage& M : KeyMessagesFrom(From))
            if (M.Msg == WM_KEYDOWN || M.Msg == WM_SYSKEYDOWN) Downs.push_back(M);
        // Equal sizes are required before the loop, which indexes both lists with the same I.
        ASSERT_EQ(Downs.size(), Case.Presses.size());
        for (std::size_t I = 0; I < Downs.size(); ++I) {
            EXPECT_EQ(Downs[I].Msg, Case.Presses[I].Msg) << I;
            EXPECT_EQ(Downs[I].WParam, Case.Presses[I].Key) << I;
        }
        ASSERT_EQ(Form->Keys.size(), KeysFrom + Case.Presses.size()) << "OnKeyDown for every press";
        // Held keys go down first, so the last entry belongs to the case's own key and its shift
        // state includes all the held modifiers.
        const TShiftState Shift = Form->Keys.back().second;
        EXPECT_EQ(Shift.Contains(ssCtrl), Case.Ctrl);
        EXPECT_EQ(Shift.Contains(ssAlt), Case.Alt);
        EXPECT_FALSE(Shift.Contains(ssShift));
    }
    // None of the cases is Alt+F4, so the system keys among them must not have asked the form to
    // close.
    EXPECT_EQ(Form->Closes, 0);
}

TEST_F(SystemInput, AltF4WithoutAWindowManagerAsksTheFormToClose) {
    const std::size_t From = Form->Received.size();
    XClient::Key(XK_Alt_L, true);
    XClient::Key(XK_F4, true);
    XClient::Key(XK_F4, false);
    XClient::Key(XK_Alt_L, false);
    ASSERT_TRUE(Await(WM_SYSCOMMAND, From));
    EXPECT_EQ(Form->Of(WM_SYSCOMMAND).back().WParam, SC_CLOSE);
    // Pressing and releasing both keys makes one request, and only that one.
    EXPECT_EQ(Form->Closes, 1);
}

TEST_F(SystemInput, SideButtonsAreInTheKeyStateOfMouseMessages) {
    auto MoveTo = [&](int X, int Y) {
        // Taken before the pointer moves, so Await can't be satisfied by the previous move.
        const std::size_t From = Form->Received.size();
        XClient::MovePointer(OriginX + X, OriginY + Y);
        EXPECT_TRUE(Await(WM_MOUSEMOVE, From));
        return Form->Of(WM_MOUSEMOVE).back().WParam;
    };
    // Returns the WParam of the newest message with that code. For the side buttons its low word
    // is the key state and its high word tells which of the two changed.
    auto Button = [&](unsigned Number, bool Down, UINT Msg) {
        const std::size_t From = Form->Received.size();
        XClient::Button(Number, Down);
        EXPECT_TRUE(Await(Msg, From)) << "button " << Number;
        return Form->Of(Msg).back().WParam;
    };
    // Puts the pointer inside the client area first, so the button presses that follow land on the
    // form.
    MoveTo(100, 100);
    // X buttons 8 and 9 are the side buttons, back and forward.
    EXPECT_EQ(Button(8, true, WM_XBUTTONDOWN), MAKEWPARAM(MK_XBUTTON1, XBUTTON1));
    // Each move goes to a new point, since a pointer that stays where it is would give no message
    // to wait for.
    EXPECT_EQ(MoveTo(110, 105), MK_XBUTTON1);
    EXPECT_EQ(Button(1, true, WM_LBUTTONDOWN), MK_LBUTTON | MK_XBUTTON1);
    EXPECT_EQ(MoveTo(140, 120), MK_LBUTTON | MK_XBUTTON1);
    // The state is the one after the event: the released left button is gone from it and the side
    // button, still held, remains.
    EXPECT_EQ(Button(1, false, WM_LBUTTONUP), MK_XBUTTON1);
    // The low word is 0 because nothing is held any more, while the high word still names the
    // button that went up.
    EXPECT_EQ(Button(8, false, WM_XBUTTONUP), MAKEWPARAM(0, XBUTTON1));
    EXPECT_EQ(MoveTo(150, 125), 0u);

    // The same sequence with the other side button and the right button, so that a mix-up of the
    // two pairs of flags would show.
    EXPECT_EQ(Button(9, true, WM_XBUTTONDOWN), MAKEWPARAM(MK_XBUTTON2, XBUTTON2));
    EXPECT_EQ(Button(3, true, WM_RBUTTONDOWN), MK_RBUTTON | MK_XBUTTON2);
    EXPECT_EQ(MoveTo(170, 140), MK_RBUTTON | MK_XBUTTON2);
    EXPECT_EQ(Button(3, false, WM_RBUTTONUP), MK_XBUTTON2);
    EXPECT_EQ(Button(9, false, WM_XBUTTONUP), MAKEWPARAM(0, XBUTTON2));
    EXPECT_EQ(MoveTo(180, 145), 0u);
}

}  // namespace
