// TKadrant's set-up in a real window: the defaults of a new form and its caption, the hooks that
// run during Inicjuj, work done before it, the form file's values, and the failures of the pixel
// format and the context, shown and carried past.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "KadrantFixture.h"

namespace {

using A = TKadrantTestAccess;
using PlatformTesting::TFailure;

// The float comparisons are exact, so even a slight movement of the camera during the set-up fails
// the test.
TEST_F(KadrantForm, FreshFormHasTheDefaults) {
    TKadrant& K = *Form;
    EXPECT_EQ(A::KameraR(K), 10.0f);
    for (float* Field :
         {&A::KameraPhi(K), &A::KameraTheta(K), &A::KameraDPhi(K), &A::KameraDTheta(K), &A::KameraX(K),
          &A::KameraY(K), &A::KameraDX(K), &A::KameraDY(K), &A::SzybkoscPhi(K), &A::SzybkoscTheta(K)})
        EXPECT_EQ(*Field, 0.0f);
    for (int* Field : {&A::MyszX(K), &A::MyszY(K), &A::MyszXPoprzednia(K), &A::MyszYPoprzednia(K)})
        EXPECT_EQ(*Field, 0);
    EXPECT_EQ(TColor(K.KolorTla), 0);
    EXPECT_EQ(float(K.NatezenieSwiatlaOtoczenia), 0.3f);
    EXPECT_EQ(float(K.SwobodneObrotyWygaszanie), 0.3f);
    EXPECT_TRUE(K.SwobodneObroty);
    EXPECT_TRUE(K.ObslugaMyszy);
    EXPECT_TRUE(K.Teksturowanie);
    EXPECT_FALSE(K.NieruchomyPokoj);
    // Colours carry red in their lowest byte: 255 draws pure red in a later test. 0xFF0000 is
    // therefore full blue, not red.
    EXPECT_EQ(TColor(K.NieruchomyPokoj_Kolor), 0xFF0000);
    EXPECT_FALSE(K.Mgla);
    EXPECT_FALSE(Form->PokazInformacje);
    EXPECT_FALSE(Form->PokazOsie);
    EXPECT_FALSE(A::PelnyEkran(K));
    // A missing timer ends the test here, because the lines below read its properties.
    ASSERT_NE(A::TimerObrotow(K), nullptr);
    // The timer is ready, with its handler and interval set, yet off: SwobodneObroty being true
    // does not start a rotation by itself.
    EXPECT_FALSE(Timer().Enabled);
    EXPECT_EQ(unsigned(Timer().Interval), 10u);
    EXPECT_TRUE(bool(Timer().OnTimer));
    EXPECT_EQ(Timer().GetOwner(), Form);
    EXPECT_NE(A::UchwytDC(K), nullptr);
    EXPECT_NE(A::UchwytRC(K), nullptr);
    // The set-up reports a failed step in a message box, so an empty list means that no step
    // reported a failure.
    EXPECT_TRUE(PlatformTesting::RecordedBoxes().empty());
}

TEST_F(KadrantForm, CaptionNamesTheContextsVersion) {
    // glGetString returns null when no context is current, so the form's context must still be
    // current after its creation.
    const char* Version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(Version, nullptr);
    // With an empty version the expected caption would be the bare prefix, which is what
    // KadrantFailure expects when wglMakeCurrent fails, and the comparison below could not tell
    // the two apart.
    ASSERT_NE(std::string(Version), "");
    EXPECT_EQ(Caption(), std::string("Kadrant, OpenGL ") + Version);
}

TEST_F(KadrantSetUp, HooksOfTheFinishedClassRunDuringSetUpOnItsDefaultFields) {
    TTestView* Form = nullptr;
    Application->CreateForm(ClassOf<TTestView>, &Form);
    // Every call made during construction came before the constructor body went on, and the
    // last one (the projection of the set-up) had the new context current. The lights were
    // given under the identity: the light at (0, 0, 0, 1) sits at the eye.
    GLfloat Position[4] = {-1, -1, -1, -1};
    // OpenGL returns a light's position in eye coordinates, transformed by the modelview matrix
    // that was current when it was given. A camera already moved back by 10 would show here as z =
    // -10. The starting values of -1 match no expected component, so a query that writes nothing
    // fails as well.
    glGetLightfv(GL_LIGHT0, GL_POSITION, Position);
    EXPECT_EQ(Position[0], 0.0f);
    EXPECT_EQ(Position[1], 0.0f);
    EXPECT_EQ(Position[2], 0.0f);
    EXPECT_EQ(Position[3], 1.0f);
    // Stops before back() below, which is undefined on an empty list.
    ASSERT_FALSE(Form->LightCalls.empty());
    for (const auto& Call : Form->LightCalls) EXPECT_FALSE(Call.AfterConstructor);
    EXPECT_TRUE(Form->LightCalls.back().WithContext);
    // One assignment must give the lights exactly once. The flag is now true, which also shows
    // that the false values checked above could have come out otherwise.
    const std::size_t Before = Form->LightCalls.size();
    Form->NatezenieSwiatlaOtoczenia = 0.4f;
    ASSERT_EQ(Form->LightCalls.size(), Before + 1);
    EXPECT_TRUE(Form->LightCalls.back().AfterConstructor);
    delete Form;
}

TEST_F(KadrantSetUp, OnlyTheMostDerivedConstructorsCallSetsUpAndResourceValuesTakeEffect) {
    // The failing step serves as a counter: each set-up that reaches it leaves one box, so two
    // set-ups would leave two. Construction carries on past the failure, which lets the same form
    // be used for the checks on its values.
    PlatformTesting::InjectFailure(TFailure::ChoosePixelFormat, true);
    TDerivedView* Form = nullptr;
    Application->CreateForm(ClassOf<TDerivedView>, &Form);
    PlatformTesting::InjectFailure(TFailure::ChoosePixelFormat, false);
    ASSERT_NE(Form, nullptr);
    // One set-up, so one pixel-format message, though two constructors called Inicjuj.
    int Messages = 0;
    for (const auto& Box : PlatformTesting::RecordedBoxes())
        if (Box.Text == "Nie udało się ustalić formatu pikseli") ++Messages;
    EXPECT_EQ(Messages, 1);
    EXPECT_GE(Form->DerivedLightCount, 1);
    // At least one derived call is not enough. Had the base constructor's Inicjuj done the set-up,
    // its light calls would be in LightCalls without having passed through the derived class, and
    // the two counts would differ.
    EXPECT_EQ(Form->DerivedLightCount, static_cast<int>(Form->LightCalls.size()));
    // Each of these three values differs from a new form's default (0, false and 0.3), so finding
    // them here proves that they were applied and that the set-up did not overwrite them.
    EXPECT_EQ(TColor(Form->KolorTla), 255);
    EXPECT_TRUE(Form->NieruchomyPokoj);
    EXPECT_EQ(float(Form->SwobodneObrotyWygaszanie), 0.5f);
    // rfind with position 0 can match only at the start of the text, so this checks a prefix and
    // leaves the version open.
    EXPECT_EQ(Form->Caption().str().rfind("Kadrant, OpenGL ", 0), 0u);
    delete Form;
}

TEST_F(KadrantSetUp, AConstructorWithoutInicjujFailsAtCreation) {
    TForgetfulView* Form = nullptr;
    try {
        Application->CreateForm(ClassOf<TForgetfulView>, &Form);
        // Reached only when nothing was thrown. ADD_FAILURE records the failure without throwing,
        // so the handler below does not run as well.
        ADD_FAILURE() << "CreateForm returned";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message.str(), "TForgetfulView: its constructor must call Inicjuj() first");
    }
    // The caller's variable must not be left pointing at a form whose construction failed.
    EXPECT_EQ(Form, nullptr);
}

