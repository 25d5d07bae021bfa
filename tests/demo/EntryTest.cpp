// The demo's entry point on its failure paths, with a stand-in form that throws while it is
// created: an Exception is shown with its message, any other thrown object as a box with no
// text; the form never opens and the exit code is 0 either way. And the demo itself, started
// with a command line, behaves as without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DemoHarness.h"

namespace {

using namespace Demo;

struct TCase {
    const char* Throw;
    const char* Text;
    // The line on stderr: the program's name and the text.
    const char* Stderr;
};

TEST(EntryTest, WhatTheFormsCreationThrowsIsShownAndTheExitCodeIsZero) {
    for (const TCase& Case : {TCase{"exception", "Nie można utworzyć formularza",
                                    "kadrant_entry_probe: Nie można utworzyć formularza"},
                              TCase{"other", "", "kadrant_entry_probe: an exception without a message"}}) {
        SCOPED_TRACE(Case.Throw);
        const std::string Folder = TemporaryFolder();
        const std::string ErrorFile = Folder + "/stderr";
        TOptions Options;
        Options.Program = Environment("KADRANT_ENTRY_PROGRAM");
        Options.Probe = false;
        Options.AutoBoxes = true;
        Options.Environment = {std::string("KADRANT_TEST_ENTRY=") + Case.Throw,
                               "KADRANT_TEST_STDERR=" + ErrorFile};
        // The program's stderr on its own, apart from its stdout in the log.
        Options.Wrapper = {"sh", "-c", "exec \"$0\" \"$@\" 2>\"$KADRANT_TEST_STDERR\""};
        TDemo Program(Options);
        EXPECT_EQ(Program.WaitExit(), 0) << Program.Log();
        // Exactly one line of the program's own, whatever the toolkit may add.
        const std::string Errors = ReadFile(ErrorFile);
        std::remove(ErrorFile.c_str());
        std::remove(Folder.c_str());
        std::vector<std::string> Own;
        for (const std::string& Line : Lines(Errors))
            if (Line.rfind("kadrant_entry_probe:", 0) == 0) Own.push_back(Line);
        ASSERT_EQ(Own.size(), 1u) << Errors;
        EXPECT_EQ(Own[0], Case.Stderr);
        const std::vector<std::string> Boxes = Program.Boxes();
        ASSERT_EQ(Boxes.size(), 1u) << Program.Log();
        // caption (the program's name), style MB_OK | MB_ICONERROR, text
        const std::string Tail = std::string("\t16\t") + Case.Text;
        ASSERT_GE(Boxes[0].size(), Tail.size());
        EXPECT_EQ(Boxes[0].substr(Boxes[0].size() - Tail.size()), Tail) << Boxes[0];
        EXPECT_NE(Boxes[0].find('\t'), 0u) << "a caption";
    }
}

TEST(EntryTest, TheDemoIgnoresItsCommandLine) {
    TOptions Options;
    Options.Arguments = {"--fullscreen", "tekstura9.bmp", "-x"};
    TDemo Program(Options);
    const Window Main = Program.WaitMainWindow();
    ASSERT_NE(Main, 0u) << Program.Log();
    EXPECT_TRUE(VersionInCaption(Program.WindowName(Main))) << Program.WindowName(Main);
    int X = 0, Y = 0, W = 0, H = 0;
    Program.ClientGeometry(X, Y, W, H);
    EXPECT_EQ(W, 870);
    EXPECT_EQ(H, 500);
    const unsigned long long Frames = Program.Camera().Frames;
    EXPECT_TRUE(Program.WaitFrames(Frames + 10)) << "turning";
    EXPECT_TRUE(Program.Boxes().empty());
    Program.Focus();
    Program.Key(XK_Escape);
    EXPECT_EQ(Program.WaitExit(), 0);
}

}  // namespace
