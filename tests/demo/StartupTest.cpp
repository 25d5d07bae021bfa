// The demo's start: with its three textures it opens without a box, with its final caption from
// the moment the window is first shown, at (193, 169) with a size of 870 x 500; without them it
// shows the three missing-texture boxes, in order, before the form opens, and then a white cube.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DemoHarness.h"
#include "Scene.h"

namespace {

using namespace Demo;

// Works the event queue by hand rather than calling WaitMainWindow first, so that the caption can
// be read as soon as the window's MapNotify comes off the queue and later changes are seen too.
TEST(StartupTest, OpensWithoutABoxAndWithItsCaptionFromTheFirstShow) {
    TDemo Program;
    Display* D = Program.Dpy();
    const Atom NetWmName = XInternAtom(D, "_NET_WM_NAME", False);
    Window Mapped = 0;
    std::string NameWhenMapped;
    std::vector<std::string> ChangesAfterMap;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Starts at the 30-second deadline and is moved once, to 1.5 seconds after the form is seen
    // mapped, so the loop outlives the show but does not run the full wait.
    auto StopAt = Deadline;
    while (std::chrono::steady_clock::now() < StopAt && Program.Running()) {
        while (XPending(D)) {
            XEvent E;
            XNextEvent(D, &E);
            if (E.type == CreateNotify) {
                // X delivers PropertyNotify only to clients that selected it on that window.
                // Selecting at creation, before it is known which window is the form, leaves no
                // gap between the show and the watch.
                XSelectInput(D, E.xcreatewindow.window, PropertyChangeMask);
            } else if (E.type == MapNotify && !Mapped) {
                const std::string Name = Program.WindowName(E.xmap.window);
                // "Form1" is accepted as well, so a form shown before its caption is set is
                // recorded under that name instead of being passed over.
                if (Name.rfind("Kadrant", 0) == 0 || Name == "Form1") {
                    Mapped = E.xmap.window;
                    NameWhenMapped = Name;
                    // Watch a while longer for a caption written after the show.
                    StopAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
                }
            } else if (E.type == PropertyNotify && Mapped && E.xproperty.window == Mapped &&
                       (E.xproperty.atom == NetWmName || E.xproperty.atom == XA_WM_NAME)) {
                ChangesAfterMap.push_back(Program.WindowName(Mapped));
            }
        }
        Sleep(std::chrono::milliseconds(5));
    }
    ASSERT_NE(Mapped, 0u) << "no window shown; " << Program.Log();
    const std::optional<std::string> Version = VersionInCaption(NameWhenMapped);
    ASSERT_TRUE(Version) << "caption when first shown: " << NameWhenMapped;
    EXPECT_FALSE(Version->empty());
    // front() on an empty vector would be undefined, but gtest evaluates the streamed message only
    // when the expectation fails, and then the vector has an element. The check on Boxes() below
    // relies on the same.
    EXPECT_TRUE(ChangesAfterMap.empty()) << "caption changed after the show to " << ChangesAfterMap.front();
    EXPECT_EQ(Program.WindowName(Program.WaitMainWindow()), NameWhenMapped);
    EXPECT_TRUE(Program.Boxes().empty()) << Program.Boxes().front();

    // Without a window manager the window is its client area: at the form's place and size.
    int X = 0, Y = 0, W = 0, H = 0;
    Program.ClientGeometry(X, Y, W, H);
    EXPECT_EQ(X, 193);
    EXPECT_EQ(Y, 169);
    EXPECT_EQ(W, 870);
    EXPECT_EQ(H, 500);

    ASSERT_TRUE(Program.WaitFrames(20)) << "the scene turns";
    Program.Focus();
    Program.Key(XK_Escape);
    EXPECT_EQ(Program.WaitExit(), 0);
    EXPECT_TRUE(Program.Boxes().empty());
}

TEST(StartupTest, WithoutItsTexturesItShowsThreeBoxesBeforeTheFormAndThenAWhiteCube) {
    // An empty working directory leaves no textures to find; the rmdir at the end depends on it
    // still being empty.
    const std::string Empty = TemporaryFolder();
    TOptions Options;
    Options.WorkDir = Empty;
    TDemo Program(Options);
    for (int K = 1; K <= 3; ++K) {
        SCOPED_TRACE("box " + std::to_string(K));
        // Boxes() keeps the entries of boxes already closed, so round K waits for K entries. The
        // exact count that follows catches a further box opened before this one was answered.
        ASSERT_TRUE(WaitFor([&] { return Program.Boxes().size() >= static_cast<std::size_t>(K); },
                            std::chrono::seconds(30)))
            << Program.Log();
        const std::vector<std::string> Boxes = Program.Boxes();
        ASSERT_EQ(Boxes.size(), static_cast<std::size_t>(K)) << "one box at a time";
        const std::string Line = Boxes.back();
        const std::string Expected = "\t0\tBrak pliku tekstury tekstura" + std::to_string(K) + ".bmp";
        // Guards the subtraction below: with a shorter line it would wrap around and substr would
        // throw.
        ASSERT_GE(Line.size(), Expected.size());
        EXPECT_EQ(Line.substr(Line.size() - Expected.size()), Expected) << Line;
        // The box is on the screen and the form is not yet.
        std::vector<Window> Others;
        // The box's entry can be there before its window is, hence a second wait. The predicate
        // also fills Others, which is used after it returns.
        ASSERT_TRUE(
            WaitFor([&] { return !(Others = Program.OtherWindows()).empty(); }, std::chrono::seconds(30)));
        EXPECT_EQ(Program.FindMainWindow(), 0u) << "the form opened before the box was closed";
        if (std::getenv("KADRANT_TEST_VERBOSE"))
            for (Window W : Others)
                std::fprintf(stderr, "box window 0x%lx '%s'\n", W, Program.WindowName(W).c_str());
        // Return presses the box's OK button once the box has the keyboard.
        const Window Box = Others.front();
        // Looks for this very window rather than for an empty list, since the next box may open as
        // soon as this one closes.
        const auto Gone = [&] {
            const std::vector<Window> Now = Program.OtherWindows();
            return std::find(Now.begin(), Now.end(), Box) == Now.end();
        };
        bool Closed = false;
        for (int Attempt = 0; Attempt < 10 && !Closed; ++Attempt) {
            Program.X().Focus(Box);
            Sleep(std::chrono::milliseconds(200));
            // Checked before pressing again, because a second Return could reach the next box and
            // close it unexamined. The first attempt has sent nothing yet, so it skips the check.
            if (Attempt > 0 && Gone()) {
                Closed = true;  // the last Return took a while
                break;
            }
            Program.Key(XK_Return);
            Closed = WaitFor(Gone, std::chrono::seconds(1));
        }
        ASSERT_TRUE(Closed) << "Return did not close the box";
    }
    ASSERT_NE(Program.WaitMainWindow(), 0u) << Program.Log();
    EXPECT_EQ(Program.Boxes().size(), 3u);

    // The free rotation has to end first, or the camera would move on between TurnTo and the
    // capture and the projected points would miss their faces.
    Stop(Program);
    const TCamera C = TurnTo(Program, 35, 30);
    const TImage Picture = Program.Capture();
    const TView View(C, Picture.Width, Picture.Height);
    int Green = 0, Magenta = 0;
    for (int Y = 0; Y < Picture.Height; ++Y)
        for (int X = 0; X < Picture.Width; ++X) {
            Green += IsGreen(Picture.At(X, Y));
            Magenta += IsMagenta(Picture.At(X, Y));
        }
    EXPECT_EQ(Green, 0) << "no texture marks";
    EXPECT_EQ(Magenta, 0) << "no texture marks";
    int Faces = 0;
    for (const TFace& Face : SideFaces()) {
        // At phi 35, theta 30, distance 10 and no pan, "z = +h" scores about 0.71 and "x = -h"
        // about 0.56; the other two face away with negative values. That gives the two faces
        // required below.
        if (View.Facing(Face.Centre(), Face.Normal) < 0.35) continue;
        for (double S : {0.25, 0.5, 0.75}) {
            for (double T : {0.25, 0.5, 0.75}) {
                const auto P = View.Project(Face.At(S, T));
                ASSERT_TRUE(P);
                const TRgb Pixel = Picture.At(static_cast<int>(P->X), static_cast<int>(P->Y));
                SCOPED_TRACE(std::string(Face.Name) + " s " + std::to_string(S) + " t " + std::to_string(T));
                // Above 60 tells the face from the black background, and near-equal channels rule
                // out any colour from a texture.
                EXPECT_GT(Pixel.R, 60) << "lit";
                EXPECT_LE(std::abs(Pixel.R - Pixel.G), 3) << "grey";
                EXPECT_LE(std::abs(Pixel.G - Pixel.B), 3) << "grey";
            }
        }
        ++Faces;
    }
    EXPECT_GE(Faces, 2);

    Program.Focus();
    Program.Key(XK_Escape);
    EXPECT_EQ(Program.WaitExit(), 0);
    // rmdir refuses a folder that has anything in it, so status 0 proves the claim and cleans up
    // as well. It runs after the exit, when no more writing can happen.
    EXPECT_EQ(std::system(("rmdir '" + Empty + "'").c_str()), 0) << "the demo wrote nothing";
}

TEST(StartupTest, WithoutARenderingContextItStillOpensWithNoVersionInItsCaption) {
    TOptions Options;
    Options.AutoBoxes = true;
    Options.Probe = false;
    Options.Environment = {"KADRANT_TEST_FAIL=wglCreateContext"};
    TDemo Program(Options);
    const Window Main = Program.WaitMainWindow();
    ASSERT_NE(Main, 0u) << Program.Log();
    // Compared whole, so any text between "OpenGL " and the comma, where a version would stand,
    // fails the test.
    EXPECT_EQ(Program.WindowName(Main), "Kadrant, OpenGL ,   F1 - Pomoc");
    bool Reported = false;
    for (const std::string& Box : Program.Boxes()) {
        EXPECT_EQ(Box.find("Brak pliku tekstury"), std::string::npos)
            << "the textures are still read: " << Box;
        // Accumulates over the boxes: one report of the context failure is enough, and other boxes
        // may appear beside it, except those about textures.
        Reported =
            Reported || Box.find("Nie udało się pobrać uchwytu kontekstu grafiki") != std::string::npos;
    }
    EXPECT_TRUE(Reported);
    Program.Focus();
    Program.Key(XK_Escape);
    EXPECT_EQ(Program.WaitExit(), 0);
}

}  // namespace
