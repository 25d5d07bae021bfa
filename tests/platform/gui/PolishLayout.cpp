// A test program linked with this runs on the Polish keyboard layout, set before the program's
// first connection to X, with AltGr as its right Alt. X's headers stay here: their names clash
// with the platform's.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace {

class PolishLayout : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(std::system("setxkbmap pl"), 0) << "setxkbmap pl";
        // The layout is in force: the third level (AltGr) of the A key gives "ą".
        Display* D = XOpenDisplay(nullptr);
        ASSERT_NE(D, nullptr);
        const KeyCode A = XKeysymToKeycode(D, XK_a);
        EXPECT_EQ(XkbKeycodeToKeysym(D, A, 0, 2), static_cast<KeySym>(XK_aogonek));
        EXPECT_NE(XKeysymToKeycode(D, XK_ISO_Level3_Shift), 0);
        XCloseDisplay(D);
    }
};

::testing::Environment* const Layout = ::testing::AddGlobalTestEnvironment(new PolishLayout);

}  // namespace
