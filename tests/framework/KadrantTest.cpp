// TKadrant in a real window: set-up, properties, frames read back, lighting and fog state, keys,
// the mouse camera, free rotation and its long run.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TestView.h"
#include "platform/Forms.h"
#include "platform/PlatformTesting.h"

namespace {

using A = TKadrantTestAccess;
using PlatformTesting::TFailure;

// Equal channels alone would also accept the black background, so the level must exceed 40 as
// well. White under the default ambient intensity of 0.3 comes out near 77 and passes; (0, 0, 0)
// does not.
bool Grey(TPixel P) {
    return P.R == P.G && P.G == P.B && P.R > 40;
}
// Blue has to lead the other two channels by more than 20. Since Grey demands equal channels, no
// pixel can pass both tests, which lets the axes test tell the two sets of axes apart.
bool Bluish(TPixel P) {
    return P.R == P.G && P.B > P.R + 20;
}

// Whether a pixel in the rectangle around (X, Y) passes the test: lines may land on either
// side of a pixel boundary.
bool SomewhereAround(const TFrame& K, int X, int Y, int Radius, const std::function<bool(TPixel)>& Test) {
    // The square has 2 * Radius + 1 pixels a side, so a radius of 2 looks at up to 25 pixels and
    // stops at the first that passes. Coordinates outside the frame are skipped before At is
    // called, so the centre may lie at or beyond an edge.
    for (int y = Y - Radius; y <= Y + Radius; ++y)
        for (int x = X - Radius; x <= X + Radius; ++x)
            if (x >= 0 && y >= 0 && x < K.Width && y < K.Height && Test(K.At(x, y))) return true;
    // No pixel passed, or the whole square lay outside the frame. An EXPECT_FALSE on this function
    // therefore claims that every pixel looked at fails the test.
    return false;
}

// Tests use this fixture directly when they must act before a form exists, for instance to inject
// a failure or to look at construction itself. They create their own form and have to delete it
// themselves.
class KadrantSetUp : public ::testing::Test {
protected:
    // GoogleTest runs this once for each suite. The derived fixtures inherit it, so a run of the
    // whole program calls Initialize and RecordBoxes several times in one process.
    static void SetUpTestSuite() {
        Application->Initialize();
        PlatformTesting::RecordBoxes(true);
    }
    // Clearing before each test makes RecordedBoxes() hold just the boxes of the running test,
    // which the tests of emptiness, of size and of the first box depend on.
    void SetUp() override { PlatformTesting::ClearRecordedBoxes(); }
    // Destroying a view posts a quit, as DestroyingAFormPostsQuitWithCodeZero checks. The reset
    // keeps that quit from carrying over into the next test.
    void TearDown() override { PlatformTesting::ResetQuit(); }
};

// One form per test: SetUp creates and shows it, TearDown deletes it, so camera fields, properties
// and OpenGL state changed by a test do not reach the next one.
class KadrantForm : public KadrantSetUp {
protected:
    void SetUp() override {
        // The base goes first because it clears the recorded boxes. Called after CreateForm, it
        // would wipe out the boxes of the form's own set-up, and FreshFormHasTheDefaults could no
        // longer notice them.
        KadrantSetUp::SetUp();
        Application->CreateForm(ClassOf<TTestView>, &Form);
        Form->Show();
        // Lets the messages that follow from Show be handled now, before the size is read and the
        // frame counter is zeroed.
        PlatformTesting::ProcessMessagesFor(30);
        W = Form->ClientWidth;
        H = Form->ClientHeight;
        // Frames rendered while the form was created and shown are dropped from the count, so a
        // test that expects one frame counts just what it caused.
        Form->FrameCount = 0;
    }
    // The form is deleted before the base's TearDown: the destructor posts the quit that ResetQuit
    // then removes. In the other order the quit would outlive the test.
    void TearDown() override {
        delete Form;
        KadrantSetUp::TearDown();
    }

    // The leading :: picks the free function; without it the lookup would stop at this member. The
    // tests read the form's fields straight after a call, so they rely on the message being
    // handled before Send returns.
    void Send(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) { ::Send(*Form, Msg, WParam, LParam); }
    // MAKELPARAM keeps the low 16 bits of each coordinate, X in the low word and Y in the high
    // one. A coordinate of 65535 therefore reaches the form as the same bits as -1.
    void Press(bool IsLeft, int X, int Y) {
        Send(IsLeft ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, IsLeft ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(X, Y));
    }
    // Buttons is the whole key state of the message, so a test can combine flags, such as
    // MK_LBUTTON | MK_SHIFT, to try states in which a drag must not advance.
    void Move(WPARAM Buttons, int X, int Y) { Send(WM_MOUSEMOVE, Buttons, MAKELPARAM(X, Y)); }
    void Release(bool IsLeft, int X, int Y) {
        // The key state is 0 because the button being released no longer counts as held, and the
        // tests hold no other.
        Send(IsLeft ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MAKELPARAM(X, Y));
    }
    // The delta travels in the high word and the key flags in the low one. A delta of -120 becomes
    // 0xFF88 there, so the receiver has to read the word as signed to see the direction.
    void Wheel(int Delta, int KeyFlags = 0) {
        Send(WM_MOUSEWHEEL, MAKEWPARAM(KeyFlags, Delta), MAKELPARAM(10, 10));
    }
    void PressKey(WORD Key) { Send(WM_KEYDOWN, Key, 0); }
    // Draws a new frame and then reads it, which also raises the form's frame count. Tests that
    // check the picture an action itself rendered call ReadFrame alone, since a fresh Rysuj would
    // hide a missing redraw.
    TFrame Frame() {
        Form->Rysuj();
        return ReadFrame(*Form);
    }
    std::string Caption() const { return Form->Caption().str(); }
    // Dereferences without a check, so it needs a form built by its normal constructor; after the
    // dummy constructor the timer pointer is null.
    TTimer& Timer() const { return *A::TimerObrotow(*Form); }

