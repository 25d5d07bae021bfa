// Enter and the system commands against a real window manager: the maximised state of the
// window and FPelnyEkran stay in step, and the projection follows the new client size.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "TestView.h"
#include "platform/Forms.h"
#include "platform/PlatformTesting.h"

namespace {

using A = TKadrantTestAccess;

// Each test gets a freshly created, shown window, and gtest builds a new fixture object per test,
// so W and H hold that window's own starting client size. They are the baseline that Maximised and
// Restored compare against.
class KadrantWm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application->Initialize();
        PlatformTesting::RecordBoxes(true);
    }
    void SetUp() override {
        Application->CreateForm(ClassOf<TTestView>, &Form);
        Form->Show();
        ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Form->Visible(); }, 30000));
        // Messages that arrive just after the window becomes visible may still change its size, so
        // they are handled before W and H are read.
        PlatformTesting::ProcessMessagesFor(200);
        W = Form->ClientWidth;
        H = Form->ClientHeight;
    }
    void TearDown() override {
        delete Form;
        PlatformTesting::ResetQuit();
    }
    // The :: is needed because this member hides the free function of the same name.
    void Send(UINT Msg, WPARAM WParam) { ::Send(*Form, Msg, WParam, 0); }
    // Both dimensions must have grown. A window larger in only one of them counts as neither
    // maximised nor restored.
    bool Maximised() const { return Form->ClientWidth > W && Form->ClientHeight > H; }
    bool Restored() const { return Form->ClientWidth == W && Form->ClientHeight == H; }
    int ViewportWidth() const {
        GLint Viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, Viewport);
        return Viewport[2];
    }

    TTestView* Form = nullptr;
    int W = 0, H = 0;
};

TEST_F(KadrantWm, EnterTogglesMaximisedAndRestored) {
    ASSERT_FALSE(A::PelnyEkran(*Form));
    Send(WM_KEYDOWN, VK_RETURN);
    // The flag is checked before more messages are pumped, so it has to change while the key
    // message is handled; the window's new size may come later.
    EXPECT_TRUE(A::PelnyEkran(*Form));
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Maximised(); }, 30000));
    PlatformTesting::ProcessMessagesFor(100);
    EXPECT_EQ(ViewportWidth(), Form->ClientWidth);
    Send(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(A::PelnyEkran(*Form));
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Restored(); }, 30000));
    PlatformTesting::ProcessMessagesFor(100);
    EXPECT_EQ(ViewportWidth(), W);
}

TEST_F(KadrantWm, AfterTheMaximiseCommandEnterRestores) {
    // Windows uses the low four bits of a system command internally, so 0xF032 must be treated
    // like SC_MAXIMIZE, 0xF030.
    Send(WM_SYSCOMMAND, SC_MAXIMIZE | 2);
    EXPECT_TRUE(A::PelnyEkran(*Form));
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Maximised(); }, 30000));
    Send(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(A::PelnyEkran(*Form));
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Restored(); }, 30000));
    // And after the restore command, Enter maximises again.
    Send(WM_SYSCOMMAND, SC_MAXIMIZE);
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Maximised(); }, 30000));
    Send(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_FALSE(A::PelnyEkran(*Form));
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Restored(); }, 30000));
    Send(WM_KEYDOWN, VK_RETURN);
    EXPECT_TRUE(A::PelnyEkran(*Form));
    EXPECT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Maximised(); }, 30000));
}

TEST_F(KadrantWm, MinimisedWindowKeepsTheProjectionAndStillGivesTheLights) {
    GLfloat Before[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, Before);
    GLint ViewportBefore[4] = {};
    glGetIntegerv(GL_VIEWPORT, ViewportBefore);
    const std::size_t LightCalls = Form->LightCalls.size();
    Form->FrameCount = 0;
    ShowWindow(Form->Handle, SW_MINIMIZE);
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Form->ClientWidth == 0; }, 30000));
    EXPECT_EQ(Form->ClientHeight, 0);
    // The number of size messages may vary, so the test asks for at least one frame and one more
    // lights call than before.
    EXPECT_GE(Form->FrameCount, 1);
    EXPECT_GT(Form->LightCalls.size(), LightCalls);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLfloat After[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, After);
    // Exact equality is meant: the matrix must be left alone, not recomputed to something close.
    for (int I = 0; I < 16; ++I) EXPECT_EQ(After[I], Before[I]);
    GLint Viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, Viewport);
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Viewport[I], ViewportBefore[I]);
    // The first size message with a client area again sets the projection for it.
    ShowWindow(Form->Handle, SW_RESTORE);
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Restored(); }, 30000));
    Form->ClientHeight = H / 2;
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Form->ClientHeight == H / 2; }, 30000));
    glGetIntegerv(GL_VIEWPORT, Viewport);
    EXPECT_EQ(Viewport[2], W);
    EXPECT_EQ(Viewport[3], H / 2);
    glGetFloatv(GL_PROJECTION_MATRIX, After);
    // OpenGL stores matrices by column, so element 5 is the vertical scale. With W = 400 and H =
    // 300 the expected value is 3 / (150 / 400) = 8.
    EXPECT_NEAR(After[5], 3.0 / static_cast<float>(double(H / 2) / W), 1e-5);
}

}  // namespace