// The line that reports work done before Inicjuj, as CreateForm leaves it on stderr.
std::string StderrOfCreating(const std::function<void()>& Create) {
    ::testing::internal::CaptureStderr();
    // Create must not throw, or the capture would never be ended. Nor may it start a capture of
    // its own, since GoogleTest allows one at a time for stderr.
    Create();
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(KadrantSetUp, ViewsThatCallInicjujFirstWriteNothingOnStderr) {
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
            PlatformTesting::InjectFailure(Failure, true);
            TTestView* Form = nullptr;
            Application->CreateForm(ClassOf<TTestView>, &Form);
            PlatformTesting::InjectFailure(Failure, false);
            delete Form;
        }
    });
    // One capture covers five forms: two set up normally and three with a different step failing
    // in each. Any text at all fails the comparison, whoever wrote it.
    EXPECT_EQ(Written, "");
}

TEST_F(KadrantSetUp, WorkBeforeInicjujReachesTheFormsContextAndIsReportedOnce) {
    // CreateForm receives only the class, so the work to do before Inicjuj is handed to the
    // constructor through this static member.
    TEarlyView::Before = {true, true, true};
    TEarlyView* Form = nullptr;
    const std::string Written =
        StderrOfCreating([&] { Application->CreateForm(ClassOf<TEarlyView>, &Form); });
    // Reset ahead of the first ASSERT, which would leave the function and carry the settings into
    // the next test.
    TEarlyView::Before = {};
    ASSERT_NE(Form, nullptr);
    // One line, for the first call that came too early.
    EXPECT_NE(Written.find("TEarlyView: KolorTla assigned before the constructor called Inicjuj(). Make "
                           "Inicjuj() the first statement of the constructor"),
              std::string::npos)
        << Written;
    EXPECT_EQ(std::count(Written.begin(), Written.end(), '\n'), 1) << Written;
    // No frame of the window's messages reached the scene before Inicjuj.
    EXPECT_EQ(Form->SceneCountBeforeInicjuj, 2) << "one frame for each setter, none for the window";
    // The texture, the background and the fog are the form's, after the set-up as before it.
    ASSERT_NE(Form->Texture, 0u);
    // Must come before the bind below: binding an unknown name creates a texture object, and the
    // check would then succeed in a context that never held this texture.
    EXPECT_TRUE(glIsTexture(Form->Texture));
    GLint Width = 0;
    glBindTexture(GL_TEXTURE_2D, Form->Texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &Width);
    // A texture object without an image would report a width of 0, so 2 shows that the image is
    // there too, not just the name.
    EXPECT_EQ(Width, 2);
    EXPECT_EQ(TColor(Form->KolorTla), 255);
    EXPECT_TRUE(Form->Mgla);
    // And the context draws: a frame cleared to the background, pure red.
    Form->Show();
    Form->KolorTla = 255;
    const TPixel Corner = ReadFrame(*Form).At(2, 2);
    EXPECT_EQ(Corner.R, 255);
    EXPECT_EQ(Corner.G, 0);
    EXPECT_EQ(Corner.B, 0);
    delete Form;
}