    // Owned by the fixture and deleted in TearDown. A test that deleted it without setting it back
    // to null would cause a second delete.
    TTestView* Form = nullptr;
    // The client size as SetUp read it. It is not refreshed later; the WM_SIZE messages of the
    // tests pass these same values back.
    int W = 0, H = 0;
};

// ---------------------------------------------------------------------------------------------
// Construction

TEST_F(KadrantForm, FreshFormHasTheDefaults) {
    TKadrant& K = *Form;
    EXPECT_EQ(A::KameraR(K), 10.0f);
    // The accessors give references to the fields, so their addresses can be gathered and checked
    // in one loop. A failure shows the value but not which field held it.
    for (float* Field :
         {&A::KameraPhi(K), &A::KameraTheta(K), &A::KameraDPhi(K), &A::KameraDTheta(K), &A::KameraX(K),
          &A::KameraY(K), &A::KameraDX(K), &A::KameraDY(K), &A::SzybkoscPhi(K), &A::SzybkoscTheta(K)})
        EXPECT_EQ(*Field, 0.0f);
    for (int* Field : {&A::MyszX(K), &A::MyszY(K), &A::MyszXPoprzednia(K), &A::MyszYPoprzednia(K)})
        EXPECT_EQ(*Field, 0);
    EXPECT_EQ(TColor(K.KolorTla), 0);
    // The casts turn the property into a plain value before GoogleTest's templates compare and
    // print it.
    EXPECT_EQ(float(K.NatezenieSwiatlaOtoczenia), 0.3f);
    EXPECT_EQ(float(K.SwobodneObrotyWygaszanie), 0.3f);
    EXPECT_TRUE(K.SwobodneObroty);
    EXPECT_TRUE(K.ObslugaMyszy);
    EXPECT_TRUE(K.Teksturowanie);
    EXPECT_FALSE(K.NieruchomyPokoj);
    // TColor keeps red in its lowest byte and blue in its third, so 0xFF0000 is pure blue. The
    // room test relies on this default when it expects walls with no red or green.
    EXPECT_EQ(TColor(K.NieruchomyPokoj_Kolor), 0xFF0000);
    EXPECT_FALSE(K.Mgla);
    EXPECT_FALSE(Form->PokazInformacje);
    EXPECT_FALSE(Form->PokazOsie);
    EXPECT_FALSE(A::PelnyEkran(K));
    // An ASSERT, because Timer() below would otherwise dereference a null pointer.
    ASSERT_NE(A::TimerObrotow(K), nullptr);
    EXPECT_FALSE(Timer().Enabled);
    EXPECT_EQ(unsigned(Timer().Interval), 10u);
    EXPECT_TRUE(bool(Timer().OnTimer));
    EXPECT_EQ(Timer().GetOwner(), Form);
    EXPECT_NE(A::UchwytDC(K), nullptr);
    EXPECT_NE(A::UchwytRC(K), nullptr);
    // SetUp cleared the boxes before the form was created, so this covers the whole set-up: a
    // successful one shows no message.
    EXPECT_TRUE(PlatformTesting::RecordedBoxes().empty());
}

TEST_F(KadrantForm, CaptionNamesTheContextsVersion) {
    const char* Version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString returns null when no context is current, and building a std::string from null is
    // undefined, so the test must stop here in that case.
    ASSERT_NE(Version, nullptr);
    // With an empty version the comparison below would be satisfied by the bare prefix, which is
    // the caption a form without a current context gets.
    ASSERT_NE(std::string(Version), "");
    EXPECT_EQ(Caption(), std::string("Kadrant, OpenGL ") + Version);
}

// Built on KadrantSetUp so that the form is not shown: handling the window's messages could give
// the lights again under the matrix of a rendered frame, and the position read below would no
// longer be that of the set-up.
TEST_F(KadrantSetUp, HooksOfTheFinishedClassRunDuringSetUpOnItsDefaultFields) {
    TTestView* Form = nullptr;
    Application->CreateForm(ClassOf<TTestView>, &Form);
    // Every call made during construction came before the constructor body went on, and the
    // last one (the projection of the set-up) had the new context current. The lights were
    // given under the identity: the light at (0, 0, 0, 1) sits at the eye.
    GLfloat Position[4] = {-1, -1, -1, -1};
    // OpenGL stores a light's position after transforming it by the modelview matrix of that
    // moment, so reading it back reveals the matrix the hook ran under. The array starts at -1 so
    // that a query that wrote nothing cannot pass.
    glGetLightfv(GL_LIGHT0, GL_POSITION, Position);
    EXPECT_EQ(Position[0], 0.0f);
    EXPECT_EQ(Position[1], 0.0f);
    EXPECT_EQ(Position[2], 0.0f);
    EXPECT_EQ(Position[3], 1.0f);
    // Guards the back() below and keeps the loop from passing merely because there was nothing to
    // check.
    ASSERT_FALSE(Form->LightCalls.empty());
    for (const auto& Call : Form->LightCalls) EXPECT_FALSE(Call.AfterConstructor);
    EXPECT_TRUE(Form->LightCalls.back().WithContext);
    // The assignment after construction must add exactly one call, this time with AfterConstructor
    // set. That also proves the flag can change, so the loop above did not see false just because
    // it is never set.
    const std::size_t Before = Form->LightCalls.size();
    Form->NatezenieSwiatlaOtoczenia = 0.4f;
    ASSERT_EQ(Form->LightCalls.size(), Before + 1);
    EXPECT_TRUE(Form->LightCalls.back().AfterConstructor);
    delete Form;
}

TEST_F(KadrantSetUp, OnlyTheMostDerivedConstructorsCallSetsUpAndResourceValuesTakeEffect) {
    // The failure makes each set-up countable, since each one that runs shows the pixel-format
    // box. It has to be on before CreateForm and is switched off right after it.
    PlatformTesting::InjectFailure(TFailure::ChoosePixelFormat, true);
    TDerivedView* Form = nullptr;
    Application->CreateForm(ClassOf<TDerivedView>, &Form);
    PlatformTesting::InjectFailure(TFailure::ChoosePixelFormat, false);
    ASSERT_NE(Form, nullptr);
    // One set-up, so one pixel-format message, though two constructors called Inicjuj.
    int Messages = 0;
    // Later steps may show boxes of their own once the pixel format has failed, so only the box
    // with this text is counted.
    for (const auto& Box : PlatformTesting::RecordedBoxes())
        if (Box.Text == "Nie udało się ustalić formatu pikseli") ++Messages;
    EXPECT_EQ(Messages, 1);
    EXPECT_GE(Form->DerivedLightCount, 1);
    // Equal counts mean that no call recorded by the base view missed the derived class, including
    // the calls made while the form was still being constructed.
    EXPECT_EQ(Form->DerivedLightCount, static_cast<int>(Form->LightCalls.size()));
    // These three values differ from the constructor's defaults of 0, false and 0.3, so they can
    // only pass if the form's resource was applied on top of the defaults.
    EXPECT_EQ(TColor(Form->KolorTla), 255);
    EXPECT_TRUE(Form->NieruchomyPokoj);
    EXPECT_EQ(float(Form->SwobodneObrotyWygaszanie), 0.5f);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // text starts with the prefix. Several tests below use the same idiom.
    EXPECT_EQ(Form->Caption().str().rfind("Kadrant, OpenGL ", 0), 0u);
    delete Form;
}

TEST_F(KadrantSetUp, AConstructorWithoutInicjujFailsAtCreation) {
    TForgetfulView* Form = nullptr;
    try {
        Application->CreateForm(ClassOf<TForgetfulView>, &Form);
        // Reached only when CreateForm does not throw; without it a creation that wrongly succeeds
        // would leave the handler's check unrun.
        ADD_FAILURE() << "CreateForm returned";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message.str(), "TForgetfulView: its constructor must call Inicjuj() first");
    }
    // A failed creation must leave the caller's pointer null, so there is nothing to delete here.
    EXPECT_EQ(Form, nullptr);
}

