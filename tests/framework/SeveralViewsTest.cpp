// Two views in one program, each in a real window: every way in which a view's code runs (a
// frame, a message to the form's own handling, a tick of its rotation timer or of a user's
// timer on the form, OnClose called by other code, the property accessors called by the other
// view's code) runs in that view's own context, whichever context was current before; the
// accessors give the caller's context back; a view without a usable context releases the
// other's instead of drawing into it; destroying a view leaves the other's context current.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestView.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/PlatformTesting.h"

namespace {

using A = TKadrantTestAccess;

class SeveralViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application->Initialize();
        PlatformTesting::RecordBoxes(true);
    }
    void SetUp() override {
        Application->CreateForm(ClassOf<TTestView>, &First);
        Application->CreateForm(ClassOf<TTestView>, &Second);
        First->Show();
        Second->Show();
        First->KolorTla = 0x0000C0;   // red
        Second->KolorTla = 0xC00000;  // blue
        PlatformTesting::ProcessMessagesFor(30);
    }
    void TearDown() override {
        delete Second;
        delete First;
        PlatformTesting::ResetQuit();
    }
    static void MakeCurrent(TKadrant& View) { wglMakeCurrent(A::UchwytDC(View), A::UchwytRC(View)); }
    // The middle of the view's last frame, read in its own context, as "r g b".
    static std::string Middle(TTestView& View) {
        MakeCurrent(View);
        const TFrame Frame = ReadFrame(View);
        const TPixel P = Frame.At(Frame.Width / 2, Frame.Height / 2);
        return std::to_string(P.R) + " " + std::to_string(P.G) + " " + std::to_string(P.B);
    }

    TTestView* First = nullptr;
    TTestView* Second = nullptr;
};

TEST_F(SeveralViews, EachWayIntoAViewRunsInItsOwnContext) {
    struct TCase {
        const char* Name;
        // Runs the way into the view V, with the other view's context current; the context
        // current inside V's code is stored in Seen.
        std::function<void(TTestView& V, HGLRC& Seen)> Run;
        // Whether V's context stays current afterwards (else the caller's is given back).
        bool StaysCurrent;
    };
    const TCase Cases[] = {
        {"a paint message, its frame",
         [](TTestView& V, HGLRC& Seen) {
             Send(V, WM_PAINT);
             Seen = V.ContextInScene;
         },
         true},
        {"a key to the form's own handler",
         [](TTestView& V, HGLRC& Seen) {
             V.OnKeyDown = [&Seen](TObject*, WORD&, TShiftState) { Seen = wglGetCurrentContext(); };
             Send(V, WM_KEYDOWN, 'K');
             V.OnKeyDown = nullptr;
         },
         true},
        {"a tick of its rotation timer",
         [](TTestView& V, HGLRC& Seen) {
             V.ContextInScene = nullptr;
             V.UruchomSwobodneObroty(1, 0, 0);
             for (int I = 0; I < 200 && !V.ContextInScene; ++I) PlatformTesting::ProcessMessagesFor(10);
             A::TimerObrotow(V)->Enabled = false;
             Seen = V.ContextInScene;
         },
         true},
        {"a tick of a timer the user put on the form",
         [](TTestView& V, HGLRC& Seen) {
             auto* Timer = new TTimer(&V);
             Timer->Interval = 10;
             Timer->OnTimer = [&Seen, Timer](TObject*) {
                 Seen = wglGetCurrentContext();
                 Timer->Enabled = false;
             };
             Timer->Enabled = true;
             for (int I = 0; I < 200 && !Seen; ++I) PlatformTesting::ProcessMessagesFor(10);
             delete Timer;
         },
         true},
        {"OnClose, called by other code",
         [](TTestView& V, HGLRC& Seen) {
             V.OnClose = [&Seen](TObject*, TCloseAction& Action) {
                 Seen = wglGetCurrentContext();
                 Action = caNone;
             };
             V.Close();
             V.OnClose = nullptr;
         },
         true},
        {"KolorTla assigned by other code, its frame",
         [](TTestView& V, HGLRC& Seen) {
             V.KolorTla = V.KolorTla;
             Seen = V.ContextInScene;
         },
         false},
        {"NatezenieSwiatlaOtoczenia assigned by other code, its frame",
         [](TTestView& V, HGLRC& Seen) {
             V.NatezenieSwiatlaOtoczenia = 0.4f;
             Seen = V.ContextInScene;
         },
         false},
        {"Mgla assigned by other code, its frame",
         [](TTestView& V, HGLRC& Seen) {
             V.Mgla = false;
             Seen = V.ContextInScene;
         },
         false},
    };
    for (const TCase& Case : Cases) {
        for (TTestView* View : {First, Second}) {
            TTestView& Other = View == First ? *Second : *First;
            SCOPED_TRACE(std::string(Case.Name) + (View == First ? ", first view" : ", second view"));
            MakeCurrent(Other);
            HGLRC Seen = nullptr;
            Case.Run(*View, Seen);
            EXPECT_EQ(Seen, A::UchwytRC(*View));
            EXPECT_EQ(wglGetCurrentContext(), Case.StaysCurrent ? A::UchwytRC(*View) : A::UchwytRC(Other));
        }
    }
    // Each window shows its own background, none drawn into the other.
    EXPECT_EQ(Middle(*First), "192 0 0");
    EXPECT_EQ(Middle(*Second), "0 0 192");
}

TEST_F(SeveralViews, EachContextKeepsItsOwnState) {
    // Fog on in the first only, read by the second view's code.
    First->Mgla = true;
    Second->Mgla = false;
    MakeCurrent(*Second);
    EXPECT_TRUE(First->Mgla);
    EXPECT_FALSE(Second->Mgla);
    EXPECT_EQ(wglGetCurrentContext(), A::UchwytRC(*Second));
    // A texture name made in one view's context is not one of the other's.
    MakeCurrent(*First);
    GLuint Name = 0;
    glGenTextures(1, &Name);
    glBindTexture(GL_TEXTURE_2D, Name);
    EXPECT_EQ(glIsTexture(Name), GL_TRUE);
    MakeCurrent(*Second);
    EXPECT_EQ(glIsTexture(Name), GL_FALSE);
    MakeCurrent(*First);
    glDeleteTextures(1, &Name);
}

TEST_F(SeveralViews, AViewWithoutAContextReleasesTheOthersInsteadOfDrawingIntoIt) {
    PlatformTesting::InjectFailure(PlatformTesting::TFailure::wglCreateContext, true);
    TTestView* Broken = nullptr;
    Application->CreateForm(ClassOf<TTestView>, &Broken);
    PlatformTesting::InjectFailure(PlatformTesting::TFailure::wglCreateContext, false);
    MakeCurrent(*First);
    Send(*Broken, WM_PAINT);
    EXPECT_EQ(Broken->ContextInScene, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(Broken->Mgla);
    delete Broken;
    EXPECT_EQ(Middle(*First), "192 0 0");
}

TEST_F(SeveralViews, DestroyingAViewLeavesTheOthersContextCurrent) {
    MakeCurrent(*First);
    delete Second;
    Second = nullptr;
    EXPECT_EQ(wglGetCurrentContext(), A::UchwytRC(*First));
    // And it ended the message loop, as destroying a view does.
    EXPECT_TRUE(PlatformTesting::QuitPosted());
    Application->CreateForm(ClassOf<TTestView>, &Second);
}

}  // namespace
