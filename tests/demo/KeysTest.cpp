// The demo's keys, pressed through real X input on a still picture: each bound key changes the
// picture as its binding says and, pressed again, brings the first picture back exactly; keys
// without a binding, keypad keys and keys held with a modifier change nothing; every key
// renders its frame (two where a property setter renders one too). F1 shows the help text and
// Esc ends the program with 0.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoHarness.h"
#include "DemoTest.h"

namespace {

using namespace Demo;

int Count(const TImage& Image, bool (*Test)(TRgb)) {
    int N = 0;
    for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X) N += Test(Image.At(X, Y));
    return N;
}

TRgb Corner(const TImage& Image) {
    return Image.At(4, 4);
}

class KeysTest : public TDemoTest {
protected:
    void SetUp() override { StartOnAStillPicture(); }
    // Presses the key and waits for the frames it must render; the picture afterwards.
    TImage Press(unsigned long KeySym, const std::vector<unsigned long>& Modifiers,
                 unsigned long long Frames) {
        const unsigned long long Before = Program->WaitQuiet(std::chrono::milliseconds(150)).Frames;
        Program->Key(KeySym, Modifiers);
        EXPECT_TRUE(Program->WaitFrames(Before + Frames)) << "frames rendered";
        const TCamera After = Program->WaitQuiet(std::chrono::milliseconds(200));
        EXPECT_EQ(After.Frames, Before + Frames) << "frames rendered";
        return Program->Capture();
    }
    // Presses the key Times times, then waits for all their frames; the picture afterwards.
    TImage PressMany(unsigned long KeySym, int Times, unsigned long long FramesEach) {
        const unsigned long long Before = Program->WaitQuiet(std::chrono::milliseconds(150)).Frames;
        for (int I = 0; I < Times; ++I) {
            Program->Key(KeySym);
            Sleep(std::chrono::milliseconds(15));
        }
        const unsigned long long Expected = Before + FramesEach * static_cast<unsigned long long>(Times);
        EXPECT_TRUE(Program->WaitFrames(Expected)) << "frames rendered";
        EXPECT_EQ(Program->WaitQuiet(std::chrono::milliseconds(200)).Frames, Expected) << "frames rendered";
        return Program->Capture();
    }
};

struct TToggle {
    const char* Name;
    unsigned long KeySym;
    unsigned long long Frames;  // per press
    std::function<void(const TImage& Baseline, const TImage& Changed)> Check;
};

TEST_F(KeysTest, BoundKeysChangeThePictureAndAGivenSecondPressRestoresIt) {
    const std::vector<TToggle> Cases = {
        {"4: the spotlight and with it the highlight off", XK_4, 1,
         [](const TImage& B, const TImage& C) { EXPECT_LT(C.MeanLuminance(), B.MeanLuminance() - 0.05); }},
        {"1: the diffuse light off", XK_1, 1,
         [](const TImage& B, const TImage& C) { EXPECT_LT(C.MeanLuminance(), B.MeanLuminance() - 0.05); }},
        {"0: OpenGL's white light 0 on", XK_0, 1,
         [](const TImage& B, const TImage& C) { EXPECT_GT(C.MeanLuminance(), B.MeanLuminance() + 0.05); }},
        {"M: white fog, the background stays black", XK_m, 2,
         [](const TImage& B, const TImage& C) {
             EXPECT_GT(C.MeanLuminance(), B.MeanLuminance() + 0.05);
             EXPECT_TRUE(IsBlackish(Corner(C)));
         }},
        {"N: the room box in blue fills the background", XK_n, 1,
         [](const TImage&, const TImage& C) {
             const TRgb P = Corner(C);
             EXPECT_GT(P.B, 60);
             EXPECT_LT(P.R, 10);
             EXPECT_LT(P.G, 10);
         }},
        {"T: the cube untextured", XK_t, 1,
         [](const TImage& B, const TImage& C) {
             EXPECT_GT(Count(B, IsGreen), 200);
             EXPECT_GT(Count(B, IsMagenta), 100);
             EXPECT_EQ(Count(C, IsGreen), 0);
             EXPECT_EQ(Count(C, IsMagenta), 0);
         }},
        {"A: antialiasing", XK_a, 1, nullptr},
    };
    for (const TToggle& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TImage Changed = Press(Case.KeySym, {}, Case.Frames);
        if (Case.Check) {
            EXPECT_GT(Changed.Difference(Baseline), 100) << "the picture changes";
            Case.Check(Baseline, Changed);
        }
        const TImage Back = Press(Case.KeySym, {}, Case.Frames);
        EXPECT_EQ(Back.Difference(Baseline), 0) << "the second press restores the picture";
    }
}