// The line that reports work done before Inicjuj, as CreateForm leaves it on stderr.
std::string StderrOfCreating(const std::function<void()>& Create) {
    ::testing::internal::CaptureStderr();
    Create();
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(KadrantSetUp, ViewsThatCallInicjujFirstWriteNothingOnStderr) {
    // Covers a plain view, a derived one whose constructors both call Inicjuj, and three set-ups
    // with an injected failure. A second call of Inicjuj from the derived class must not be taken
    // for early work.
    const std::string Written = StderrOfCreating([] {
        TTestView* First = nullptr;
        Application->CreateForm(ClassOf<TTestView>, &First);
        delete First;
        TDerivedView* Second = nullptr;
        Application->CreateForm(ClassOf<TDerivedView>, &Second);
        delete Second;
        // The failures of the set-up are boxes, not reports.
        for (const TFailure Failure :
             {TFailure::ChoosePixelFormat, TFailure::wglCreateContext, TFailure::wglMakeCurrent}) {
            // Each failure is on for a single creation, so the three cases do not add up.
            PlatformTesting::InjectFailure(Failure, true);
            TTestView* Form = nullptr;
            Application->CreateForm(ClassOf<TTestView>, &Form);
            PlatformTesting::InjectFailure(Failure, false);
            delete Form;
        }
    });
    // Compares the whole output, so any other text written to stderr during these creations fails
    // the test too.
    EXPECT_EQ(Written, "");
}

TEST_F(KadrantSetUp, WorkBeforeInicjujReachesTheFormsContextAndIsReportedOnce) {
    // Before is static because the constructor reads it while CreateForm is running, when the test
    // has no object to configure yet. It must be filled in before the creation.
    TEarlyView::Before = {true, true, true};
    TEarlyView* Form = nullptr;
    const std::string Written =
        StderrOfCreating([&] { Application->CreateForm(ClassOf<TEarlyView>, &Form); });
    // Reset ahead of the first ASSERT, which can leave the test early and would otherwise pass the
    // early work on to later tests.
    TEarlyView::Before = {};
    ASSERT_NE(Form, nullptr);
    // One line, for the first call that came too early.
    EXPECT_NE(Written.find("TEarlyView: KolorTla assigned before the constructor called Inicjuj(). Make "
                           "Inicjuj() the first statement of the constructor"),
              std::string::npos)
        << Written;
    // Three early actions but a single newline: the report names the first setter and the rest
    // stay silent.
    EXPECT_EQ(std::count(Written.begin(), Written.end(), '\n'), 1) << Written;
    // No frame of the window's messages reached the scene before Inicjuj.
    EXPECT_EQ(Form->SceneCountBeforeInicjuj, 2) << "one frame for each setter, none for the window";
    // The texture, the background and the fog are the form's, after the set-up as before it.
    ASSERT_NE(Form->Texture, 0u);
    // glIsTexture is true only for a texture that the current context knows. A name made before
    // Inicjuj still counts, so the set-up kept the context instead of replacing it.
    EXPECT_TRUE(glIsTexture(Form->Texture));
    GLint Width = 0;
    glBindTexture(GL_TEXTURE_2D, Form->Texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &Width);
    // The image uploaded before the set-up is intact, not just the texture's name: level 0 still
    // has its width of 2.
    EXPECT_EQ(Width, 2);
    EXPECT_EQ(TColor(Form->KolorTla), 255);
    EXPECT_TRUE(Form->Mgla);
    // And the context draws: a frame cleared to the background, pure red.
    Form->Show();
    // The value is already 255; assigning it again makes the setter render a frame now that the
    // window is shown. Red is the lowest byte of a TColor, so 255 is pure red.
    Form->KolorTla = 255;
    const TPixel Corner = ReadFrame(*Form).At(2, 2);
    EXPECT_EQ(Corner.R, 255);
    EXPECT_EQ(Corner.G, 0);
    EXPECT_EQ(Corner.B, 0);
    delete Form;
}

TEST_F(KadrantSetUp, OpenGLStateLeftBeforeInicjujIsReported) {
    // With no setter involved, the report can only come from the changed state of the context, and
    // its text says so instead of naming a property.
    TEarlyView::Before.Texture = true;
    TEarlyView* Form = nullptr;
    const std::string Written =
        StderrOfCreating([&] { Application->CreateForm(ClassOf<TEarlyView>, &Form); });
    TEarlyView::Before = {};
    ASSERT_NE(Form, nullptr);
    EXPECT_NE(
        Written.find("TEarlyView: OpenGL called (its state is no longer that of a new context) before the "
                     "constructor called Inicjuj()"),
        std::string::npos)
        << Written;
    EXPECT_TRUE(glIsTexture(Form->Texture));
    delete Form;
}

// A plain property has no setter to notice the assignment; Inicjuj finds it no longer at the
// constructor's default. The value assigned stays.
TEST_F(KadrantSetUp, EachPlainPropertyAssignedBeforeInicjujIsReported) {
    // Each row gives the name expected in the report, an assignment that moves the property away
    // from its default, and a check that the value stayed. An assignment of the default itself
    // could not be noticed this way. The lambdas capture nothing, so they convert to plain
    // function pointers.
    const struct {
        const char* Name;
        void (*Assign)(TEarlyView&);
        bool (*Kept)(TEarlyView&);
    } Cases[] = {
        {"ObslugaMyszy", [](TEarlyView& V) { V.ObslugaMyszy = false; },
         [](TEarlyView& V) { return !V.ObslugaMyszy; }},
        {"NieruchomyPokoj", [](TEarlyView& V) { V.NieruchomyPokoj = true; },
         [](TEarlyView& V) { return bool(V.NieruchomyPokoj); }},
        {"NieruchomyPokoj_Kolor", [](TEarlyView& V) { V.NieruchomyPokoj_Kolor = 0x00FF00; },
         [](TEarlyView& V) { return TColor(V.NieruchomyPokoj_Kolor) == 0x00FF00; }},
        {"Teksturowanie", [](TEarlyView& V) { V.Teksturowanie = false; },
         [](TEarlyView& V) { return !V.Teksturowanie; }},
        {"SwobodneObroty", [](TEarlyView& V) { V.SwobodneObroty = false; },
         [](TEarlyView& V) { return !V.SwobodneObroty; }},
        {"SwobodneObrotyWygaszanie", [](TEarlyView& V) { V.SwobodneObrotyWygaszanie = 0.0f; },
         [](TEarlyView& V) { return float(V.SwobodneObrotyWygaszanie) == 0.0f; }},
    };
    for (const auto& C : Cases) {
        // Adds the property's name to any failure in this pass of the loop.
        SCOPED_TRACE(C.Name);
        TEarlyView::Before.Plain = C.Assign;
        TEarlyView* Form = nullptr;
        const std::string Written =
            StderrOfCreating([&] { Application->CreateForm(ClassOf<TEarlyView>, &Form); });
        // Clears the hook before the ASSERT can return, so the assignment does not run in views
        // created by later tests.
        TEarlyView::Before = {};
        ASSERT_NE(Form, nullptr);
        EXPECT_NE(Written.find(std::string("TEarlyView: ") + C.Name +
                               " assigned before the constructor called Inicjuj(). Make Inicjuj() the "
                               "first statement of the constructor"),
                  std::string::npos)
            << Written;
        EXPECT_EQ(std::count(Written.begin(), Written.end(), '\n'), 1) << Written;
        // Inicjuj reports the early assignment but must not put the default back over it.
        EXPECT_TRUE(C.Kept(*Form));
        delete Form;
    }
}

TEST_F(KadrantSetUp, AFormFileValueThatDoesNotFitNamesTheClassTheResourceAndTheObject) {
    TBadValueView* Form = nullptr;
    try {
        Application->CreateForm(ClassOf<TBadValueView>, &Form);
        ADD_FAILURE() << "CreateForm returned";
    } catch (const Exception& E) {
        // Applied by Inicjuj, after the window exists: the same prefix as the faults that the
        // form's construction finds.
        EXPECT_EQ(E.Message.str().rfind("TBadValueView: form resource TBADVALUEVIEW, object BadValueView: "
                                        "Invalid value for property KolorTla: ",
                                        0),
                  0u)
            << E.Message.str();
    }
    EXPECT_EQ(Form, nullptr);
    // The form that failed must not stay behind as the application's main form, which would be a
    // pointer to a destroyed object.
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(KadrantSetUp, DummyConstructorLeavesEverythingZeroAndDestroyingPostsQuit) {
    // Uses the constructor directly instead of CreateForm. No set-up runs on this path, so the
    // expectations are zeros where a normal form has defaults, such as a distance of 0 instead of
    // 10.
    auto* Form = new TTestView(nullptr, 0);
    TKadrant& K = *Form;
    EXPECT_EQ(A::TimerObrotow(K), nullptr);
    EXPECT_EQ(A::UchwytDC(K), nullptr);
    EXPECT_EQ(A::UchwytRC(K), nullptr);
    EXPECT_EQ(A::KameraR(K), 0.0f);
    EXPECT_FALSE(K.ObslugaMyszy);
    EXPECT_FALSE(K.SwobodneObroty);
    EXPECT_FALSE(K.Teksturowanie);
    EXPECT_EQ(float(K.NatezenieSwiatlaOtoczenia), 0.0f);
    EXPECT_EQ(float(K.SwobodneObrotyWygaszanie), 0.0f);
    EXPECT_EQ(TColor(K.NieruchomyPokoj_Kolor), 0);
    // No window was made, which fits the null device and rendering contexts above.
    EXPECT_FALSE(Form->HandleAllocated());
    EXPECT_TRUE(Form->LightCalls.empty());
    // Cleared right before the delete, so the quit found below can come only from the destructor.
    // It is posted even though this form never had a window.
    PlatformTesting::ResetQuit();
    delete Form;
    // Starts at -1 so that the expected 0 must have been written by QuitPosted.
    int Code = -1;
    EXPECT_TRUE(PlatformTesting::QuitPosted(&Code));
    EXPECT_EQ(Code, 0);
}

TEST_F(KadrantSetUp, DestroyingAFormPostsQuitWithCodeZero) {
    TTestView* Form = nullptr;
    Application->CreateForm(ClassOf<TTestView>, &Form);
    // As in the dummy case, the reset ties the quit to the delete that follows, here for a form
    // with a window and contexts.
    PlatformTesting::ResetQuit();
    delete Form;
    int Code = -1;
    EXPECT_TRUE(PlatformTesting::QuitPosted(&Code));
    EXPECT_EQ(Code, 0);
}

// One injected failure of the set-up and the text that the first message box must carry.
struct TFailureCase {
    TFailure Failure;
    const char* Text;
};

// Derives from KadrantSetUp because the failure has to be injected before the form is created,
// which KadrantForm would already have done.
class KadrantFailure : public KadrantSetUp, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(KadrantFailure, IsShownAndConstructionCarriesOn) {
    PlatformTesting::InjectFailure(GetParam().Failure, true);
    TTestView* Form = nullptr;
    Application->CreateForm(ClassOf<TTestView>, &Form);
    // Lifted before any ASSERT can end the test, so the failure cannot spread to the next one.
    PlatformTesting::InjectFailure(GetParam().Failure, false);
    ASSERT_NE(Form, nullptr);
    const auto Boxes = PlatformTesting::RecordedBoxes();
    ASSERT_FALSE(Boxes.empty());
    // Only the first box is compared: a failed step can make later ones fail and show boxes as
    // well.
    EXPECT_EQ(Boxes.front().Text.str(), GetParam().Text);
    // The later steps ran: the projection gave the lights and the caption was written.
    EXPECT_FALSE(Form->LightCalls.empty());
    EXPECT_EQ(Form->Caption().str().rfind("Kadrant, OpenGL ", 0), 0u);
    // Without a current context there is no version to append and no fog state to query, so the
    // caption ends after the prefix and Mgla reads as false. Construction must still complete.
    if (GetParam().Failure == TFailure::wglMakeCurrent) {
        EXPECT_EQ(Form->Caption().str(), "Kadrant, OpenGL ");
        EXPECT_FALSE(Form->Mgla);
    }
    delete Form;
}

INSTANTIATE_TEST_SUITE_P(
    Kadrant, KadrantFailure,
    ::testing::Values(TFailureCase{TFailure::ChoosePixelFormat, "Nie udało się ustalić formatu pikseli"},
                      TFailureCase{TFailure::wglCreateContext,
                                   "Nie udało się pobrać uchwytu kontekstu grafiki"},
                      TFailureCase{TFailure::wglMakeCurrent, "Inicjacja grafiki OpenGL nie powiodła się"}));

// ---------------------------------------------------------------------------------------------
// Properties

TEST_F(KadrantForm, PublishedTableListsTheNineProperties) {
    // The tables form a chain that follows the inheritance: TKadrant adds its nine entries to what
    // TForm publishes, and a lookup in a derived view's table can find them.
    const TPublished& Table = TKadrant::Published();
    EXPECT_STREQ(Table.ClassName(), "TKadrant");
    EXPECT_EQ(Table.Parent(), &TForm::Published());
    EXPECT_EQ(Table.Entries().size(), 9u);
    for (const char* Name :
         {"ObslugaMyszy", "KolorTla", "NatezenieSwiatlaOtoczenia", "NieruchomyPokoj", "NieruchomyPokoj_Kolor",
          "Mgla", "Teksturowanie", "SwobodneObroty", "SwobodneObrotyWygaszanie"}) {
        const TPublished* Owner = nullptr;
        // The search starts at the derived view's table and reports in Owner the table that held
        // the entry. That it is TKadrant's own shows that the property is inherited and not
        // published a second time.
        const TPublishedEntry* Entry = TTestView::Published().Find(Name, &Owner);
        ASSERT_NE(Entry, nullptr) << Name;
        EXPECT_EQ(Owner, &Table) << Name;
    }
    // Assigned through the table, a property with a setter renders as any assignment does.
    TStreamValue Value;
    Value.Kind = TStreamValue::TKind::Integer;
    Value.Integer = 0x00FF00;
    Table.Find("KolorTla")->Assign(Form, Value);
    EXPECT_EQ(TColor(Form->KolorTla), 0x00FF00);
    // The counter has stood at 0 since SetUp, so the one frame is the setter's, reached through
    // the table.
    EXPECT_EQ(Form->FrameCount, 1);
}

// Assign changes a property, Stored checks that the value was kept, and the two counts say how
// many frames and how many calls of the light hook the assignment must cause.
struct TAssignment {
    const char* Name;
    std::function<void(TKadrant&)> Assign;
    std::function<bool(TKadrant&)> Stored;
    int Frames;
    int LightsGiven;
};

TEST_F(KadrantForm, WhichAssignmentsRenderAFrame) {
    // Only the first three render at once, and of those only the ambient intensity gives the
    // lights again; the others wait for the next frame or mouse action. The damping of -2.5 is
    // stored as it is when assigned directly, whereas UruchomSwobodneObroty treats a negative
    // damping as "keep the present one".
    const std::vector<TAssignment> Cases = {
        {"KolorTla", [](TKadrant& K) { K.KolorTla = 0x123456; },
         [](TKadrant& K) { return K.KolorTla == 0x123456; }, 1, 0},
        {"NatezenieSwiatlaOtoczenia", [](TKadrant& K) { K.NatezenieSwiatlaOtoczenia = 0.25f; },
         [](TKadrant& K) { return K.NatezenieSwiatlaOtoczenia == 0.25f; }, 1, 1},
        {"Mgla", [](TKadrant& K) { K.Mgla = true; }, [](TKadrant& K) { return bool(K.Mgla); }, 1, 0},
        {"ObslugaMyszy", [](TKadrant& K) { K.ObslugaMyszy = false; },
         [](TKadrant& K) { return !K.ObslugaMyszy; }, 0, 0},
        {"NieruchomyPokoj", [](TKadrant& K) { K.NieruchomyPokoj = true; },
         [](TKadrant& K) { return bool(K.NieruchomyPokoj); }, 0, 0},
        {"NieruchomyPokoj_Kolor", [](TKadrant& K) { K.NieruchomyPokoj_Kolor = 0x00FF00; },
         [](TKadrant& K) { return K.NieruchomyPokoj_Kolor == 0x00FF00; }, 0, 0},
        {"Teksturowanie", [](TKadrant& K) { K.Teksturowanie = false; },
         [](TKadrant& K) { return !K.Teksturowanie; }, 0, 0},
        {"SwobodneObroty", [](TKadrant& K) { K.SwobodneObroty = false; },
         [](TKadrant& K) { return !K.SwobodneObroty; }, 0, 0},
        {"SwobodneObrotyWygaszanie", [](TKadrant& K) { K.SwobodneObrotyWygaszanie = -2.5f; },
         [](TKadrant& K) { return K.SwobodneObrotyWygaszanie == -2.5f; }, 0, 0},
    };
    for (const auto& P : Cases) {
        Form->FrameCount = 0;
        // All rows share one form and the list of light calls keeps growing, so the check takes
        // the difference.
        const std::size_t LightCalls = Form->LightCalls.size();
        P.Assign(*Form);
        EXPECT_TRUE(P.Stored(*Form)) << P.Name;
        EXPECT_EQ(Form->FrameCount, P.Frames) << P.Name;
        EXPECT_EQ(static_cast<int>(Form->LightCalls.size() - LightCalls), P.LightsGiven) << P.Name;
    }
}

TEST_F(KadrantForm, AmbientIntensityIsClampedAndGivenToTheLightModel) {
    // Values outside 0 to 1 go to the nearer end. NaN needs its own row because every ordered
    // comparison with it is false, so a clamp written as two comparisons would let it through; it
    // must end up as 0.
    struct {
        float Assigned, Stored;
    } const Cases[] = {{-0.5f, 0}, {1.7f, 1}, {0.25f, 0.25f},
                       {0, 0},     {1, 1},    {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& P : Cases) {
        Form->FrameCount = 0;
        const std::size_t LightCalls = Form->LightCalls.size();
        Form->NatezenieSwiatlaOtoczenia = P.Assigned;
        EXPECT_EQ(float(Form->NatezenieSwiatlaOtoczenia), P.Stored) << P.Assigned;
        EXPECT_EQ(Form->FrameCount, 1);
        EXPECT_EQ(Form->LightCalls.size(), LightCalls + 1);
        GLfloat Ambient[4] = {};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, Ambient);
        // Compares red, green and blue with the clamped value, so the light model gets the same
        // number the property returns.
        for (int I = 0; I < 3; ++I) EXPECT_EQ(Ambient[I], P.Stored);
    }
}

TEST_F(KadrantForm, AmbientReadOutTruncatesTheStoredValue) {
    const std::string Before = Caption();
    Form->NatezenieSwiatlaOtoczenia = 0.3f;
    // While PokazInformacje is off, the assignment must leave the caption alone.
    EXPECT_EQ(Caption(), Before);
    Form->PokazInformacje = true;
    // The percentage is cut, not rounded. 0.7f is stored as about 0.69999999, so a hundred times
    // that is just under 70 and shows 69%, while 0.3f lies slightly above 0.3 and shows 30%. The
    // product must be taken in more than single precision, where it would round to 70. The last
    // two rows show the value after clamping.
    struct {
        float Value;
        const char* Caption;
    } const Cases[] = {{0.3f, "Natezenie oswietlenia otoczenia: 30%"},
                       {0.7f, "Natezenie oswietlenia otoczenia: 69%"},
                       {1.7f, "Natezenie oswietlenia otoczenia: 100%"},
                       {-1.0f, "Natezenie oswietlenia otoczenia: 0%"}};
    for (const auto& P : Cases) {
        Form->NatezenieSwiatlaOtoczenia = P.Value;
        EXPECT_EQ(Caption(), P.Caption);
    }
}

TEST_F(KadrantForm, MglaFollowsTheFogStateOfTheContext) {
    Form->Mgla = true;
    EXPECT_TRUE(Form->Mgla);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    // Switches the fog behind the property's back. Mgla must report the new state, so it has to
    // ask the context each time and cannot rely on a stored flag.
    glDisable(GL_FOG);
    EXPECT_FALSE(Form->Mgla);
    glEnable(GL_FOG);
    EXPECT_TRUE(Form->Mgla);
    Form->Mgla = false;
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

// ---------------------------------------------------------------------------------------------
// The frame

TEST_F(KadrantForm, BackgroundColourIsTakenByteForByte) {
    // The low byte is red, the next green, the third blue, and the top byte is ignored, as
    // 0x7F00FF00 shows. clBtnFace is not looked up as a system colour either: its low bytes alone
    // count and give (15, 0, 0).
    struct {
        TColor Colour;
        int R, G, B;
    } const Cases[] = {{0x0000FF, 255, 0, 0}, {0xFF0000, 0, 0, 255},   {153, 153, 0, 0},
                       {0, 0, 0, 0},          {0x7F00FF00, 0, 255, 0}, {clBtnFace, 15, 0, 0}};
    for (const auto& P : Cases) {
        Form->KolorTla = P.Colour;
        // Reads without drawing, because the assignment itself must have rendered the new
        // background.
        const TFrame K = ReadFrame(*Form);
        // Two opposite corners and the middle, so a clear that covered only part of the window
        // would be noticed.
        for (auto [X, Y] : {std::pair{0, 0}, std::pair{W / 2, H / 2}, std::pair{W - 1, H - 1}}) {
            const auto Pixel = K.At(X, Y);
            EXPECT_EQ(Pixel.R, P.R) << std::hex << P.Colour;
            EXPECT_EQ(Pixel.G, P.G) << std::hex << P.Colour;
            EXPECT_EQ(Pixel.B, P.B) << std::hex << P.Colour;
        }
        // The pixel format has no alpha bits to read back; the clear value shows the alpha.
        GLfloat Clear[4] = {-1, -1, -1, -1};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, Clear);
        // The comparison is exact, so each component must be the byte divided by 255.0 in double
        // precision and then rounded to single.
        EXPECT_EQ(Clear[0], static_cast<float>(P.R / 255.0));
        EXPECT_EQ(Clear[1], static_cast<float>(P.G / 255.0));
        EXPECT_EQ(Clear[2], static_cast<float>(P.B / 255.0));
        EXPECT_EQ(Clear[3], 0.0f);
    }
    EXPECT_EQ(static_cast<float>(153 / 255.0), 0.6f);
}

TEST_F(KadrantForm, SceneGetsTheModelViewMatrixAndTexturingOnlyWhenAsked) {
    for (bool Teksturowanie : {true, false}) {
        // Assigning this property renders nothing, so the explicit Rysuj below produces the one
        // scene that is counted.
        Form->Teksturowanie = Teksturowanie;
        Form->SceneCount = 0;
        Form->Rysuj();
        EXPECT_EQ(Form->SceneCount, 1);
        EXPECT_EQ(Form->TexturingInScene, Teksturowanie);
        EXPECT_EQ(Form->MatrixModeInScene, GL_MODELVIEW);
        // Texturing must be off once the frame is done, whether or not the scene had it on; the
        // values above were recorded while the scene was being drawn.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(KadrantForm, WithoutLightsASurfaceIsItsColourTimesTheAmbientIntensity) {
    Form->DrawQuads = true;
    // No light is on after construction, so only the ambient term is left: 0.3 * 255 = 76.5 and
    // 0.5 * 255 = 127.5. Such halves may round either way, hence the tolerance of 1 below.
    struct {
        float Intensity;
        int Expected;
    } const Cases[] = {{0.3f, 77}, {0.5f, 128}, {1.0f, 255}, {0.0f, 0}};
    for (const auto& P : Cases) {
        Form->NatezenieSwiatlaOtoczenia = P.Intensity;
        const TFrame K = ReadFrame(*Form);
        // The middle of the white quad, and of the red one.
        const auto White = K.At(W / 2 + 41, H / 2 - 29);
        // A point inside the red quad, whose green and blue must stay 0 at each intensity because
        // the ambient light scales the surface colour and adds nothing to it.
        const auto Red = K.At(W / 2 - 43, H / 2 + 35);
        EXPECT_NEAR(White.R, P.Expected, 1) << P.Intensity;
        EXPECT_EQ(White.R, White.G);
        EXPECT_EQ(White.G, White.B);
        EXPECT_NEAR(Red.R, P.Expected, 1) << P.Intensity;
        EXPECT_EQ(Red.G, 0);
        EXPECT_EQ(Red.B, 0);
    }
}

TEST_F(KadrantForm, LightingAndFogStateAfterConstruction) {
    // Reads the state the set-up leaves for a scene to build on. Lighting is enabled but GL_LIGHT0
    // is not, so a scene has to switch on the lights it wants.
    const struct {
        GLenum Capability;
        bool Enabled;
    } Capabilities[] = {{GL_LIGHTING, true},   {GL_COLOR_MATERIAL, true}, {GL_BLEND, true},
                        {GL_DEPTH_TEST, true}, {GL_FOG, false},           {GL_LIGHT0, false}};
    for (const auto& C : Capabilities)
        EXPECT_EQ(glIsEnabled(C.Capability) == GL_TRUE, C.Enabled) << C.Capability;
    const struct {
        GLenum Name;
        GLint Value;
    } Integers[] = {{GL_COLOR_MATERIAL_FACE, GL_FRONT_AND_BACK},
                    {GL_COLOR_MATERIAL_PARAMETER, GL_AMBIENT_AND_DIFFUSE},
                    {GL_BLEND_SRC, GL_SRC_ALPHA},
                    {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA},
                    {GL_FOG_MODE, GL_LINEAR},
                    {GL_MATRIX_MODE, GL_MODELVIEW}};
    for (const auto& Integer : Integers) {
        GLint I = 0;
        glGetIntegerv(Integer.Name, &I);
        EXPECT_EQ(I, Integer.Value) << Integer.Name;
    }
    GLfloat F[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, F);
    EXPECT_EQ(F[0], 0.3f);
    EXPECT_EQ(F[1], 0.3f);
    EXPECT_EQ(F[2], 0.3f);
    EXPECT_EQ(F[3], 1.0f);
    glGetFloatv(GL_FOG_COLOR, F);
    for (float C : F) EXPECT_EQ(C, 1.0f);
    // This query and the next write one value each, so only F[0] is meaningful. The linear fog
    // runs from 0 to 100 and so is complete at the far plane of the projection checked below.
    glGetFloatv(GL_FOG_START, F);
    EXPECT_EQ(F[0], 0.0f);
    glGetFloatv(GL_FOG_END, F);
    EXPECT_EQ(F[0], 100.0f);
    GLint Viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, Viewport);
    EXPECT_EQ(Viewport[0], 0);
    EXPECT_EQ(Viewport[1], 0);
    EXPECT_EQ(Viewport[2], W);
    EXPECT_EQ(Viewport[3], H);
    // glFrustum(-0.1, 0.1, -0.1 a, 0.1 a, 0.3, 100) with a = height / width.
    const double a = static_cast<float>(double(H) / double(W));
    // OpenGL returns the matrix column by column. With near 0.3, far 100 and a half-width of 0.1,
    // P[0] is 2 * 0.3 / 0.2 = 3, P[10] is -(100 + 0.3) / (100 - 0.3), and P[14] is -2 * 100 * 0.3
    // / 99.7. P[8] and P[9] are zero because the frustum is symmetric.
    GLfloat P[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, P);
    EXPECT_NEAR(P[0], 3.0, 1e-5);
    EXPECT_NEAR(P[5], 3.0 / a, 1e-5);
    EXPECT_NEAR(P[10], -100.3 / 99.7, 1e-5);
    EXPECT_NEAR(P[11], -1.0, 1e-6);
    EXPECT_NEAR(P[14], -60.0 / 99.7, 1e-5);
    EXPECT_NEAR(P[8], 0.0, 1e-6);
    EXPECT_NEAR(P[9], 0.0, 1e-6);
}

TEST_F(KadrantForm, LightsAreGivenUnderTheMatrixTheLastFrameLeft) {
    GLfloat Position[4] = {};
    // With the angles at zero, the matrix of a frame just moves the scene by (X, Y, -R). A light
    // given at the origin under it is stored there: (2, 1, 10) leads to (2, 1, -10).
    struct {
        float X, Y, R;
    } const Cases[] = {{0, 0, 10}, {2, 1, 10}, {0, 0, 20}};
    for (const auto& P : Cases) {
        A::KameraX(*Form) = P.X;
        A::KameraY(*Form) = P.Y;
        A::KameraR(*Form) = P.R;
        // The order matters: the frame leaves its matrix behind, and the size message then gives
        // the lights under it. Without this frame the light would get the matrix of the previous
        // camera position.
        Form->Rysuj();
        Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(W, H));
        glGetLightfv(GL_LIGHT0, GL_POSITION, Position);
        EXPECT_NEAR(Position[0], P.X, 1e-5);
        EXPECT_NEAR(Position[1], P.Y, 1e-5);
        EXPECT_NEAR(Position[2], -P.R, 1e-5);
        EXPECT_EQ(Position[3], 1.0f);
        // Later frames turn the scene but leave the light where it was given.
        Press(true, 100, 100);
        // Turns the view by 80 / 5 = 16 and 40 / 5 = 8 degrees, enough for a light that followed
        // the scene to show a change of position if it were given anew.
        Move(MK_LBUTTON, 180, 140);
        Release(true, 180, 140);
        Form->Rysuj();
        GLfloat After[4] = {};
        glGetLightfv(GL_LIGHT0, GL_POSITION, After);
        for (int I = 0; I < 4; ++I) EXPECT_EQ(After[I], Position[I]);
        // The release committed the turn and started free rotation. Both are undone so that the
        // next case again starts from an unturned, resting camera.
        A::KameraPhi(*Form) = 0;
        A::KameraTheta(*Form) = 0;
        Timer().Enabled = false;
    }
}

TEST_F(KadrantForm, ResizeAndAmbientAssignmentEnableBlendingAgain) {
    // Blending is on after construction, so it is switched off before each of the three actions;
    // only then does finding it enabled prove that the action did it.
    glDisable(GL_BLEND);
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(W, H));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
    Send(WM_SIZING, WMSZ_RIGHT, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
    Form->NatezenieSwiatlaOtoczenia = 0.3f;
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(KadrantForm, SizeSizingAndPaintEachRenderOneFrame) {
    for (UINT Msg : {WM_SIZE, WM_SIZING, WM_PAINT}) {
        // Reset for each message, so the expected 1 rules out both a missing frame and a second
        // one.
        Form->FrameCount = 0;
        Send(Msg, 0, MAKELPARAM(W, H));
        EXPECT_EQ(Form->FrameCount, 1) << Msg;
    }
}

TEST_F(KadrantForm, TwoSetsOfAxesTheFirstFollowingOnlyTheDistance) {
    Form->PokazOsie = true;
    // The quarter turn and the shift apply to the scene. The first set of axes must ignore both,
    // so its x axis still points right from the centre of the window.
    A::KameraPhi(*Form) = 90;
    A::KameraX(*Form) = -2;
    TFrame K = Frame();
    // Scale at the origin, 10 units away: 160 / (0.1 * 10 / 0.3) pixels per unit on a
    // 320-pixel width; the axis is a third of the half-width long.
    const int Unit = static_cast<int>(std::lround(W / 2 * 0.3));
    // The first set: x axis to the right and y axis upwards from the centre, grey under the
    // ambient light.
    EXPECT_TRUE(SomewhereAround(K, W / 2 + Unit / 2, H / 2, 2, Grey));
    // With a width of 320, Unit is 48 pixels, so this looks at the middle of the y axis, 24 pixels
    // above the centre.
    EXPECT_TRUE(SomewhereAround(K, W / 2, H / 2 - Unit / 2, 2, Grey));
    // The second set moved two units to the left with the scene; its y axis is there.
    EXPECT_TRUE(SomewhereAround(K, W / 2 - 2 * Unit, H / 2 - Unit / 2, 2, Bluish));
    // No grey at the shifted place: the axes found there are the scene's bluish set, not the first
    // set moved along by mistake.
    EXPECT_FALSE(SomewhereAround(K, W / 2 - 2 * Unit, H / 2 - Unit / 2, 2, Grey));
    // Twice as far, the first x axis is half as long.
    A::KameraR(*Form) = 20;
    // At distance 20 the axis shrinks from 48 to 24 pixels on a 320-pixel width. The first probe,
    // 12 pixels out, is still on it; the second, 36 pixels out, was on it before and must now be
    // empty.
    K = Frame();
    EXPECT_TRUE(SomewhereAround(K, W / 2 + Unit / 4, H / 2, 2, Grey));
    EXPECT_FALSE(SomewhereAround(K, W / 2 + Unit * 3 / 4, H / 2, 2, Grey));
    // No axes when they are off.
    Form->PokazOsie = false;
    K = Frame();
    EXPECT_FALSE(SomewhereAround(K, W / 2, H / 2 - Unit / 2, 2, Grey));
}

TEST_F(KadrantForm, RoomBoxStaysFixedOnScreenWhileTheCameraMoves) {
    // Assigning this renders nothing by itself; the box shows up in the next frame that is drawn.
    Form->NieruchomyPokoj = true;
    glEnable(GL_LIGHT0);  // at the eye since construction
    const TFrame Room = Frame();
    // The back wall faces the light at the eye; the side walls take it at a slant.
    const auto Centre = Room.At(W / 2, H / 2);
    // The probes sit a few pixels in from the window's edges, where the side walls, the ceiling
    // and the floor are seen.
    const auto LeftWall = Room.At(5, H / 2);
    const auto RightWall = Room.At(W - 6, H / 2);
    const auto Ceiling = Room.At(W / 2, 5);
    const auto Floor = Room.At(W / 2, H - 6);
    // The default room colour is pure blue, so lighting may change how strong the blue is but must
    // not bring in red or green.
    for (auto P : {Centre, LeftWall, RightWall, Ceiling, Floor}) {
        EXPECT_EQ(P.R, 0);
        EXPECT_EQ(P.G, 0);
        EXPECT_GT(P.B, 0);
    }
    EXPECT_GT(Centre.B, LeftWall.B);
    // Opposite walls are mirror images around the light at the eye, so their shades agree up to a
    // small rounding difference.
    EXPECT_NEAR(LeftWall.B, RightWall.B, 2);
    EXPECT_NEAR(Ceiling.B, Floor.B, 2);
    Form->DrawQuads = true;
    // The picture with the scene before any motion. It gives the loop below something that must
    // change, without which a camera that ignored the mouse would pass.
    const TFrame WithScene = Frame();

    // The motions build on one another, as nothing resets the camera in between. The first turn
    // and the pan are left unreleased, so the room must also ignore a drag that is still in
    // progress.
    const std::vector<std::pair<const char*, std::function<void()>>> Motions = {
        {"turn",
         [&] {
             Press(true, 100, 100);
             Move(MK_LBUTTON, 160, 130);
         }},
        {"pan",
         [&] {
             Press(false, 100, 100);
             Move(MK_RBUTTON, 175, 40);
         }},
        {"zoom",
         [&] {
             for (int I = 0; I < 3; ++I) Wheel(120);
         }},
        {"turn released",
         [&] {
             Press(true, 100, 100);
             Move(MK_LBUTTON, 40, 60);
             Release(true, 40, 60);
         }},
    };
    for (const auto& [Name, Motion] : Motions) {
        Motion();
        // The released turn starts free rotation; with the timer off, no tick can move the camera
        // between the frames compared below.
        Timer().Enabled = false;
        // Two frames for each motion: without the quads the picture must equal the bare room pixel
        // for pixel, and with them it must differ from the first view.
        Form->DrawQuads = false;
        EXPECT_TRUE(Frame() == Room) << Name;
        Form->DrawQuads = true;
        EXPECT_FALSE(Frame() == WithScene) << Name;
    }
}

// ---------------------------------------------------------------------------------------------
// Keys and the About box

TEST_F(KadrantForm, F1ShowsTheAboutBox) {
    PressKey(VK_F1);
    const auto Boxes = PlatformTesting::RecordedBoxes();
    ASSERT_EQ(Boxes.size(), 1u);
    const std::string Gl = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string Glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    // Empty version strings would make the text comparison below pass without showing that the
    // versions were filled in.
    ASSERT_FALSE(Gl.empty());
    ASSERT_FALSE(Glu.empty());
    EXPECT_EQ(Boxes[0].Text.str(), "Kadrant 1.1\n\nOpenGL, wersja " + Gl + "\nGLU, wersja " + Glu);
    EXPECT_EQ(Boxes[0].Caption.str(), "TKadrant");
    EXPECT_EQ(Boxes[0].Style, MB_ICONINFORMATION);
}

TEST_F(KadrantForm, KeysComeAfterTheFormsOwnKeyHandler) {
    std::vector<std::string> Order;
    // The handler runs before the view's own reaction and gets the key by reference, so it can
    // change or swallow it.
    Form->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        Order.push_back("key " + std::to_string(Key));
    };
    Form->OnClose = [&](TObject*, TCloseAction& Action) {
        Order.push_back("close");
        // Refuses the close, so the form survives Escape and the rest of the test, as well as
        // TearDown, can go on using it.
        Action = caNone;
    };
    // Directs the help request to the test view's own override, which counts in HelpCount instead
    // of showing the About box.
    Form->OwnHelp = true;
    PressKey(VK_ESCAPE);
    PressKey(VK_F1);
    PressKey('X');
    // 27 is Escape, 112 is F1 and 88 is 'X'. "close" comes right after "key 27", so the form
    // reacts to Escape once the handler has seen it.
    EXPECT_EQ(Order, (std::vector<std::string>{"key 27", "close", "key 112", "key 88"}));
    EXPECT_EQ(Form->HelpCount, 1);
    // F1 reached the override, not the default box.
    EXPECT_TRUE(PlatformTesting::RecordedBoxes().empty());
    // A key the handler swallows does nothing here.
    Form->OnKeyDown = [](TObject*, WORD& Key, TShiftState) { Key = 0; };
    PressKey(VK_F1);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(Form->HelpCount, 1);
    // The replacement handler records nothing, so a fifth entry could only be a "close" caused by
    // the swallowed Escape.
    EXPECT_EQ(Order.size(), 4u);
}

TEST_F(KadrantForm, SystemCommandsTrackTheMaximisedState) {
    // The low four bits of a system command are for the system's internal use, so SC_MAXIMIZE | 2
    // still counts as maximise. The order of the rows matters: SC_MOVE follows a maximise and must
    // leave the state true.
    struct {
        WPARAM Command;
        bool PelnyEkran;
    } const Cases[] = {{SC_MAXIMIZE, true},
                       {SC_RESTORE, false},
                       {SC_MAXIMIZE | 2, true},
                       {SC_MOVE, true},
                       {SC_RESTORE | 0xF, false}};
    for (const auto& P : Cases) {
        Send(WM_SYSCOMMAND, P.Command, 0);
        EXPECT_EQ(A::PelnyEkran(*Form), P.PelnyEkran) << std::hex << P.Command;
    }
}

// ---------------------------------------------------------------------------------------------
// The mouse camera

TEST_F(KadrantForm, WithoutMouseControlTheMouseChangesNothing) {
    Form->ObslugaMyszy = false;
    Form->OwnHelp = true;
    UINT const Messages[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONDOWN,
                             WM_MOUSEMOVE,   WM_RBUTTONUP, WM_MOUSEWHEEL};
    // Starts a rotation first, because a mouse press would normally stop the timer and zero the
    // speeds; both must survive here.
    Form->UruchomSwobodneObroty(10, 0, 0);
    for (UINT Msg : Messages) {
        // The wheel carries its delta in the high word, so it needs a value of its own: a delta of
        // 0 would do nothing even with mouse control on.
        const WPARAM Buttons = Msg == WM_MOUSEWHEEL ? MAKEWPARAM(0, 120) : MK_LBUTTON;
        Send(Msg, Buttons, MAKELPARAM(150, 60));
    }
    // The loop's moves hold the left button only; this one tries the right drag.
    Send(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(30, 30));
    EXPECT_EQ(Form->FrameCount, 0);
    EXPECT_EQ(A::KameraR(*Form), 10.0f);
    EXPECT_EQ(A::KameraDPhi(*Form), 0.0f);
    EXPECT_EQ(A::KameraDX(*Form), 0.0f);
    EXPECT_EQ(A::MyszX(*Form), 0);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 10.0f);
    EXPECT_TRUE(Timer().Enabled);  // the press did not stop it
    // Turning the mouse off must not affect anything else: painting still renders and F1 still
    // reaches the help.
    Send(WM_PAINT);
    EXPECT_EQ(Form->FrameCount, 1);
    PressKey(VK_F1);
    EXPECT_EQ(Form->HelpCount, 1);
}

