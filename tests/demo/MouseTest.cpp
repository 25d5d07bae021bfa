// The demo under the mouse, through real X input: it turns on its own from the start, a click
// stops it, a left drag turns the scene, a right drag pans it, the wheel zooms. Each frame's
// camera comes from the probe, the picture from the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DemoHarness.h"
#include "DemoTest.h"

namespace {

using namespace Demo;

int LitPixels(const TImage& Image) {
    int Count = 0;
    for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X) Count += !IsBlackish(Image.At(X, Y));
    return Count;
}

struct TPointF {
    double X = 0, Y = 0;
};
// The mean position of the lit pixels.
TPointF Centroid(const TImage& Image);

class MouseTest : public TDemoTest {
protected:
    void SetUp() override { StartDemo(); }
    // A frame with the committed camera: a key without a binding renders one.
    TCamera Redraw() {
        const unsigned long long Before = Program->Camera().Frames;
        const TCamera After = Demo::Redraw(*Program);
        EXPECT_GT(After.Frames, Before);
        return After;
    }
};

TEST_F(MouseTest, TurnsOnItsOwnUntilAClickStopsIt) {
    const TCamera A = Program->Camera();
    const TImage First = Program->CaptureOnce();
    Sleep(std::chrono::milliseconds(600));
    const TCamera B = Program->Camera();
    const TImage Second = Program->CaptureOnce();
    // Every frame is a tick of the free rotation: one degree about the vertical axis and a
    // tenth of one about the horizontal axis (speeds 10 and 1, interval 10 ms, no damping).
    const double Ticks = static_cast<double>(B.Frames - A.Frames);
    ASSERT_GT(Ticks, 5);
    EXPECT_NEAR(B.Phi - A.Phi, Ticks, 0.01 * Ticks);
    EXPECT_NEAR(B.Theta - A.Theta, Ticks / 10, 0.01 * Ticks);
    EXPECT_GT(Second.Difference(First), 1000) << "the picture turns";

    const TCamera Stopped = Stop(*Program);
    Sleep(std::chrono::milliseconds(700));
    const TCamera Later = Program->Camera();
    EXPECT_EQ(Later.Frames, Stopped.Frames) << "no frame after the click";
    EXPECT_EQ(Later.Phi, Stopped.Phi);
    const TImage Still = Program->Capture();
    Sleep(std::chrono::milliseconds(300));
    EXPECT_EQ(Program->CaptureOnce().Difference(Still), 0) << "the picture stands still";
}

TEST_F(MouseTest, LeftDragTurnsByAFifthOfADegreePerPixel) {
    const TCamera Start = Stop(*Program);
    const TImage Before = Program->Capture();
    Program->MoveTo(300, 200);
    Sleep(std::chrono::milliseconds(50));
    Program->Press(1);
    for (int I = 1; I <= 10; ++I) {
        Program->MoveTo(300 + 10 * I, 200 + 5 * I);
        Sleep(std::chrono::milliseconds(10));
    }
    const TCamera During = Program->WaitQuiet();
    EXPECT_NEAR(During.Phi - Start.Phi, 20, 1e-3);
    EXPECT_NEAR(During.Theta - Start.Theta, 10, 1e-3);
    EXPECT_EQ(During.X, Start.X);
    EXPECT_EQ(During.R, Start.R);
    EXPECT_GT(Program->Capture().Difference(Before), 1000) << "the picture turns with the drag";
    // The other button first, so that the release starts no free rotation.
    Program->Press(3);
    Program->Release(1);
    Program->Release(3);
    const TCamera After = Redraw();
    // Committed and wrapped into [0, 360): the same view.
    EXPECT_GE(After.Phi, 0);
    EXPECT_LT(After.Phi, 360);
    EXPECT_NEAR(AngleTo(After.Phi, During.Phi), 0, 1e-3);
    EXPECT_NEAR(AngleTo(After.Theta, During.Theta), 0, 1e-3);
    Sleep(std::chrono::milliseconds(300));
    EXPECT_EQ(Program->Camera().Frames, After.Frames) << "no free rotation after a release at rest";
}

TEST_F(MouseTest, RightDragPansWithThePointer) {
    const TCamera Start = Stop(*Program);
    const TImage Before = Program->Capture();
    Program->Drag(3, 300, 300, 450, 225);
    const TCamera During = Program->WaitQuiet();
    // 75 pixels to a scene unit; up on the screen is up in the scene.
    EXPECT_NEAR(During.X - Start.X, 2, 1e-5);
    EXPECT_NEAR(During.Y - Start.Y, 1, 1e-5);
    EXPECT_EQ(During.Phi, Start.Phi);
    const TImage After = Program->Capture();
    const TPointF From = Centroid(Before), To = Centroid(After);
    // Two units at the distance of 10 are about 260 pixels across an 870-pixel client area, one
    // unit about 130 pixels up; the centroid moves less, as parts of the scene leave the window.
    EXPECT_GT(To.X - From.X, 150) << "the scene moves right";
    EXPECT_LT(To.Y - From.Y, -30) << "and up";
    // The pan stays after the release.
    const TCamera Committed = Redraw();
    EXPECT_NEAR(Committed.X - Start.X, 2, 1e-5);
    EXPECT_NEAR(Committed.Y - Start.Y, 1, 1e-5);
}

TEST_F(MouseTest, WheelStepsMoveTheCameraByATenth) {
    Stop(*Program);
    const TImage Near = Program->Capture();
    EXPECT_EQ(Program->Camera().R, 10);
    Program->MoveTo(400, 250);
    Program->Wheel(true);
    EXPECT_FLOAT_EQ(static_cast<float>(Program->WaitQuiet().R), 11.0f);
    Program->Wheel(true);
    EXPECT_FLOAT_EQ(static_cast<float>(Program->WaitQuiet().R), static_cast<float>(11.0f * 1.1));
    const TImage Far = Program->Capture();
    EXPECT_LT(LitPixels(Far), LitPixels(Near) * 9 / 10) << "farther away the scene is smaller";
    Program->Wheel(false, 3);
    const float Expected =
        static_cast<float>(static_cast<float>(static_cast<float>(12.1f * 0.9) * 0.9) * 0.9);
    EXPECT_FLOAT_EQ(static_cast<float>(Program->WaitQuiet().R), Expected);
    EXPECT_GT(LitPixels(Program->Capture()), LitPixels(Near)) << "nearer the scene is larger";
}

TPointF Centroid(const TImage& Image) {
    double X = 0, Y = 0;
    long Count = 0;
    for (int Row = 0; Row < Image.Height; ++Row)
        for (int Col = 0; Col < Image.Width; ++Col)
            if (!IsBlackish(Image.At(Col, Row))) {
                X += Col;
                Y += Row;
                ++Count;
            }
    return Count ? TPointF{X / static_cast<double>(Count), Y / static_cast<double>(Count)} : TPointF{};
}

}  // namespace