TEST_F(KeysTest, KeysWithoutABindingKeypadKeysAndModifiedKeysChangeNothing) {
    struct TCase {
        const char* Name;
        unsigned long KeySym;
        std::vector<unsigned long> Modifiers;
        // The modifier's own press is a key too, without a binding: it renders a frame.
        unsigned long long Frames = 1;
    };
    const std::vector<TCase> Cases = {
        {"2", XK_2, {}},
        {"3", XK_3, {}},
        {"5", XK_5, {}},
        {"6", XK_6, {}},
        {"7", XK_7, {}},
        {"8", XK_8, {}},
        {"B: blending for one frame, on opaque surfaces", XK_b, {}},
        {"Q", XK_q, {}},
        {"left arrow", XK_Left, {}},
        {"up arrow", XK_Up, {}},
        {"Shift+4", XK_4, {XK_Shift_L}, 2},
        {"Ctrl+1", XK_1, {XK_Control_L}, 2},
        {"Alt+T", XK_t, {XK_Alt_L}, 2},
        {"Shift+N", XK_n, {XK_Shift_L}, 2},
        {"Ctrl+M", XK_m, {XK_Control_L}, 2},
        {"Shift+=", XK_equal, {XK_Shift_L}, 2},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Press(Case.KeySym, Case.Modifiers, Case.Frames).Difference(Baseline), 0);
    }
    // The keypad, with Num Lock on so that its digits are the keypad's digit keys.
    Press(XK_Num_Lock, {}, 1);
    for (const unsigned long KeySym : {XK_KP_4, XK_KP_1, XK_KP_0, XK_KP_Add, XK_KP_Subtract}) {
        SCOPED_TRACE(XKeysymToString(KeySym));
        EXPECT_EQ(Press(KeySym, {}, 1).Difference(Baseline), 0);
    }
    Press(XK_Num_Lock, {}, 1);
}

TEST_F(KeysTest, PlusAndMinusChangeTheAmbientLightWithinZeroToOne) {
    // The first press gives the lights again under the camera of the picture: from then on the
    // pictures are compared with each other.
    const TImage First = Press(XK_equal, {}, 2);
    const TImage Brighter = PressMany(XK_equal, 10, 2);
    EXPECT_GT(Brighter.MeanLuminance(), First.MeanLuminance() + 0.05);
    const TImage Darker = PressMany(XK_minus, 20, 2);
    EXPECT_LT(Darker.MeanLuminance(), First.MeanLuminance() - 0.05);
    // Beyond 1 and below 0 the setter clamps: further presses change nothing.
    const TImage Full = PressMany(XK_equal, 60, 2);
    EXPECT_EQ(Press(XK_equal, {}, 2).Difference(Full), 0);
    EXPECT_GT(Full.MeanLuminance(), Brighter.MeanLuminance() + 0.05);
    const TImage Nothing = PressMany(XK_minus, 110, 2);
    EXPECT_EQ(Press(XK_minus, {}, 2).Difference(Nothing), 0);
    EXPECT_LT(Nothing.MeanLuminance(), Darker.MeanLuminance() - 0.05);
}

TEST_F(KeysTest, F1ShowsTheHelpTextAndEscEndsTheProgramWithZero) {
    const std::optional<std::string> Version =
        VersionInCaption(Program->WindowName(Program->WaitMainWindow()));
    ASSERT_TRUE(Version);
    Press(XK_F1, {}, 1);
    ASSERT_TRUE(WaitFor([&] { return !Program->Boxes().empty(); }, std::chrono::seconds(30)));
    const std::string Glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    const std::string Expected = "TKadrant\t64\tKadrant 1.1\\n\\nOpenGL, wersja " + *Version +
                                 "\\nGLU, wersja " + Glu +
                                 "\\n\\n+/- - Jasność światła otoczenia\\nstrzałki - ruch obiektu\\n\\nQ - "
                                 "Animacja\\nB - Alpha blending\\n"
                                 "A - Antyaliasing\\nM - Mgła\\nN - Nieruchomy pokój\\nT - Teksturowanie";
    ASSERT_EQ(Program->Boxes().size(), 1u);
    EXPECT_EQ(Program->Boxes()[0], Expected);

    Program->Focus();
    Program->Key(XK_Escape);
    EXPECT_EQ(Program->WaitExit(), 0);
    EXPECT_FALSE(Program->Running());
}

}  // namespace
