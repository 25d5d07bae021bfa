// Device and rendering contexts: pixel formats, a compatibility context in which OpenGL 1.1
// draws, presenting, reading the frame back, and the set-up seams.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "ProbeForm.h"
#include "platform/PlatformTesting.h"

namespace {

// Takes a real window through the OpenGL set-up chain: device context, pixel format, rendering
// context, made current, then drawing, reading back and presenting. SetUp gives each test its own
// form and DC, and MakeContext runs the rest of the chain and leaves its result in RC for TearDown
// to delete. The order counts, as a context cannot be created until the DC has a pixel format. One
// test switches on the injected failures, and TearDown switches them off again even when that test
// stops half way.
class Contexts : public ::testing::Test {
protected:
    void SetUp() override {
        // The form is named after the running test, which lets the presentation test find its X
        // window by the same caption.
        Form = CreateProbe(::testing::UnitTest::GetInstance()->current_test_info()->name());
        DC = GetDC(Form->Handle);
        ASSERT_NE(DC, nullptr);
    }
    void TearDown() override {
        for (auto F :
             {PlatformTesting::TFailure::ChoosePixelFormat, PlatformTesting::TFailure::wglCreateContext,
              PlatformTesting::TFailure::wglMakeCurrent})
            PlatformTesting::InjectFailure(F, false);
        // The context is let go before it is deleted, and both happen before the DC and the window
        // it draws to are gone.
        wglMakeCurrent(nullptr, nullptr);
        if (RC) wglDeleteContext(RC);
        ReleaseDC(Form->Handle, DC);
        delete Form;
    }
    // Returns a value, so it can only use EXPECT: a failed step is recorded and the next call
    // still runs. Call it once per test, because RC holds one context and a second call would
    // overwrite the first.
    HGLRC MakeContext() {
        const PIXELFORMATDESCRIPTOR P = ViewRequest();
        const int Format = ChoosePixelFormat(DC, &P);
        EXPECT_NE(Format, 0);
        EXPECT_EQ(SetPixelFormat(DC, Format, &P), TRUE);
        RC = wglCreateContext(DC);
        EXPECT_NE(RC, nullptr);
        EXPECT_EQ(wglMakeCurrent(DC, RC), TRUE);
        return RC;
    }
    TProbeForm* Form = nullptr;
    HDC DC = nullptr;
    HGLRC RC = nullptr;
};

TEST_F(Contexts, OneDeviceContextPerWindow) {
    EXPECT_EQ(GetDC(Form->Handle), DC);
    // The DC belongs to the window and not to the call, so the GetDC after this release still
    // gives the handle from SetUp.
    EXPECT_EQ(ReleaseDC(Form->Handle, DC), 1);
    EXPECT_EQ(GetDC(Form->Handle), DC);
}

TEST_F(Contexts, ChoosePixelFormatRefusesWhatItCannotGive) {
    struct TCase {
        const char* What;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*Change)(PIXELFORMATDESCRIPTOR&);
        bool Fits;
    };
    const TCase Cases[] = {
        {"the view's request", [](PIXELFORMATDESCRIPTOR&) {}, true},
        {"24-bit colour, 24-bit depth, 8 stencil bits",
         [](PIXELFORMATDESCRIPTOR& P) {
             P.cColorBits = 24;
             P.cDepthBits = 24;
             P.cStencilBits = 8;
         },
         true},
        {"colour index", [](PIXELFORMATDESCRIPTOR& P) { P.iPixelType = PFD_TYPE_COLORINDEX; }, false},
        {"no OpenGL", [](PIXELFORMATDESCRIPTOR& P) { P.dwFlags &= ~PFD_SUPPORT_OPENGL; }, false},
        {"stereo", [](PIXELFORMATDESCRIPTOR& P) { P.dwFlags |= PFD_STEREO; }, false},
        {"48-bit colour", [](PIXELFORMATDESCRIPTOR& P) { P.cColorBits = 48; }, false},
        {"64-bit depth", [](PIXELFORMATDESCRIPTOR& P) { P.cDepthBits = 64; }, false},
        {"32 stencil bits", [](PIXELFORMATDESCRIPTOR& P) { P.cStencilBits = 32; }, false},
        {"an accumulation buffer", [](PIXELFORMATDESCRIPTOR& P) { P.cAccumBits = 32; }, false},
    };
    for (const TCase& C : Cases) {
        // Each case starts from a fresh request, so that one row's change does not carry over to
        // the next.
        PIXELFORMATDESCRIPTOR P = ViewRequest();
        C.Change(P);
        EXPECT_EQ(ChoosePixelFormat(DC, &P) != 0, C.Fits) << C.What;
    }
}

