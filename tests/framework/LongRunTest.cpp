// Free rotation's long run: a hundred million ticks keep the nominal step, and folding the
// angles by whole turns changes no picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KadrantFixture.h"

namespace {

using A = TKadrantTestAccess;

TEST_F(KadrantForm, AnglesKeepTurningAtTheNominalStepFromWhereAHundredMillionTicksLead) {
    // 10^8 ticks at the demo's speeds 10 and 1 carry the angles to 10^8 and 10^7 degrees. Single
    // precision there cannot take the steps: 10^8 + 1 and 2^21 + 0.1 round back.
    ASSERT_EQ(static_cast<float>(1.0e8 + 1.0), 1.0e8f);
    ASSERT_EQ(static_cast<float>(2097152.0 + 0.1), 2097152.0f);
    A::KameraPhi(*Form) = 1.0e8f;
    A::KameraTheta(*Form) = 1.0e7f;
    Form->UruchomSwobodneObroty(10, 1, 0);
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 281.0f);  // (10^8 + 1) mod 360
    EXPECT_NEAR(A::KameraTheta(*Form), 280.1f, 1e-4);
    for (int I = 0; I < 1000; ++I) {
        const float Phi = A::KameraPhi(*Form), Theta = A::KameraTheta(*Form);
        A::Tick(*Form);
        ASSERT_EQ(A::KameraPhi(*Form) - Phi, 1.0f) << I;
        ASSERT_NEAR(A::KameraTheta(*Form) - Theta, 0.1, 1e-4) << I;
    }
}

TEST_F(KadrantForm, AHundredMillionTicksTurnAtTheNominalRateThroughout) {
    Form->NoFrames = true;
    Form->UruchomSwobodneObroty(10, 1, 0);
    double MinPhi = 1e9, MaxPhi = -1e9, MinTheta = 1e9, MaxTheta = -1e9;
    float LargestAngle = 0;
    for (int I = 0; I < 100000000; ++I) {
        const float Phi = A::KameraPhi(*Form), Theta = A::KameraTheta(*Form);
        A::Tick(*Form);
        // A fold takes whole turns off; what is left is the step.
        const double PhiStep = std::remainder(double(A::KameraPhi(*Form)) - Phi, 360.0);
        const double ThetaStep = std::remainder(double(A::KameraTheta(*Form)) - Theta, 360.0);
        MinPhi = std::min(MinPhi, PhiStep);
        MaxPhi = std::max(MaxPhi, PhiStep);
        MinTheta = std::min(MinTheta, ThetaStep);
        MaxTheta = std::max(MaxTheta, ThetaStep);
        LargestAngle =
            std::max({LargestAngle, std::fabs(A::KameraPhi(*Form)), std::fabs(A::KameraTheta(*Form))});
    }
    EXPECT_EQ(Form->FrameCount, 100000000);
    // Whole degrees stay exact below eight turns; tenths are off by the rounding of angles
    // under 2880 degrees (at most 2^-13), as in the first turns of any rotation.
    EXPECT_EQ(MinPhi, 1.0);
    EXPECT_EQ(MaxPhi, 1.0);
    EXPECT_NEAR(MinTheta, 0.1, 2e-4);
    EXPECT_NEAR(MaxTheta, 0.1, 2e-4);
    EXPECT_LT(LargestAngle, TKadrant::KatZawijania + 1);
}

TEST_F(KadrantForm, AFoldChangesNoPicture) {
    Form->DrawQuads = true;
    // Full ambient light: the default 0.3 lands the shade on 76.5, where the least difference
    // in interpolation flips it between 76 and 77.
    Form->NatezenieSwiatlaOtoczenia = 1;
    const TFrame Ten = [&] {
        A::KameraPhi(*Form) = 10;
        A::KameraTheta(*Form) = 30;
        return Frame();
    }();
    A::KameraPhi(*Form) = 20;
    EXPECT_FALSE(Frame() == Ten);  // the angles do show
    // Eight turns and more: the next tick folds them.
    A::KameraPhi(*Form) = 10 + 8 * 360;
    A::KameraTheta(*Form) = 30 - 9 * 360;
    const TFrame BeforeFold = Frame();
    Form->UruchomSwobodneObroty(0, 0, 0);
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 10.0f);
    EXPECT_EQ(A::KameraTheta(*Form), 30.0f - 360.0f);
    const TFrame AfterFold = ReadFrame(*Form);
    EXPECT_TRUE(AfterFold == BeforeFold);
    EXPECT_TRUE(AfterFold == Ten);
    // Below eight turns nothing is folded.
    A::KameraPhi(*Form) = 8 * 360 - 11;
    Form->UruchomSwobodneObroty(10, 0, 0);
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 8 * 360 - 10.0f);
}

}  // namespace
