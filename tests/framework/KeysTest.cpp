// Keys on a TKadrant: F1's About box, the keys after the form's own key handler, and the system
// commands that track the maximised state.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KadrantFixture.h"

namespace {

using A = TKadrantTestAccess;

TEST_F(KadrantForm, F1ShowsTheAboutBox) {
    PressKey(VK_F1);
    const auto Boxes = PlatformTesting::RecordedBoxes();
    // ASSERT rather than EXPECT, because the lines below index Boxes[0] and a missing box has to
    // end the test here.
    ASSERT_EQ(Boxes.size(), 1u);
    const std::string Gl = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string Glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    // The expected text is built from the running driver's own strings, so it fits any machine; an
    // empty one would let a box without version numbers pass.
    ASSERT_FALSE(Gl.empty());
    ASSERT_FALSE(Glu.empty());
    EXPECT_EQ(Boxes[0].Text.str(), "Kadrant 1.1\n\nOpenGL, wersja " + Gl + "\nGLU, wersja " + Glu);
    EXPECT_EQ(Boxes[0].Caption.str(), "TKadrant");
    EXPECT_EQ(Boxes[0].Style, MB_ICONINFORMATION);
}

TEST_F(KadrantForm, KeysComeAfterTheFormsOwnKeyHandler) {
    std::vector<std::string> Order;
    Form->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        Order.push_back("key " + std::to_string(Key));
    };
    Form->OnClose = [&](TObject*, TCloseAction& Action) {
        Order.push_back("close");
        // caNone refuses the close that Escape asks for, so the form stays up for the F1 and X
        // presses.
        Action = caNone;
    };
    Form->OwnHelp = true;
    PressKey(VK_ESCAPE);
    PressKey(VK_F1);
    PressKey('X');
    EXPECT_EQ(Order, (std::vector<std::string>{"key 27", "close", "key 112", "key 88"}));
    EXPECT_EQ(Form->HelpCount, 1);
    // F1 reached the override, not the default box.
    EXPECT_TRUE(PlatformTesting::RecordedBoxes().empty());
    // A key the handler swallows does nothing here.
    Form->OnKeyDown = [](TObject*, WORD& Key, TShiftState) { Key = 0; };
    PressKey(VK_F1);
    // OnClose still records, so a count that stays at 4 also shows that the swallowed Escape asked
    // for no close.
    PressKey(VK_ESCAPE);
    EXPECT_EQ(Form->HelpCount, 1);
    EXPECT_EQ(Order.size(), 4u);
}

TEST_F(KadrantForm, SystemCommandsTrackTheMaximisedState) {
    struct {
        WPARAM Command;
        bool PelnyEkran;
    } const Cases[] = {{SC_MAXIMIZE, true},
                       {SC_RESTORE, false},
                       {SC_MAXIMIZE | 2, true},
                       {SC_MOVE, true},
                       {SC_RESTORE | 0xF, false}};
    // The rows share one form and build on each other: SC_MOVE expects true because the row before
    // it maximised. Windows uses the low four bits of the command internally, hence the rows with
    // 2 and 0xF added.
    for (const auto& P : Cases) {
        Send(WM_SYSCOMMAND, P.Command, 0);
        EXPECT_EQ(A::PelnyEkran(*Form), P.PelnyEkran) << std::hex << P.Command;
    }
}

}  // namespace