TEST_F(KadrantSetUp, OpenGLStateLeftBeforeInicjujIsReported) {
    // Only the texture is made early, so no property setter is there to notice it. The report has
    // to come from the state of the context itself, and its text names OpenGL instead of a
    // property.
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
    // Each row assigns something other than the default, since an assignment of the default would
    // leave nothing to find. For example, SwobodneObrotyWygaszanie goes from 0.3 to 0 and
    // ObslugaMyszy from true to false. A new row needs the same.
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
        // Adds the property's name to every failure in this pass, as the checks are the same for
        // each row.
        SCOPED_TRACE(C.Name);
        TEarlyView::Before.Plain = C.Assign;
        TEarlyView* Form = nullptr;
        const std::string Written =
            StderrOfCreating([&] { Application->CreateForm(ClassOf<TEarlyView>, &Form); });
        TEarlyView::Before = {};
        ASSERT_NE(Form, nullptr);
        EXPECT_NE(Written.find(std::string("TEarlyView: ") + C.Name +
                               " assigned before the constructor called Inicjuj(). Make Inicjuj() the "
                               "first statement of the constructor"),
                  std::string::npos)
            << Written;
        // A single line also means that the properties left alone were not reported.
        EXPECT_EQ(std::count(Written.begin(), Written.end(), '\n'), 1) << Written;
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
    // The failed form must not stay registered as the main form either, or Application would keep
    // a pointer to an object that no longer exists.
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(KadrantSetUp, DummyConstructorLeavesEverythingZeroAndDestroyingPostsQuit) {
    // The second argument selects the constructor that does no set-up. The fields must then read
    // as zero, not as the defaults of a set-up form: KameraR is 0 instead of 10, and
    // SwobodneObroty false instead of true.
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
    EXPECT_FALSE(Form->HandleAllocated());
    EXPECT_TRUE(Form->LightCalls.empty());
    // Clears any earlier quit, so that the one found below can only come from the delete.
    PlatformTesting::ResetQuit();
    delete Form;
    // Starts at a value other than the expected 0, so the exit code must really have been written.
    int Code = -1;
    EXPECT_TRUE(PlatformTesting::QuitPosted(&Code));
    EXPECT_EQ(Code, 0);
}

TEST_F(KadrantSetUp, DestroyingAFormPostsQuitWithCodeZero) {
    TTestView* Form = nullptr;
    Application->CreateForm(ClassOf<TTestView>, &Form);
    // Placed after the creation, so a quit posted while the form was being made would not count.
    PlatformTesting::ResetQuit();
    delete Form;
    int Code = -1;
    EXPECT_TRUE(PlatformTesting::QuitPosted(&Code));
    EXPECT_EQ(Code, 0);
}

// A step of the set-up to make fail, with the exact text of the box that must report it.
struct TFailureCase {
    TFailure Failure;
    const char* Text;
};

// KadrantSetUp is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class KadrantFailure : public KadrantSetUp, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(KadrantFailure, IsShownAndConstructionCarriesOn) {
    PlatformTesting::InjectFailure(GetParam().Failure, true);
    TTestView* Form = nullptr;
    Application->CreateForm(ClassOf<TTestView>, &Form);
    PlatformTesting::InjectFailure(GetParam().Failure, false);
    ASSERT_NE(Form, nullptr);
    const auto Boxes = PlatformTesting::RecordedBoxes();
    ASSERT_FALSE(Boxes.empty());
    // Only the first box is compared, which leaves room for later steps to fail in turn and add
    // boxes of their own.
    EXPECT_EQ(Boxes.front().Text.str(), GetParam().Text);
    // The later steps ran: the projection gave the lights and the caption was written.
    EXPECT_FALSE(Form->LightCalls.empty());
    EXPECT_EQ(Form->Caption().str().rfind("Kadrant, OpenGL ", 0), 0u);
    // Without a current context there is no version to read, so the caption ends after the prefix.
    // The prefix check above accepts that caption too, hence the exact comparison here.
    if (GetParam().Failure == TFailure::wglMakeCurrent) {
        EXPECT_EQ(Form->Caption().str(), "Kadrant, OpenGL ");
        EXPECT_FALSE(Form->Mgla);
    }
    delete Form;
}

// No name generator is given, so the runs are numbered /0, /1 and /2 in the order of this list.
// The texts are compared byte for byte, Polish letters included, so the encoding of this source
// matters.
INSTANTIATE_TEST_SUITE_P(
    Kadrant, KadrantFailure,
    ::testing::Values(TFailureCase{TFailure::ChoosePixelFormat, "Nie udało się ustalić formatu pikseli"},
                      TFailureCase{TFailure::wglCreateContext,
                                   "Nie udało się pobrać uchwytu kontekstu grafiki"},
                      TFailureCase{TFailure::wglMakeCurrent, "Inicjacja grafiki OpenGL nie powiodła się"}));

}  // namespace