// One drag from the anchor (X0, Y0) to (X, Y) with a given button state, followed by the progress,
// speeds and frame count expected after that single move.
struct TMotion {
    const char* Name;
    WPARAM Buttons;
    int X0, Y0, X, Y;
    float DPhi, DTheta, DX, DY, SzybkoscPhi, SzybkoscTheta;
    int Frames;
};

TEST_F(KadrantForm, DragSignsScalesAndTheButtonStatesThatCount) {
    // A left drag gives pixels / 5 as degrees and plain pixels as speed: 10 right and 15 up yield
    // 2, -3, 10 and -15. A right drag divides by 75 and turns the vertical sign round, so 150
    // pixels down is -2. The word 65535 stands for -1, hence -1 - 10 = -11. Any extra button or
    // modifier makes the move count for nothing.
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
        // The right button is pressed only in the rows that drag with it. The press sets the
        // anchor and clears the speeds, which the rows expecting 0 after an earlier row's speeds
        // depend on.
        Press(R.Buttons != MK_RBUTTON && R.Buttons != (MK_RBUTTON | MK_SHIFT), R.X0, R.Y0);
        Form->FrameCount = 0;
        Move(R.Buttons, R.X, R.Y);
        EXPECT_EQ(A::KameraDPhi(*Form), R.DPhi) << R.Name;
        EXPECT_EQ(A::KameraDTheta(*Form), R.DTheta) << R.Name;
        EXPECT_EQ(A::KameraDX(*Form), R.DX) << R.Name;
        EXPECT_EQ(A::KameraDY(*Form), R.DY) << R.Name;
        EXPECT_EQ(A::SzybkoscPhi(*Form), R.SzybkoscPhi) << R.Name;
        EXPECT_EQ(A::SzybkoscTheta(*Form), R.SzybkoscTheta) << R.Name;
        EXPECT_EQ(Form->FrameCount, R.Frames) << R.Name;
        // A move changes only the progress; the angle itself stays put until the button is
        // released.
        EXPECT_EQ(A::KameraPhi(*Form), 0.0f) << R.Name;
        // No row releases its button, so the progress is cleared by hand before the next one.
        A::KameraDPhi(*Form) = A::KameraDTheta(*Form) = A::KameraDX(*Form) = A::KameraDY(*Form) = 0;
    }
}

