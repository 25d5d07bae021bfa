// The mouse camera: drags that turn and pan, the releases that commit them, the wheel's steps and
// the distance's bounds, and the camera read-out in the caption.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KadrantFixture.h"

namespace {

using A = TKadrantTestAccess;

TEST_F(KadrantForm, WithoutMouseControlTheMouseChangesNothing) {
    Form->ObslugaMyszy = false;
    Form->OwnHelp = true;
    UINT const Messages[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONDOWN,
                             WM_MOUSEMOVE,   WM_RBUTTONUP, WM_MOUSEWHEEL};
    // Rotation runs before the first message, so a press that got through would show as a stopped
    // timer.
    Form->UruchomSwobodneObroty(10, 0, 0);
    for (UINT Msg : Messages) {
        // The wheel's delta travels in the high word of WPARAM; the other messages carry the left
        // button's state there.
        const WPARAM Buttons = Msg == WM_MOUSEWHEEL ? MAKEWPARAM(0, 120) : MK_LBUTTON;
        Send(Msg, Buttons, MAKELPARAM(150, 60));
    }
    Send(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(30, 30));
    EXPECT_EQ(Form->FrameCount, 0);
    EXPECT_EQ(A::KameraR(*Form), 10.0f);
    EXPECT_EQ(A::KameraDPhi(*Form), 0.0f);
    EXPECT_EQ(A::KameraDX(*Form), 0.0f);
    EXPECT_EQ(A::MyszX(*Form), 0);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 10.0f);
    EXPECT_TRUE(Timer().Enabled);  // the press did not stop it
    // The paint and F1 still work, so the flag turns off the mouse alone, and the zero frame count
    // above was not a dead counter.
    Send(WM_PAINT);
    EXPECT_EQ(Form->FrameCount, 1);
    PressKey(VK_F1);
    EXPECT_EQ(Form->HelpCount, 1);
}

// One drag from an anchor (X0, Y0) to (X, Y) with the state it leaves: turn in degrees, pan,
// rotation speeds and frames drawn by the move.
struct TMotion {
    const char* Name;
    WPARAM Buttons;
    int X0, Y0, X, Y;
    float DPhi, DTheta, DX, DY, SzybkoscPhi, SzybkoscTheta;
    int Frames;
};

