// The fixture of the tests that start from a still picture: the demo started with its boxes
// answered, the free rotation stopped and the camera turned to where the lights, the floor and
// the textures all show; that picture is the baseline. A demo still running at the end is ended
// with Esc, which must end it with 0.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DemoHarness.h"

namespace Demo {

class TStillPictureTest : public ::testing::Test {
protected:
    void StartOnAStillPicture() {
        TOptions Options;
        Options.AutoBoxes = true;
        Program = std::make_unique<TDemo>(Options);
        ASSERT_NE(Program->WaitMainWindow(), 0u) << Program->Log();
        ASSERT_TRUE(Program->WaitFrames(5));
        Stop(*Program);
        TurnTo(*Program, 35, 30);
        Program->Focus();
        Baseline = Program->Capture();
    }
    void TearDown() override {
        if (Program && Program->Running()) {
            Program->Focus();
            Program->Key(XK_Escape);
            EXPECT_EQ(Program->WaitExit(), 0);
        }
    }

    std::unique_ptr<TDemo> Program;
    TImage Baseline;
};

}  // namespace Demo