// A word beyond the screen's size is a negative coordinate only when its sign bit is set: a
// window that hangs off the left or top edge has real client coordinates beyond the screen's
// size under the pointer.
TEST_F(KadrantForm, UnwrapTakesOnlyWordsWithTheSignBitAsNegative) {
    const int ScreenW = Screen->Width(), ScreenH = Screen->Height();
    // With the anchor at (0, 0), the progress is the decoded coordinate divided by 5, so each
    // check shows directly how a word was read.
    Press(true, 0, 0);
    Move(MK_LBUTTON, ScreenW, ScreenH);
    EXPECT_EQ(A::KameraDPhi(*Form), static_cast<float>(ScreenW / 5.0));
    EXPECT_EQ(A::KameraDTheta(*Form), static_cast<float>(ScreenH / 5.0));
    Move(MK_LBUTTON, ScreenW + 1, ScreenH + 1);
    EXPECT_EQ(A::KameraDPhi(*Form), static_cast<float>((ScreenW + 1) / 5.0));
    EXPECT_EQ(A::KameraDTheta(*Form), static_cast<float>((ScreenH + 1) / 5.0));
    // The largest word without the sign bit: 32767 stays positive although it lies far beyond the
    // screen.
    Move(MK_LBUTTON, 32767, 32767);
    EXPECT_EQ(A::KameraDPhi(*Form), static_cast<float>(32767 / 5.0));
    EXPECT_EQ(A::KameraDTheta(*Form), static_cast<float>(32767 / 5.0));
    // One more sets the sign bit, and the reading jumps to 32768 - 65536 = -32768.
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
    // Unlike the angle, the speed is measured from the previous move: 120 - 110 = 10.
    EXPECT_EQ(A::SzybkoscPhi(*Form), 10.0f);
    Move(MK_LBUTTON | MK_SHIFT, 200, 100);
    Move(MK_LBUTTON | MK_CONTROL, 250, 100);
    EXPECT_EQ(A::KameraDPhi(*Form), 4.0f);
    Move(MK_LBUTTON, 250, 100);
    EXPECT_EQ(A::KameraDPhi(*Form), 30.0f);
    // The frozen moves did not update the last position either, so the speed is 250 - 120 = 130
    // pixels, and the angle is (250 - 100) / 5 = 30.
    EXPECT_EQ(A::SzybkoscPhi(*Form), 130.0f);
    // The other button moves the anchor of both drags.
    Press(false, 300, 100);
    Move(MK_LBUTTON, 305, 100);
    // Measured from the right press at 300: (305 - 300) / 5 = 1. From the old anchor at 100 it
    // would have been 41.
    EXPECT_EQ(A::KameraDPhi(*Form), 1.0f);
}