TEST_F(KadrantForm, DragSignsScalesAndTheButtonStatesThatCount) {
    // Five pixels turn one degree and 75 pixels pan one unit, with Y reversed for the pan: 10
    // right and 15 up give 2 and -3 degrees, while 75 right and 150 down give 1 and -2. The speeds
    // are the plain pixel differences, 10 and -15. In the unwrapped row 65535 stands for -1, which
    // is 11 pixels left of the anchor at 10.
    const TMotion Motions[] = {
        {"left, right and up", MK_LBUTTON, 100, 100, 110, 85, 2, -3, 0, 0, 10, -15, 1},
        {"left, fractions of a degree", MK_LBUTTON, 100, 100, 107, 101, 1.4f, 0.2f, 0, 0, 7, 1, 1},
        {"right, right and down", MK_RBUTTON, 100, 100, 175, 250, 0, 0, 1, -2, 0, 0, 1},
        {"right, one pixel", MK_RBUTTON, 100, 100, 101, 99, 0, 0, float(1 / 75.0), float(1 / 75.0), 0, 0, 1},
        {"left, unwrapped 65535 and 65534", MK_LBUTTON, 10, 10, 65535, 65534, float(-11 / 5.0),
         float(-12 / 5.0), 0, 0, -11, -12, 1},
        {"left with shift", MK_LBUTTON | MK_SHIFT, 100, 100, 110, 85, 0, 0, 0, 0, 0, 0, 0},
        {"left with ctrl", MK_LBUTTON | MK_CONTROL, 100, 100, 110, 85, 0, 0, 0, 0, 0, 0, 0},
        {"right with shift", MK_RBUTTON | MK_SHIFT, 100, 100, 110, 85, 0, 0, 0, 0, 0, 0, 0},
        {"both buttons", MK_LBUTTON | MK_RBUTTON, 100, 100, 110, 85, 0, 0, 0, 0, 0, 0, 0},
        {"middle button", MK_MBUTTON, 100, 100, 110, 85, 0, 0, 0, 0, 0, 0, 0},
        {"no button", 0, 100, 100, 110, 85, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const TMotion& R : Motions) {
        // Rows without a right button of their own, and the one with both buttons, start from a
        // left press, so what is refused there is the button state of the move.
        Press(R.Buttons != MK_RBUTTON && R.Buttons != (MK_RBUTTON | MK_SHIFT), R.X0, R.Y0);
        Form->FrameCount = 0;
        Move(R.Buttons, R.X, R.Y);
        EXPECT_EQ(A::KameraDPhi(*Form), R.DPhi) << R.Name;
        EXPECT_EQ(A::KameraDTheta(*Form), R.DTheta) << R.Name;
        EXPECT_EQ(A::KameraDX(*Form), R.DX) << R.Name;
        EXPECT_EQ(A::KameraDY(*Form), R.DY) << R.Name;
        // The loop does not reset the speeds. The zeros expected right after the unwrapped row
        // therefore also show that its -11 and -12 do not linger.
        EXPECT_EQ(A::SzybkoscPhi(*Form), R.SzybkoscPhi) << R.Name;
        EXPECT_EQ(A::SzybkoscTheta(*Form), R.SzybkoscTheta) << R.Name;
        EXPECT_EQ(Form->FrameCount, R.Frames) << R.Name;
        // A move leaves the committed angle alone; the turn stays in the difference until a
        // release adds it.
        EXPECT_EQ(A::KameraPhi(*Form), 0.0f) << R.Name;
        // No release follows, so the differences are cleared by hand; otherwise the rows that
        // expect zero would find those of the row before.
        A::KameraDPhi(*Form) = A::KameraDTheta(*Form) = A::KameraDX(*Form) = A::KameraDY(*Form) = 0;
    }
}

// A word beyond the screen's size is a negative coordinate only when its sign bit is set: a
// window that hangs off the left or top edge has real client coordinates beyond the screen's
// size under the pointer.
TEST_F(KadrantForm, UnwrapTakesOnlyWordsWithTheSignBitAsNegative) {
    const int ScreenW = Screen->Width(), ScreenH = Screen->Height();
    // With the anchor at (0, 0) each expected angle is simply the decoded coordinate divided by 5.
    Press(true, 0, 0);
    Move(MK_LBUTTON, ScreenW, ScreenH);
    EXPECT_EQ(A::KameraDPhi(*Form), static_cast<float>(ScreenW / 5.0));
    EXPECT_EQ(A::KameraDTheta(*Form), static_cast<float>(ScreenH / 5.0));
    Move(MK_LBUTTON, ScreenW + 1, ScreenH + 1);
    EXPECT_EQ(A::KameraDPhi(*Form), static_cast<float>((ScreenW + 1) / 5.0));
    EXPECT_EQ(A::KameraDTheta(*Form), static_cast<float>((ScreenH + 1) / 5.0));
    // 32767 is the largest word without the sign bit. One more pixel reads as 32768 - 65536 =
    // -32768 and the angle jumps from 6553.4 to -6553.6.
    Move(MK_LBUTTON, 32767, 32767);
    EXPECT_EQ(A::KameraDPhi(*Form), static_cast<float>(32767 / 5.0));
    EXPECT_EQ(A::KameraDTheta(*Form), static_cast<float>(32767 / 5.0));
    Move(MK_LBUTTON, 32768, 32768);
    EXPECT_EQ(A::KameraDPhi(*Form), static_cast<float>((32768 - 65536) / 5.0));
    EXPECT_EQ(A::KameraDTheta(*Form), static_cast<float>((32768 - 65536) / 5.0));
    Move(MK_LBUTTON, 65535, 65534);
    EXPECT_EQ(A::KameraDPhi(*Form), static_cast<float>(-1 / 5.0));
    EXPECT_EQ(A::KameraDTheta(*Form), static_cast<float>(-2 / 5.0));
}

TEST_F(KadrantForm, DragsMeasureFromTheAnchorAndModifiersFreezeThem) {
    Press(true, 100, 100);
    Move(MK_LBUTTON, 110, 100);
    Move(MK_LBUTTON, 120, 100);
    EXPECT_EQ(A::KameraDPhi(*Form), 4.0f);  // from the anchor, not added to the last move
    EXPECT_EQ(A::SzybkoscPhi(*Form), 10.0f);
    Move(MK_LBUTTON | MK_SHIFT, 200, 100);
    Move(MK_LBUTTON | MK_CONTROL, 250, 100);
    EXPECT_EQ(A::KameraDPhi(*Form), 4.0f);
    Move(MK_LBUTTON, 250, 100);
    EXPECT_EQ(A::KameraDPhi(*Form), 30.0f);
    // The speed counts from the last move that was accepted, at 120, and not from the frozen ones
    // at 200 and 250: 250 - 120 = 130. The angle still counts from the anchor: 150 / 5 = 30.
    EXPECT_EQ(A::SzybkoscPhi(*Form), 130.0f);
    // The other button moves the anchor of both drags.
    Press(false, 300, 100);
    Move(MK_LBUTTON, 305, 100);
    EXPECT_EQ(A::KameraDPhi(*Form), 1.0f);
}

TEST_F(KadrantForm, LeftReleaseCommitsAndWrapsByOneStep) {
    // At most one turn is taken off or added: 350 + 100 / 5 = 370 becomes 10, but 700 + 30 = 730
    // becomes 370. The lower bound itself wraps, as -360 becomes 0.
    struct {
        float Phi, Theta;
        int DX, DY;
        float PhiAfter, ThetaAfter;
    } const Cases[] = {{350, 0, 100, 0, 10, 0}, {700, 0, 150, 0, 370, 0}, {-400, 0, 0, 0, -40, 0},
                       {0, 350, 0, 100, 0, 10}, {0, -400, 0, 0, 0, -40},  {-360, 719, 0, 0, 0, 359},
                       {20, -10, 75, 50, 35, 0}};
    for (const auto& P : Cases) {
        A::KameraPhi(*Form) = P.Phi;
        A::KameraTheta(*Form) = P.Theta;
        Press(true, 100, 100);
        Move(MK_LBUTTON, 100 + P.DX, 100 + P.DY);
        // Reset after the move, so that the zero expected below speaks for the release alone.
        Form->FrameCount = 0;
        Release(true, 100 + P.DX, 100 + P.DY);
        EXPECT_EQ(A::KameraPhi(*Form), P.PhiAfter) << P.Phi << " + " << P.DX / 5.0;
        EXPECT_EQ(A::KameraTheta(*Form), P.ThetaAfter) << P.Theta << " + " << P.DY / 5.0;
        EXPECT_EQ(A::KameraDPhi(*Form), 0.0f);
        EXPECT_EQ(A::KameraDTheta(*Form), 0.0f);
        EXPECT_EQ(Form->FrameCount, 0);
        // A release after a real movement sets the form rotating; one after a move to the anchor
        // itself leaves the timer off.
        EXPECT_EQ(bool(Timer().Enabled), P.DX != 0 || P.DY != 0);
        // Stopped here so that a timer left running by one case cannot count for the next.
        Timer().Enabled = false;
    }
}

TEST_F(KadrantForm, ReleasesLeaveThePictureAsItWas) {
    Form->DrawQuads = true;
    Press(true, 100, 100);
    Move(MK_LBUTTON, 125, 140);
    const TFrame Turned = ReadFrame(*Form);
    Release(true, 125, 140);
    // The move's frame had the turn as a difference in progress, this one has it in the committed
    // angles; equal pictures mean that nothing was lost or added twice.
    EXPECT_TRUE(Frame() == Turned);
    Press(false, 100, 100);
    Move(MK_RBUTTON, 130, 80);
    const TFrame Panned = ReadFrame(*Form);
    EXPECT_FALSE(Panned == Turned);
    Release(false, 130, 80);
    // 30 pixels right give 30 / 75 = 0.4, and 20 pixels up give a positive 20 / 75.
    EXPECT_EQ(A::KameraX(*Form), 0.4f);
    EXPECT_EQ(A::KameraY(*Form), static_cast<float>(20 / 75.0));
    EXPECT_EQ(A::KameraDX(*Form), 0.0f);
    EXPECT_TRUE(Frame() == Panned);
}

TEST_F(KadrantForm, WheelStepsTenPerCentWhateverTheDelta) {
    // Only the sign of the delta counts: up multiplies by 1.1, down by 0.9, and 240 is still one
    // step. Up and down do not cancel, since 10 goes to 11 and then to 9.9. A zero delta neither
    // steps nor draws.
    struct {
        std::vector<int> Deltas;
        float R;
        int Frames;
    } const Cases[] = {{{120}, 11, 1},    {{120, 120}, 12.1f, 2},
                       {{-120}, 9, 1},    {{240}, 11, 1},
                       {{1}, 11, 1},      {{-1}, 9, 1},
                       {{-32768}, 9, 1},  {{0}, 10, 0},
                       {{0, 120}, 11, 1}, {{120, -120}, static_cast<float>(11 * 0.9), 2}};
    for (const auto& P : Cases) {
        A::KameraR(*Form) = 10;
        Form->FrameCount = 0;
        for (int Delta : P.Deltas) Wheel(Delta);
        EXPECT_EQ(A::KameraR(*Form), P.R) << P.Deltas.size() << " steps from " << P.Deltas[0];
        EXPECT_EQ(Form->FrameCount, P.Frames);
    }
    // The key state in the low word plays no part, and the timer is left alone.
    A::KameraR(*Form) = 10;
    Form->UruchomSwobodneObroty(1, 0, 0);
    Wheel(120, MK_SHIFT | MK_LBUTTON);
    EXPECT_EQ(A::KameraR(*Form), 11.0f);
    EXPECT_TRUE(Timer().Enabled);
}

TEST_F(KadrantForm, WheelReadOutShowsTheStoredSinglePrecisionValue) {
    Form->PokazInformacje = true;
    Wheel(120);
    EXPECT_EQ(Caption(), "Kamera: R=11, Phi=0, Theta=0, X=0, Y=0");
    Wheel(120);
    // The nearest single-precision value to 12.1, printed with 15 significant digits, shows its
    // tail; 11 is exact and shows none.
    EXPECT_EQ(Caption(), "Kamera: R=12.1000003814697, Phi=0, Theta=0, X=0, Y=0");
}

TEST_F(KadrantForm, DistanceStaysWithinItsBoundsAndThePictureComesBack) {
    Form->DrawQuads = true;
    const TFrame Start = Frame();
    const auto White = [&](const TFrame& K) { return K.At(W / 2 + 41, H / 2 - 29).R > 40; };
    // The probe pixel has to be lit at the starting distance, or finding it dark later would prove
    // nothing.
    ASSERT_TRUE(White(Start));
    for (int I = 0; I < 400; ++I) Wheel(120);
    EXPECT_EQ(A::KameraR(*Form), TKadrant::KameraRMax);
    EXPECT_FALSE(White(ReadFrame(*Form)));  // beyond the far plane
    // 44 steps down shrink the distance to about 0.0097 of itself, so this holds for an upper
    // bound up to about 1030. Likewise the 73 steps up below multiply by about 1050, which asks
    // for a lower bound of at least about 0.0095.
    for (int I = 0; I < 44; ++I) Wheel(-120);
    EXPECT_LE(A::KameraR(*Form), 10.0f);
    for (int I = 0; I < 400; ++I) Wheel(-120);
    EXPECT_EQ(A::KameraR(*Form), TKadrant::KameraRMin);
    EXPECT_GT(A::KameraR(*Form), 0.0f);
    for (int I = 0; I < 73; ++I) Wheel(120);
    EXPECT_GE(A::KameraR(*Form), 10.0f);
    EXPECT_TRUE(std::isfinite(A::KameraR(*Form)));
    // The steps do not land on 10 again exactly, so it is set before the pictures are compared.
    A::KameraR(*Form) = 10;
    EXPECT_TRUE(Frame() == Start);
}

// Angles are shown in whole degrees, with halves such as 10.5 going up to 11. Phi loses its whole
// turns before the rounding, so 1000 shows as 280 and -700 as 20, yet 359.6 still shows as 360.
// Theta keeps its turns and shows 1000.
TEST_F(KadrantForm, CameraReadOut) {
    Form->PokazInformacje = true;
    struct {
        float Phi, Theta, X, Y;
        int RightX, RightY;  // a right drag from (100, 100), 0 for a zero left drag instead
        const char* Caption;
    } const Cases[] = {
        {0, 0, 0, 0, 0, 0, "Kamera: R=10, Phi=0, Theta=0, X=0, Y=0"},
        {359.6f, 0, 0, 0, 0, 0, "Kamera: R=10, Phi=360, Theta=0, X=0, Y=0"},
        {0, -15.2f, 0, 0, 0, 0, "Kamera: R=10, Phi=0, Theta=-15, X=0, Y=0"},
        {1000, 0, 0, 0, 0, 0, "Kamera: R=10, Phi=280, Theta=0, X=0, Y=0"},
        {-700, 1000, 0, 0, 0, 0, "Kamera: R=10, Phi=20, Theta=1000, X=0, Y=0"},
        {10.5f, 0.5f, 0, 0, 0, 0, "Kamera: R=10, Phi=11, Theta=1, X=0, Y=0"},
        {0, 0, 0.5f, 0, 175, 250, "Kamera: R=10, Phi=0, Theta=0, X=1.5, Y=-2"},
        // Committed 0.1 plus 0.2 in progress (15 pixels / 75): the sum of the two stored
        // single-precision values, not that sum rounded to single precision (0.300000011920929).
        {0, 0, 0.1f, 0.1f, 115, 85, "Kamera: R=10, Phi=0, Theta=0, X=0.300000004470348, Y=0.300000004470348"},
    };
    for (const auto& P : Cases) {
        A::KameraPhi(*Form) = P.Phi;
        A::KameraTheta(*Form) = P.Theta;
        A::KameraX(*Form) = P.X;
        A::KameraY(*Form) = P.Y;
        // Emptied so that a caption left by the row before cannot pass for a fresh one.
        Form->Caption = "";
        if (P.RightX) {
            Press(false, 100, 100);
            Move(MK_RBUTTON, P.RightX, P.RightY);
        } else {
            // A move to the anchor changes no angle but still rewrites the caption, which makes it
            // a plain way to read the values set above.
            Press(true, 50, 50);
            Move(MK_LBUTTON, 50, 50);
        }
        EXPECT_EQ(Caption(), P.Caption);
        // The right drag is never released, so its pan would otherwise add to the next row's X and
        // Y.
        A::KameraDX(*Form) = A::KameraDY(*Form) = 0;
    }
}

}  // namespace
