// The fixture of the end-to-end tests: one demo per test, started by StartDemo (its window up
// and its first frames presented) or by StartOnAStillPicture (besides, the free rotation stopped
// and the camera turned to where the lights, the floor and the textures all show; that picture
// is the baseline). At the end a demo still running is ended with Esc, and the demo must have
// ended with 0 however it ended.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DemoHarness.h"

namespace Demo {

class TDemoTest : public ::testing::Test {
protected:
    void StartDemo(const TOptions& Options = {}, unsigned long long Frames = 5) {
        Program = std::make_unique<TDemo>(Options);
        ASSERT_NE(Program->WaitMainWindow(), 0u) << Program->Log();
        ASSERT_TRUE(Program->WaitFrames(Frames));
    }
    void StartOnAStillPicture() {
        TOptions Options;
        Options.AutoBoxes = true;
        StartDemo(Options);
        if (HasFatalFailure()) return;
        Stop(*Program);
        TurnTo(*Program, 35, 30);
        Program->Focus();
        Baseline = Program->Capture();
    }
    void TearDown() override {
        if (!Program) return;
        if (Program->Running()) {
            Program->Focus();
            Program->Key(XK_Escape);
        }
        EXPECT_EQ(Program->WaitExit(), 0) << "the demo's exit status";
    }

    std::unique_ptr<TDemo> Program;
    TImage Baseline;
};

}  // namespace Demo