TEST_F(KadrantForm, LeftReleaseCommitsAndWrapsByOneStep) {
    // The commit adds the progress and then takes off at most one turn: 350 + 20 becomes 10, but
    // 700 + 30 becomes 370, not 10. Negative angles move up in the same way, and -360 itself
    // becomes 0.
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
        Form->FrameCount = 0;
        Release(true, 100 + P.DX, 100 + P.DY);
        EXPECT_EQ(A::KameraPhi(*Form), P.PhiAfter) << P.Phi << " + " << P.DX / 5.0;
        EXPECT_EQ(A::KameraTheta(*Form), P.ThetaAfter) << P.Theta << " + " << P.DY / 5.0;
        EXPECT_EQ(A::KameraDPhi(*Form), 0.0f);
        EXPECT_EQ(A::KameraDTheta(*Form), 0.0f);
        // Progress moves into the angle without changing their sum, up to whole turns, so a
        // release has nothing new to draw.
        EXPECT_EQ(Form->FrameCount, 0);
        // Free rotation starts only if the drag moved; a release in place leaves the timer off.
        EXPECT_EQ(bool(Timer().Enabled), P.DX != 0 || P.DY != 0);
        Timer().Enabled = false;
    }
}

TEST_F(KadrantForm, ReleasesLeaveThePictureAsItWas) {
    Form->DrawQuads = true;
    Press(true, 100, 100);
    Move(MK_LBUTTON, 125, 140);
    // The frame the move itself rendered, taken while the turn is still progress and not yet
    // committed.
    const TFrame Turned = ReadFrame(*Form);
    Release(true, 125, 140);
    EXPECT_TRUE(Frame() == Turned);
    Press(false, 100, 100);
    Move(MK_RBUTTON, 130, 80);
    const TFrame Panned = ReadFrame(*Form);
    // Makes sure that the pan is visible; otherwise the comparison at the end would hold for a
    // release that lost it.
    EXPECT_FALSE(Panned == Turned);
    Release(false, 130, 80);
    // 30 pixels right give 30 / 75 = 0.4, and 20 pixels up give +20 / 75, as the vertical
    // direction is reversed.
    EXPECT_EQ(A::KameraX(*Form), 0.4f);
    EXPECT_EQ(A::KameraY(*Form), static_cast<float>(20 / 75.0));
    EXPECT_EQ(A::KameraDX(*Form), 0.0f);
    EXPECT_TRUE(Frame() == Panned);
}

