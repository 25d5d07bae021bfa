// The demo under a window manager (openbox): the window's outer frame stands at (193, 169)
// with a size of 870 x 500, its caption is the final one, and the turning scene, Esc and the
// exit code behave as without one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DemoHarness.h"

namespace {

using namespace Demo;

// The sizes of the images in the window's _NET_WM_ICON, and how many colours the first has.
bool IconSizes(XClient::TConnection& X, Window W, std::vector<std::pair<long, long>>& Sizes,
               std::size_t& Colours) {
    const std::vector<long> Values = X.Cardinals(W, "_NET_WM_ICON", 1 << 20);
    const std::size_t Count = Values.size();
    std::set<long> Seen;
    for (std::size_t I = 0; I + 2 <= Count;) {
        const long Width = Values[I], Height = Values[I + 1];
        if (Width <= 0 || Height <= 0 || I + 2 + static_cast<std::size_t>(Width * Height) > Count) break;
        if (Sizes.empty())
            for (long P = 0; P < Width * Height; ++P)
                Seen.insert(Values[I + 2 + static_cast<std::size_t>(P)] & 0xFFFFFFFF);
        Sizes.emplace_back(Width, Height);
        I += 2 + static_cast<std::size_t>(Width * Height);
    }
    Colours = Seen.size();
    return !Sizes.empty();
}

TEST(WindowManagerTest, TheWindowShowsTheProgramsOwnIcon) {
    TDemo Program;
    const Window Main = Program.WaitMainWindow();
    ASSERT_NE(Main, 0u) << Program.Log();
    std::vector<std::pair<long, long>> Sizes;
    std::size_t Colours = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            Sizes.clear();
            return IconSizes(Program.X(), Main, Sizes, Colours);
        },
        std::chrono::seconds(30)))
        << "the window has no icon";
    // One 32 x 32 image of at most 16 colours (Qt's own default icon is larger and many-coloured).
    ASSERT_EQ(Sizes.size(), 1u);
    EXPECT_EQ(Sizes[0], std::make_pair(32L, 32L));
    EXPECT_LE(Colours, 16u);
    EXPECT_GE(Colours, 4u);
}

TEST(WindowManagerTest, TheOuterFrameStandsWhereTheFormSaysWithTheFinalCaption) {
    TDemo Program;
    const Window Main = Program.WaitMainWindow();
    ASSERT_NE(Main, 0u) << Program.Log();
    int Extents[4] = {};  // left, right, top, bottom
    // The window manager frames the window after it is mapped.
    ASSERT_TRUE(WaitFor(
        [&] {
            return Program.X().FrameExtents(Main, Extents[0], Extents[1], Extents[2], Extents[3]) &&
                   Extents[2] > 0;
        },
        std::chrono::seconds(30)))
        << "no frame extents";
    int X = 0, Y = 0, W = 0, H = 0;
    // Once framed, the platform fits the client into the form's outer rectangle.
    EXPECT_TRUE(WaitFor(
        [&] {
            Program.ClientGeometry(X, Y, W, H);
            return X - Extents[0] == 193 && Y - Extents[2] == 169 && W + Extents[0] + Extents[1] == 870 &&
                   H + Extents[2] + Extents[3] == 500;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(X - Extents[0], 193);
    EXPECT_EQ(Y - Extents[2], 169);
    EXPECT_EQ(W + Extents[0] + Extents[1], 870);
    EXPECT_EQ(H + Extents[2] + Extents[3], 500);

    const std::optional<std::string> Version = VersionInCaption(Program.WindowName(Main));
    EXPECT_TRUE(Version) << Program.WindowName(Main);
    EXPECT_TRUE(Program.Boxes().empty());

    // Turning on its own here too, and ended by Esc with 0.
    const unsigned long long Frames = Program.Camera().Frames;
    EXPECT_TRUE(Program.WaitFrames(Frames + 10));
    Program.Focus();
    Program.Key(XK_Escape);
    EXPECT_EQ(Program.WaitExit(), 0);
}

}  // namespace
