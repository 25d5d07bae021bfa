// The demo's entry point on its failure paths, with a stand-in form that throws while it is
// created: an Exception is shown with its message, any other thrown object as a box with no
// text; the form never opens and the exit code is 0 either way. And the demo itself, started
// with a command line, behaves as without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// What a started demo shows: its caption, where its client area is, and its picture at a
// fixed camera, from above, where the lights, the floor and the textures all show.
struct TShown {
    std::string Caption;
    int X = 0, Y = 0, Width = 0, Height = 0;
    TImage Picture;
    TCamera Camera;
};

// The largest difference in mean brightness between blocks of 30 x 25 pixels in the same place.
double LargestBlockDifference(const TImage& A, const TImage& B) {
    double Largest = 0;
    for (int Top = 0; Top + 25 <= A.Height; Top += 25)
        for (int Left = 0; Left + 30 <= A.Width; Left += 30) {
            double SumA = 0, SumB = 0;
            for (int Y = Top; Y < Top + 25; ++Y)
                for (int X = Left; X < Left + 30; ++X) {
                    const TRgb Ca = A.At(X, Y), Cb = B.At(X, Y);
                    SumA += Ca.R + Ca.G + Ca.B;
                    SumB += Cb.R + Cb.G + Cb.B;
                }
            Largest = std::max(Largest, std::abs(SumA - SumB) / (3.0 * 30 * 25));
        }
    return Largest;
}

TShown StartAndLook(const std::vector<std::string>& Arguments) {
    TOptions Options;
    Options.Arguments = Arguments;
    TDemo Program(Options);
    TShown Shown;
    const Window Main = Program.WaitMainWindow();
    EXPECT_NE(Main, 0u) << Program.Log();
    if (Main == 0) return Shown;
    EXPECT_TRUE(Program.WaitFrames(Program.Camera().Frames + 10)) << "turning";
    Shown.Caption = Program.WindowName(Main);
    Program.ClientGeometry(Shown.X, Shown.Y, Shown.Width, Shown.Height);
    Stop(Program);
    Shown.Camera = TurnTo(Program, 35, 30);
    Shown.Picture = Program.Capture();
    EXPECT_TRUE(Program.Boxes().empty());
    Program.Focus();
    Program.Key(XK_Escape);
    EXPECT_EQ(Program.WaitExit(), 0);
    return Shown;
}

// The arguments go to the program alone: neither its own nor the window system's options (a
// title, a geometry, another platform or display, a style, a mirrored layout) change the
// caption, the window's place and size, or the picture.
TEST(EntryTest, TheDemoIgnoresItsCommandLine) {
    const TShown Plain = StartAndLook({});
    ASSERT_TRUE(VersionInCaption(Plain.Caption)) << Plain.Caption;
    ASSERT_EQ(Plain.Width, 870);
    ASSERT_EQ(Plain.Height, 500);
    const std::vector<std::vector<std::string>> Cases = {
        {"--fullscreen", "tekstura9.bmp", "-x"},
        {"-qwindowgeometry", "300x200+10+10"},
        {"-qwindowtitle", "Zmieniony"},
        {"-platform", "offscreen"},
        {"-reverse"},
        {"-style", "fusion"},
        {"-display", ":98"},
        {"-geometry", "300x200+10+10", "-title", "Zmieniony"},
    };
    for (const auto& Arguments : Cases) {
        std::string Name;
        for (const std::string& A : Arguments) Name += A + " ";
        SCOPED_TRACE(Name);
        const TShown Shown = StartAndLook(Arguments);
        EXPECT_EQ(Shown.Caption, Plain.Caption);
        EXPECT_EQ(Shown.X, Plain.X);
        EXPECT_EQ(Shown.Y, Plain.Y);
        EXPECT_EQ(Shown.Width, Plain.Width);
        EXPECT_EQ(Shown.Height, Plain.Height);
        // Turned by drags, the camera lands within a step (0.2 degree) of the same angles, which
        // moves edges by a pixel here and there: the pictures are compared as blocks of 30 x 25
        // pixels, each of whose mean brightness must agree.
        ASSERT_EQ(Shown.Picture.Width, Plain.Picture.Width);
        ASSERT_EQ(Shown.Picture.Height, Plain.Picture.Height);
        EXPECT_LT(LargestBlockDifference(Shown.Picture, Plain.Picture), 8.0)
            << "camera " << Shown.Camera.Phi << "," << Shown.Camera.Theta << " against " << Plain.Camera.Phi
            << "," << Plain.Camera.Theta;
        EXPECT_NEAR(Shown.Picture.MeanLuminance(), Plain.Picture.MeanLuminance(), 2.0);
    }
}

}  // namespace