TEST_F(KadrantForm, WheelStepsTenPerCentWhateverTheDelta) {
    // Only the sign of the delta counts: a positive one multiplies the distance by 1.1, a negative
    // one by 0.9, and 240 is still a single step. Zero does nothing and renders nothing. In and
    // out do not cancel: 10 goes to 11 and then to 9.9.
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
    // A press stops free rotation, but the wheel must leave it running.
    EXPECT_TRUE(Timer().Enabled);
}

TEST_F(KadrantForm, WheelReadOutShowsTheStoredSinglePrecisionValue) {
    Form->PokazInformacje = true;
    Wheel(120);
    EXPECT_EQ(Caption(), "Kamera: R=11, Phi=0, Theta=0, X=0, Y=0");
    Wheel(120);
    // 12.1 has no exact single-precision form; the nearest value, printed with 15 significant
    // digits, is 12.1000003814697.
    EXPECT_EQ(Caption(), "Kamera: R=12.1000003814697, Phi=0, Theta=0, X=0, Y=0");
}

TEST_F(KadrantForm, DistanceStaysWithinItsBoundsAndThePictureComesBack) {
    Form->DrawQuads = true;
    const TFrame Start = Frame();
    // Probes the middle of the white quad, which is near 77 under the default ambient light and 0
    // where only the background shows.
    const auto White = [&](const TFrame& K) { return K.At(W / 2 + 41, H / 2 - 29).R > 40; };
    ASSERT_TRUE(White(Start));
    // Far more steps than the range needs, so the distance must stop exactly at its bound instead
    // of growing on.
    for (int I = 0; I < 400; ++I) Wheel(120);
    EXPECT_EQ(A::KameraR(*Form), TKadrant::KameraRMax);
    EXPECT_FALSE(White(ReadFrame(*Form)));  // beyond the far plane
    // 0.9 to the 44th power is about 0.0097, so coming back from the upper bound to a usual
    // distance takes a limited number of steps. Raising the bound much would break this.
    for (int I = 0; I < 44; ++I) Wheel(-120);
    EXPECT_LE(A::KameraR(*Form), 10.0f);
    for (int I = 0; I < 400; ++I) Wheel(-120);
    EXPECT_EQ(A::KameraR(*Form), TKadrant::KameraRMin);
    EXPECT_GT(A::KameraR(*Form), 0.0f);
    // 1.1 to the 73rd power is about 1050, enough to get from the lower bound back to 10. A
    // distance of zero could never grow again by multiplication, hence the check that it is
    // positive.
    for (int I = 0; I < 73; ++I) Wheel(120);
    EXPECT_GE(A::KameraR(*Form), 10.0f);
    EXPECT_TRUE(std::isfinite(A::KameraR(*Form)));
    // The steps do not land on 10 exactly, so it is set by hand before the pictures are compared
    // pixel by pixel.
    A::KameraR(*Form) = 10;
    EXPECT_TRUE(Frame() == Start);
}

TEST_F(KadrantForm, CameraReadOut) {
    Form->PokazInformacje = true;
    // Angles are shown as whole degrees, halves going up: 10.5 shows 11. Phi loses whole turns
    // before it is rounded, so 1000 shows 280, -700 shows 20, and 359.6 still shows 360; Theta
    // keeps its turns and shows 1000. X and Y include the drag in progress: 0.5 + 75 / 75 = 1.5.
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
        // Emptied so that the expected text must have been written by the drag of this case.
        Form->Caption = "";
        if (P.RightX) {
            Press(false, 100, 100);
            Move(MK_RBUTTON, P.RightX, P.RightY);
        } else {
            // A left drag of no distance changes no angle but still refreshes the caption, so the
            // values set above are shown as they are.
            Press(true, 50, 50);
            Move(MK_LBUTTON, 50, 50);
        }
        EXPECT_EQ(Caption(), P.Caption);
        A::KameraDX(*Form) = A::KameraDY(*Form) = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Free rotation

TEST_F(KadrantForm, AFlickStartsFreeRotationAtTheLastMovesSpeed) {
    Press(true, 100, 100);
    Move(MK_LBUTTON, 105, 100);
    Move(MK_LBUTTON, 115, 100);
    // Holding still before the release does not lower the speed.
    Release(true, 115, 100);
    // The speed comes from the last move, 115 - 105 = 10, while the angle covers the whole drag,
    // 15 / 5 = 3.
    EXPECT_TRUE(Timer().Enabled);
    EXPECT_EQ(A::KameraPhi(*Form), 3.0f);
    Form->FrameCount = 0;
    // Runs one timer step directly, so the test does not depend on the clock.
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 4.0f);  // 10 ms x 10 x 0.01
    EXPECT_EQ(Form->FrameCount, 1);
    // A click without movement stops it, and its release does not start it again.
    Press(true, 115, 100);
    EXPECT_FALSE(Timer().Enabled);
    Release(true, 115, 100);
    EXPECT_FALSE(Timer().Enabled);
    // The press has cleared the speeds of the earlier flick, so a release in place finds nothing
    // to carry on with.
    EXPECT_EQ(A::SzybkoscPhi(*Form), 0.0f);
    // So does a right press; its release never restarts it.
    Form->UruchomSwobodneObroty(10, 1, 0);
    Press(false, 10, 10);
    EXPECT_FALSE(Timer().Enabled);
    Move(MK_RBUTTON, 50, 10);
    Release(false, 50, 10);
    // A right drag pans, and its release must not start the rotation again even though the mouse
    // did move.
    EXPECT_FALSE(Timer().Enabled);
}

TEST_F(KadrantForm, WithoutSwobodneObrotyAReleaseDoesNotStartRotationButTheCallDoes) {
    Form->SwobodneObroty = false;
    Press(true, 100, 100);
    Move(MK_LBUTTON, 120, 100);
    Release(true, 120, 100);
    EXPECT_FALSE(Timer().Enabled);
    // The property governs only what a release does. The direct call starts the timer regardless,
    // even with both speeds at zero.
    Form->UruchomSwobodneObroty(0, 0, 0);
    EXPECT_TRUE(Timer().Enabled);
}

