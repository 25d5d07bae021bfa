// The demo with real X input on keys that a Win32 window gets as system keys (held with Alt,
// and F10), on AltGr letters of a layout that has AltGr (Polish: AltGr+A gives "ą"), and on
// drags with a side button held: none of them acts. The keys render their frames and leave the
// picture as it was, the window stays, unmaximised and without a box; the drags draw nothing
// and leave the camera alone. Alt+F4 closes the program with 0: the window manager's where
// there is one, the window's own default processing where there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DemoHarness.h"
#include "DemoTest.h"

namespace {

using namespace Demo;

class SystemKeys : public TDemoTest {
protected:
    void Start() {
        StartOnAStillPicture();
        if (HasFatalFailure()) return;
        Program->ClientGeometry(X, Y, Width, Height);
    }

    struct TCase {
        const char* Name;
        unsigned long KeySym;
        std::vector<unsigned long> Modifiers;
        // Every key press renders one frame through the form's key handler, a modifier's too;
        // AltGr goes down as two keys.
        unsigned long long Frames;
    };
    // Presses the key and checks that it changed nothing but rendered its frames.
    void ExpectNoEffect(const TCase& Case) {
        SCOPED_TRACE(Case.Name);
        const unsigned long long Before = Program->WaitQuiet(std::chrono::milliseconds(150)).Frames;
        Program->Key(Case.KeySym, Case.Modifiers);
        EXPECT_TRUE(Program->WaitFrames(Before + Case.Frames)) << "frames rendered";
        const TCamera After = Program->WaitQuiet(std::chrono::milliseconds(300));
        EXPECT_EQ(After.Frames, Before + Case.Frames) << "frames rendered";
        ASSERT_TRUE(Program->Running()) << "the window stays";
        int X2 = 0, Y2 = 0, W2 = 0, H2 = 0;
        Program->ClientGeometry(X2, Y2, W2, H2);
        EXPECT_EQ(W2, Width) << "not maximised";
        EXPECT_EQ(H2, Height) << "not maximised";
        EXPECT_EQ(X2, X);
        EXPECT_EQ(Y2, Y);
        EXPECT_TRUE(Program->OtherWindows().empty()) << "no box";
        EXPECT_TRUE(Program->Boxes().empty()) << "no box";
        EXPECT_EQ(Program->Capture().Difference(Baseline), 0) << "the picture is unchanged";
    }
    void CloseWithAltF4() {
        Program->Focus();
        Program->Key(XK_F4, {XK_Alt_L});
        EXPECT_EQ(Program->WaitExit(), 0) << "Alt+F4 closes the program";
        EXPECT_TRUE(Program->Boxes().empty());
    }