TEST_F(Contexts, SetPixelFormatOnceAndNoContextWithoutIt) {
    EXPECT_EQ(wglCreateContext(DC), nullptr);
    const PIXELFORMATDESCRIPTOR P = ViewRequest();
    const int Format = ChoosePixelFormat(DC, &P);
    ASSERT_NE(Format, 0);
    EXPECT_EQ(SetPixelFormat(DC, Format, &P), TRUE);
    // The format is set once per window: with Format 1 already set, asking for 2 is refused.
    EXPECT_EQ(SetPixelFormat(DC, Format + 1, &P), FALSE);
    EXPECT_EQ(wglDeleteContext(nullptr), FALSE);
}

TEST_F(Contexts, TheGrantedFormatHasDepthAndStencilAndACompatibilityContext) {
    MakeContext();
    GLint Stencil = 0, Depth = 0, DoubleBuffer = 0;
    glGetIntegerv(GL_STENCIL_BITS, &Stencil);
    glGetIntegerv(GL_DEPTH_BITS, &Depth);
    glGetIntegerv(GL_DOUBLEBUFFER, &DoubleBuffer);
    EXPECT_GE(Stencil, 1);
    EXPECT_GE(Depth, 16);
    EXPECT_EQ(DoubleBuffer, GL_TRUE);
    const auto* Version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(Version, nullptr);
    // Fixed-function state exists only in a compatibility context.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // glGetError keeps an error until it is read, so this one check covers the queries above as
    // well as the matrix calls.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << Version;
    EXPECT_EQ(wglMakeCurrent(nullptr, nullptr), TRUE);
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
}

TEST_F(Contexts, SwappingBeforeTheWindowIsShownDoesNothingVisibleAndSaysNothing) {
    // Made before the capture starts, so anything that context creation writes to stderr does not
    // count.
    MakeContext();
    ::testing::internal::CaptureStderr();
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(SwapBuffers(DC), TRUE);
    const std::string Said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Said, "");
    EXPECT_FALSE(Form->Visible());
}

TEST_F(Contexts, AFrameDrawnWithOpenGL11IsPresentedWithTheExpectedPixels) {
    MakeContext();
    ASSERT_TRUE(ShowAndWaitForPaint(Form));
    const int W = Form->ClientWidth, H = Form->ClientHeight;
    glViewport(0, 0, W, H);
    // With both matrices at identity, vertex coordinates run from -1 to 1 across the viewport. The
    // quad at 0.5 either side therefore fills the middle half of each axis: in a width of 870,
    // about pixels 218 to 652.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(1.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3ub(0, 255, 0);
    glBegin(GL_QUADS);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glFinish();
    unsigned char Centre[4] = {}, Corner[4] = {};
    // Read before the swap, as the back buffer's contents are undefined after it.
    glReadBuffer(GL_BACK);
    glReadPixels(W / 2, H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Centre);
    // OpenGL counts rows from the bottom and X from the top, but the picture is symmetric, so (2,
    // 2) is background either way.
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Corner);
    EXPECT_EQ(Centre[0], 0);
    EXPECT_EQ(Centre[1], 255);
    EXPECT_EQ(Corner[0], 255);
    EXPECT_EQ(Corner[1], 0);
    EXPECT_EQ(SwapBuffers(DC), TRUE);

    // Presented: what the X server shows.
    const XClient::TWindow X =
        XClient::FindByCaption(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_NE(X, 0ul);
    PlatformTesting::ProcessMessagesFor(50);
    EXPECT_EQ(XClient::Pixel(X, W / 2, H / 2), 0x00FF00ul);
    EXPECT_EQ(XClient::Pixel(X, 2, 2), 0xFF0000ul);
}

TEST_F(Contexts, EachSetUpSeamMakesItsCallFail) {
    const PIXELFORMATDESCRIPTOR P = ViewRequest();
    PlatformTesting::InjectFailure(PlatformTesting::TFailure::ChoosePixelFormat, true);
    EXPECT_EQ(ChoosePixelFormat(DC, &P), 0);
    PlatformTesting::InjectFailure(PlatformTesting::TFailure::ChoosePixelFormat, false);
    const int Format = ChoosePixelFormat(DC, &P);
    ASSERT_NE(Format, 0);
    // Fatal on failure: without a format wglCreateContext returns null anyway, and the next seam
    // would seem to work.
    ASSERT_EQ(SetPixelFormat(DC, Format, &P), TRUE);

    PlatformTesting::InjectFailure(PlatformTesting::TFailure::wglCreateContext, true);
    EXPECT_EQ(wglCreateContext(DC), nullptr);
    PlatformTesting::InjectFailure(PlatformTesting::TFailure::wglCreateContext, false);
    RC = wglCreateContext(DC);
    ASSERT_NE(RC, nullptr);

    PlatformTesting::InjectFailure(PlatformTesting::TFailure::wglMakeCurrent, true);
    EXPECT_EQ(wglMakeCurrent(DC, RC), FALSE);
    // The failed call must also leave no context current, which shows as a null version string.
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
    PlatformTesting::InjectFailure(PlatformTesting::TFailure::wglMakeCurrent, false);
    EXPECT_EQ(wglMakeCurrent(DC, RC), TRUE);
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
}

}  // namespace