TEST_F(KadrantForm, DampedRotationStopsOnThe333rdTick) {
    Form->PokazInformacje = true;
    // Each tick takes 0.3 * 10 ms * 0.01 = 0.03 off the speed, a fixed amount. After 332 ticks
    // about 0.04 of the 10 is left, and the next tick ends the rotation.
    Form->UruchomSwobodneObroty(10, 0, 0.3f);
    A::Tick(*Form);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 9.97f);
    EXPECT_EQ(Caption(), "Szybkosc obrotow: Phi=9.97000026702881, Theta=0");
    int TickNumber = 1;
    // The limit ends the loop if the timer never stops; the tick number below would then be 1000
    // and the test would fail instead of hanging.
    while (Timer().Enabled && TickNumber < 1000) {
        A::Tick(*Form);
        ++TickNumber;
    }
    EXPECT_EQ(TickNumber, 333);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 0.0f);
    EXPECT_EQ(A::SzybkoscTheta(*Form), 0.0f);
    // The last tick writes the read-out too, so the caption does not stay at the speed before the
    // stop.
    EXPECT_EQ(Caption(), "Szybkosc obrotow: Phi=0, Theta=0");
}

TEST_F(KadrantForm, DampingLandsTheSlowerSpeedOnZero) {
    // 0.02 is less than the 0.03 a tick takes off, so Theta must land on 0 and not swing to -0.01.
    // Phi goes on, and the timer with it.
    Form->UruchomSwobodneObroty(10, 0.02f, 0.3f);
    A::Tick(*Form);
    EXPECT_EQ(A::SzybkoscTheta(*Form), 0.0f);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 9.97f);
    EXPECT_TRUE(Timer().Enabled);
    Form->UruchomSwobodneObroty(-10, -0.02f, -1);  // a negative damping keeps 0.3
    EXPECT_EQ(float(Form->SwobodneObrotyWygaszanie), 0.3f);
    A::Tick(*Form);
    // Damping works towards zero from either side, so a negative speed rises.
    EXPECT_EQ(A::SzybkoscPhi(*Form), -9.97f);
    EXPECT_EQ(A::SzybkoscTheta(*Form), 0.0f);
}

TEST_F(KadrantForm, ZeroSpeedsStopAfterOneFrameOnlyWhenDamped) {
    Form->UruchomSwobodneObroty(0, 0, 0.3f);
    // Reset after the start, so the one frame expected below belongs to the tick.
    Form->FrameCount = 0;
    A::Tick(*Form);
    EXPECT_EQ(Form->FrameCount, 1);
    EXPECT_FALSE(Timer().Enabled);
    Form->UruchomSwobodneObroty(0, 0, 0);
    A::Tick(*Form);
    A::Tick(*Form);
    EXPECT_TRUE(Timer().Enabled);
    // One damped tick and two undamped ones. The total also shows that the second start rendered
    // nothing itself. Without damping, zero speeds do not stop the timer.
    EXPECT_EQ(Form->FrameCount, 3);
}

TEST_F(KadrantForm, UndampedRotationKeepsItsSpeedsAndWritesNoReadOut) {
    Form->PokazInformacje = true;
    Form->Caption = "unchanged";
    Form->UruchomSwobodneObroty(10, 1, 0);
    // A tick at speed 10 turns Phi by exactly 1 degree, so 100 ticks give exactly 100. The 0.1
    // degrees of Theta have no exact binary form, hence the tolerance.
    for (int I = 0; I < 100; ++I) A::Tick(*Form);
    EXPECT_EQ(A::SzybkoscPhi(*Form), 10.0f);
    EXPECT_EQ(A::SzybkoscTheta(*Form), 1.0f);
    EXPECT_EQ(A::KameraPhi(*Form), 100.0f);
    EXPECT_NEAR(A::KameraTheta(*Form), 10.0f, 1e-4);
    EXPECT_TRUE(Timer().Enabled);
    // Without damping the speeds do not change, and the ticks leave the caption alone even with
    // the read-out on.
    EXPECT_EQ(Caption(), "unchanged");
}

TEST_F(KadrantForm, EachTickReadsTheInterval) {
    Form->UruchomSwobodneObroty(10, 0, 0);
    // Changed after the start: the step must follow at once, 20 * 10 * 0.01 = 2 degrees, so the
    // interval cannot have been remembered when the rotation began.
    Timer().Interval = 20;
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 2.0f);
}

TEST_F(KadrantForm, TheTimerDrivesTheRotation) {
    Form->UruchomSwobodneObroty(10, 0, 0);
    // The one test that waits for real timer messages instead of calling Tick. Three degrees take
    // three ticks of 1 degree, which is why more than two frames are expected; the limit keeps a
    // dead timer from hanging the test.
    EXPECT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return A::KameraPhi(*Form) >= 3.0f; }, 10000));
    EXPECT_GT(Form->FrameCount, 2);
}

// ---------------------------------------------------------------------------------------------
// The long run

TEST_F(KadrantForm, AnglesKeepTurningAtTheNominalStepFromWhereAHundredMillionTicksLead) {
    // 10^8 ticks at the demo's speeds 10 and 1 carry the angles to 10^8 and 10^7 degrees. Single
    // precision there cannot take the steps: 10^8 + 1 and 2^21 + 0.1 round back.
    ASSERT_EQ(static_cast<float>(1.0e8 + 1.0), 1.0e8f);
    // Around 2^21 neighbouring single-precision values are 0.25 apart, so adding 0.1 rounds back
    // to the old value; around 10^8 they are 8 apart, and even a whole degree is lost.
    ASSERT_EQ(static_cast<float>(2097152.0 + 0.1), 2097152.0f);
    A::KameraPhi(*Form) = 1.0e8f;
    A::KameraTheta(*Form) = 1.0e7f;
    Form->UruchomSwobodneObroty(10, 1, 0);
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 281.0f);  // (10^8 + 1) mod 360
    // 10^7 leaves 280 after whole turns of 360, and the step adds 0.1.
    EXPECT_NEAR(A::KameraTheta(*Form), 280.1f, 1e-4);
    // Phi goes from 281 to 1281 here, still under eight turns, so no fold comes in between and a
    // plain difference gives the step.
    for (int I = 0; I < 1000; ++I) {
        const float Phi = A::KameraPhi(*Form), Theta = A::KameraTheta(*Form);
        A::Tick(*Form);
        ASSERT_EQ(A::KameraPhi(*Form) - Phi, 1.0f) << I;
        ASSERT_NEAR(A::KameraTheta(*Form) - Theta, 0.1, 1e-4) << I;
    }
}

TEST_F(KadrantForm, AHundredMillionTicksTurnAtTheNominalRateThroughout) {
    // Skips the drawing but not the counting, as the frame count below shows; rendering a hundred
    // million frames would take far too long.
    Form->NoFrames = true;
    Form->UruchomSwobodneObroty(10, 1, 0);
    // The extremes start beyond any possible step, so the first tick replaces them all.
    double MinPhi = 1e9, MaxPhi = -1e9, MinTheta = 1e9, MaxTheta = -1e9;
    float LargestAngle = 0;
    for (int I = 0; I < 100000000; ++I) {
        const float Phi = A::KameraPhi(*Form), Theta = A::KameraTheta(*Form);
        A::Tick(*Form);
        // A fold takes whole turns off; what is left is the step.
        const double PhiStep = std::remainder(double(A::KameraPhi(*Form)) - Phi, 360.0);
        // std::remainder gives the value nearest to zero, between -180 and 180. A tick that takes
        // an angle from 2879 to 0 differs by -2879, and the remainder by 360 is the true step of
        // 1.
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
    // Some slack above the threshold is enough: a tick adds at most 1 degree here, so a larger
    // angle would mean that a fold was missed.
    EXPECT_LT(LargestAngle, TKadrant::KatZawijania + 1);
}

TEST_F(KadrantForm, AFoldChangesNoPicture) {
    Form->DrawQuads = true;
    // Full ambient light: the default 0.3 lands the shade on 76.5, where the least difference
    // in interpolation flips it between 76 and 77.
    Form->NatezenieSwiatlaOtoczenia = 1;
    // The reference picture at small angles, against which the folded one is compared at the end.
    const TFrame Ten = [&] {
        A::KameraPhi(*Form) = 10;
        A::KameraTheta(*Form) = 30;
        return Frame();
    }();
    A::KameraPhi(*Form) = 20;
    EXPECT_FALSE(Frame() == Ten);  // the angles do show
    // Eight turns and more: the next tick folds them.
    A::KameraPhi(*Form) = 10 + 8 * 360;
    // -3210 degrees, eight whole turns beyond -330. The fold keeps the sign, so the result is 30 -
    // 360 and not 30.
    A::KameraTheta(*Form) = 30 - 9 * 360;
    const TFrame BeforeFold = Frame();
    // With zero speeds the tick adds nothing, so the fold is the only change it can make to the
    // angles.
    Form->UruchomSwobodneObroty(0, 0, 0);
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 10.0f);
    EXPECT_EQ(A::KameraTheta(*Form), 30.0f - 360.0f);
    // Reads the frame the tick itself rendered; a redraw would hide a tick that folded the angles
    // without drawing them.
    const TFrame AfterFold = ReadFrame(*Form);
    EXPECT_TRUE(AfterFold == BeforeFold);
    EXPECT_TRUE(AfterFold == Ten);
    // Below eight turns nothing is folded.
    A::KameraPhi(*Form) = 8 * 360 - 11;
    // A speed of 10 makes one step of 1 degree, from 2869 to 2870, which is still 10 short of
    // eight turns and must stay as it is.
    Form->UruchomSwobodneObroty(10, 0, 0);
    A::Tick(*Form);
    EXPECT_EQ(A::KameraPhi(*Form), 8 * 360 - 10.0f);
}

}  // namespace