    int X = 0, Y = 0, Width = 0, Height = 0;
};

// Alt+Escape is the window manager's own (openbox lowers the window with it): it is pressed
// only where there is none.
TEST_F(SystemKeys, WithoutAWindowManagerAltKeysAndF10DoNothing) {
    Start();
    const std::vector<TCase> Cases = {
        {"Alt+Return", XK_Return, {XK_Alt_L}, 2}, {"Alt+F1", XK_F1, {XK_Alt_L}, 2},
        {"Alt+Escape", XK_Escape, {XK_Alt_L}, 2}, {"F10", XK_F10, {}, 1},
        {"Shift+F10", XK_F10, {XK_Shift_L}, 2},   {"Alt+Shift+Return", XK_Return, {XK_Alt_L, XK_Shift_L}, 3},
    };
    for (const TCase& Case : Cases) ExpectNoEffect(Case);
    CloseWithAltF4();
}

TEST_F(SystemKeys, UnderAWindowManagerAltKeysAndF10DoNothingAndAltF4Closes) {
    Start();
    const std::vector<TCase> Cases = {
        {"Alt+Return", XK_Return, {XK_Alt_L}, 2},
        {"Alt+F1", XK_F1, {XK_Alt_L}, 2},
        {"F10", XK_F10, {}, 1},
    };
    for (const TCase& Case : Cases) ExpectNoEffect(Case);
    CloseWithAltF4();
}

// The layout is set before the program starts and put back afterwards.
struct TLayout {
    explicit TLayout(const char* Name) { Set(Name); }
    ~TLayout() { Set("us"); }
    static void Set(const char* Name) {
        EXPECT_EQ(std::system((std::string("setxkbmap ") + Name).c_str()), 0) << "setxkbmap " << Name;
    }
};

TEST_F(SystemKeys, WithoutAWindowManagerAltGrLettersDoNothing) {
    const TLayout Polish("pl");
    Start();
    // Each letter toggles something visible when pressed alone (the first case shows it).
    const TCase Alone{"n alone: the room box", XK_n, {}, 1};
    {
        const unsigned long long Before = Program->WaitQuiet(std::chrono::milliseconds(150)).Frames;
        Program->Key(Alone.KeySym);
        ASSERT_TRUE(Program->WaitFrames(Before + 1));
        Program->WaitQuiet(std::chrono::milliseconds(300));
        EXPECT_GT(Program->Capture().Difference(Baseline), 100) << Alone.Name;
        Program->Key(Alone.KeySym);
        ASSERT_TRUE(Program->WaitFrames(Before + 2));
        Program->WaitQuiet(std::chrono::milliseconds(300));
        ASSERT_EQ(Program->Capture().Difference(Baseline), 0) << Alone.Name;
    }
    const std::vector<TCase> Cases = {
        {"AltGr+n (ń)", XK_n, {XK_ISO_Level3_Shift}, 3}, {"AltGr+a (ą)", XK_a, {XK_ISO_Level3_Shift}, 3},
        {"AltGr+t", XK_t, {XK_ISO_Level3_Shift}, 3},     {"AltGr+m", XK_m, {XK_ISO_Level3_Shift}, 3},
        {"AltGr+4", XK_4, {XK_ISO_Level3_Shift}, 3},     {"AltGr+1", XK_1, {XK_ISO_Level3_Shift}, 3},
    };
    for (const TCase& Case : Cases) ExpectNoEffect(Case);
}

TEST_F(SystemKeys, WithoutAWindowManagerDragsWithASideButtonHeldDoNothing) {
    Start();
    struct TDrag {
        const char* Name;
        unsigned Held;    // X button: 8 and 9 are the side buttons
        unsigned Button;  // dragged with
    };
    const std::vector<TDrag> Cases = {
        {"left drag with side button 1", 8, 1},  {"left drag with side button 2", 9, 1},
        {"right drag with side button 1", 8, 3}, {"right drag with side button 2", 9, 3},
        {"side button 1 alone", 0, 8},           {"side button 2 alone", 0, 9},
    };
    const TCamera Before = Program->WaitQuiet(std::chrono::milliseconds(150));
    for (const TDrag& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.Held) {
            Program->MoveTo(Width / 2, Height / 2);
            Program->Press(Case.Held);
        }
        Program->Drag(Case.Button, Width / 2, Height / 2, Width / 2 + 120, Height / 2 + 60);
        if (Case.Held) Program->Release(Case.Held);
        const TCamera After = Program->WaitQuiet(std::chrono::milliseconds(300));
        EXPECT_EQ(After.Frames, Before.Frames) << "nothing drawn";
        EXPECT_EQ(After.Phi, Before.Phi);
        EXPECT_EQ(After.Theta, Before.Theta);
        EXPECT_EQ(After.X, Before.X);
        EXPECT_EQ(After.Y, Before.Y);
        EXPECT_EQ(Program->Capture().Difference(Baseline), 0) << "the picture is unchanged";
    }
    // The same drags without a side button turn and pan the scene.
    Program->Drag(1, Width / 2, Height / 2, Width / 2 + 120, Height / 2 + 60);
    const TCamera Turned = Program->WaitQuiet(std::chrono::milliseconds(300));
    EXPECT_GT(Turned.Frames, Before.Frames);
    EXPECT_NEAR(AngleTo(Before.Phi, Turned.Phi), 120 / 5.0, 0.5);
    Program->Drag(3, Width / 2, Height / 2, Width / 2 + 120, Height / 2 + 60);
    const TCamera Panned = Program->WaitQuiet(std::chrono::milliseconds(300));
    EXPECT_NEAR(Panned.X - Turned.X, 120 / 75.0, 0.05);
}

}  // namespace
