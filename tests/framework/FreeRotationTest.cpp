// Free rotation: a flick starts it and a press stops it, the damping brings it to rest, and the
// rotation timer's ticks drive it.
#include <gtest/gtest.h>

#include "KadrantFixture.h"

namespace {

using A = TKadrantTestAccess;

TEST_F(KadrantForm, AFlickStartsFreeRotationAtTheLastMovesSpeed) {
    Press(true, 100, 100);
    Move(MK_LBUTTON, 105, 100);
    Move(MK_LBUTTON, 115, 100);
    // Holding still before the release does not lower the speed.
    Release(true, 115, 100);
    EXPECT_TRUE(Timer().Enabled);
    // Fifteen pixels of drag turned Phi by 3, so 0.2 a pixel. The speed comes from the last move
    // alone, 10 pixels, not from the 5 before it.
    EXPECT_EQ(A::KameraPhi(*Form), 3.0f);
    Form->FrameCount = 0;
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 4.0f);  // 10 ms x 10 x 0.01
    EXPECT_EQ(Form->FrameCount, 1);
    // A click without movement stops it, and its release does not start it again.
    Press(true, 115, 100);
    EXPECT_FALSE(Timer().Enabled);
    Release(true, 115, 100);
    EXPECT_FALSE(Timer().Enabled);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 0.0f);
    // So does a right press; its release never restarts it.
    Form->UruchomSwobodneObroty(10, 1, 0);
    Press(false, 10, 10);
    EXPECT_FALSE(Timer().Enabled);
    // With the left button a move this long would leave a speed for the release to start from.
    Move(MK_RBUTTON, 50, 10);
    Release(false, 50, 10);
    EXPECT_FALSE(Timer().Enabled);
}

TEST_F(KadrantForm, WithoutSwobodneObrotyAReleaseDoesNotStartRotationButTheCallDoes) {
    Form->SwobodneObroty = false;
    Press(true, 100, 100);
    Move(MK_LBUTTON, 120, 100);
    Release(true, 120, 100);
    EXPECT_FALSE(Timer().Enabled);
    // The direct call starts the timer whatever SwobodneObroty says, and even with both speeds at
    // zero.
    Form->UruchomSwobodneObroty(0, 0, 0);
    EXPECT_TRUE(Timer().Enabled);
}

TEST_F(KadrantForm, DampedRotationStopsOnThe333rdTick) {
    Form->PokazInformacje = true;
    Form->UruchomSwobodneObroty(10, 0, 0.3f);
    A::Tick(*Form);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 9.97f);
    // The text is the float nearest 9.97, written with 15 significant digits.
    EXPECT_EQ(Caption(), "Szybkosc obrotow: Phi=9.97000026702881, Theta=0");
    int TickNumber = 1;
    // The cap makes a rotation that never stops fail the count below instead of hanging the test.
    while (Timer().Enabled && TickNumber < 1000) {
        A::Tick(*Form);
        ++TickNumber;
    }
    // Each tick takes off 0.03 (0.3 x 10 ms x 0.01). After 332 ticks 0.04 is left, and the 333rd
    // ends at zero rather than leaving 0.01 for another tick.
    EXPECT_EQ(TickNumber, 333);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 0.0f);
    EXPECT_EQ(A::SzybkoscTheta(*Form), 0.0f);
    EXPECT_EQ(Caption(), "Szybkosc obrotow: Phi=0, Theta=0");
}

TEST_F(KadrantForm, DampingLandsTheSlowerSpeedOnZero) {
    // Theta's 0.02 is less than one step of 0.03. Plain subtraction would give -0.01 and turn the
    // view back, so the speed must land on zero while Phi goes on.
    Form->UruchomSwobodneObroty(10, 0.02f, 0.3f);
    A::Tick(*Form);
    EXPECT_EQ(A::SzybkoscTheta(*Form), 0.0f);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 9.97f);
    EXPECT_TRUE(Timer().Enabled);
    Form->UruchomSwobodneObroty(-10, -0.02f, -1);  // a negative damping keeps 0.3
    EXPECT_EQ(float(Form->SwobodneObrotyWygaszanie), 0.3f);
    A::Tick(*Form);
    EXPECT_EQ(A::SzybkoscPhi(*Form), -9.97f);
    EXPECT_EQ(A::SzybkoscTheta(*Form), 0.0f);
}

TEST_F(KadrantForm, ZeroSpeedsStopAfterOneFrameOnlyWhenDamped) {
    Form->UruchomSwobodneObroty(0, 0, 0.3f);
    Form->FrameCount = 0;
    A::Tick(*Form);
    EXPECT_EQ(Form->FrameCount, 1);
    EXPECT_FALSE(Timer().Enabled);
    Form->UruchomSwobodneObroty(0, 0, 0);
    A::Tick(*Form);
    A::Tick(*Form);
    EXPECT_TRUE(Timer().Enabled);
    // The count runs on from the damped part: one frame there and two here, so starting the
    // rotation draws none itself.
    EXPECT_EQ(Form->FrameCount, 3);
}

TEST_F(KadrantForm, UndampedRotationKeepsItsSpeedsAndWritesNoReadOut) {
    Form->PokazInformacje = true;
    Form->Caption = "unchanged";
    Form->UruchomSwobodneObroty(10, 1, 0);
    for (int I = 0; I < 100; ++I) A::Tick(*Form);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 10.0f);
    EXPECT_EQ(A::SzybkoscTheta(*Form), 1.0f);
    EXPECT_EQ(A::KameraPhi(*Form), 100.0f);
    // A tenth has no exact float, so a hundred steps of it only come near 10, while Phi's steps of
    // 1 add up exactly.
    EXPECT_NEAR(A::KameraTheta(*Form), 10.0f, 1e-4);
    EXPECT_TRUE(Timer().Enabled);
    EXPECT_EQ(Caption(), "unchanged");
}

TEST_F(KadrantForm, EachTickReadsTheInterval) {
    Form->UruchomSwobodneObroty(10, 0, 0);
    // Set after the start, so the tick must read the interval afresh: 20 ms x 10 x 0.01 = 2.
    Timer().Interval = 20;
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 2.0f);
}

TEST_F(KadrantForm, TheTimerDrivesTheRotation) {
    Form->UruchomSwobodneObroty(10, 0, 0);
    // Waits for the angle, not for a fixed time: at 1 a tick, reaching 3 takes three ticks of the
    // real timer, hence more than two frames.
    EXPECT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return A::KameraPhi(*Form) >= 3.0f; }, 10000));
    EXPECT_GT(Form->FrameCount, 2);
}

}  // namespace
