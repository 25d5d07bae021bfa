// With a window manager (openbox): the outer frame is the form resource's size, and maximising
// and restoring through the window manager reach the form as system commands and size messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "ProbeForm.h"
#include "platform/PlatformTesting.h"

namespace {

class WindowManager : public TShownProbeTest {
protected:
    void SetUp() override {
        TShownProbeTest::SetUp();
        if (HasFatalFailure()) return;
        // The frame is known once the window manager has framed the window and the form has
        // fitted its client area to it.
        ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil(
            [&] {
                int L = 0, R = 0, T = 0, B = 0;
                return XClient::FrameExtents(W, L, R, T, B) && T > 0 && Form->ClientHeight() == 500 - T - B;
            },
            30000));
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& R : Form->Received)
                std::printf("  message %#x wparam %#lx lparam %ld x %ld (client %d x %d)\n", R.Message.Msg,
                            static_cast<unsigned long>(R.Message.WParam),
                            static_cast<long>(LOWORD(R.Message.LParam)),
                            static_cast<long>(HIWORD(R.Message.LParam)), R.ClientWidth, R.ClientHeight);
        TShownProbeTest::TearDown();
    }
};

TEST_F(WindowManager, TheOuterFrameHasTheFormResourcesGeometry) {
    // The window manager moves the frame into place after framing it.
    PlatformTesting::ProcessMessagesUntil([&] { return Form->Left() == 194 && Form->Top() == 168; }, 30000);
    int L = 0, R = 0, T = 0, B = 0;
    ASSERT_TRUE(XClient::FrameExtents(W, L, R, T, B));
    int X = 0, Y = 0, Width = 0, Height = 0;
    // The X server carries out the fit a little after Qt asked for it; on a loaded machine the
    // old client size can still be there for a moment.
    PlatformTesting::ProcessMessagesUntil(
        [&] {
            XClient::ClientOnRoot(W, X, Y, Width, Height);
            return Width + L + R == 870 && Height + T + B == 500 && X - L == 194 && Y - T == 168 &&
                   Form->Width() == 870 && Form->Height() == 500;
        },
        30000);
    EXPECT_EQ(Width + L + R, 870);
    EXPECT_EQ(Height + T + B, 500);
    EXPECT_EQ(X - L, 194);
    EXPECT_EQ(Y - T, 168);
    EXPECT_EQ(Form->Width(), 870);
    EXPECT_EQ(Form->Height(), 500);
    EXPECT_EQ(Form->Left(), 194);
    EXPECT_EQ(Form->Top(), 168);
    EXPECT_EQ(Form->ClientWidth(), Width);
    EXPECT_EQ(Form->ClientHeight(), Height);
    // The last size message told the client area that the frame leaves.
    EXPECT_EQ(Form->Of(WM_SIZE).back().LParam, MAKELPARAM(Width, Height));
}

TEST_F(WindowManager, MaximisingAndRestoringThroughTheWindowManagerSendSystemCommandsAndSizes) {
    const int RestoredWidth = Form->ClientWidth, RestoredHeight = Form->ClientHeight;
    Form->Received.clear();
    // Asks the window manager for the state, waits for a system command and a last size message
    // whose LParam Reached accepts, and checks that the command and the size type are the state's.
    auto Request = [&](bool Maximised, const std::function<bool(LPARAM)>& Reached, WPARAM Command,
                       WPARAM SizeType) {
        XClient::RequestMaximized(W, Maximised);
        ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil(
            [&] {
                const auto Sizes = Form->Of(WM_SIZE);
                return Form->Has(WM_SYSCOMMAND) && !Sizes.empty() && Reached(Sizes.back().LParam);
            },
            30000));
        const auto Commands = Form->Of(WM_SYSCOMMAND);
        ASSERT_EQ(Commands.size(), 1u);
        EXPECT_EQ(Commands[0].WParam & 0xFFF0, Command);
        EXPECT_EQ(Form->Of(WM_SIZE).back().WParam, SizeType);
    };
    Request(
        true, [&](LPARAM Size) { return LOWORD(Size) > RestoredWidth; }, SC_MAXIMIZE, SIZE_MAXIMIZED);
    if (HasFatalFailure()) return;
    // The order of the two is the window manager's: openbox may announce the new state only
    // after the resize it made, so the size message can come first. The command comes either way,
    // and the last size message is the maximised one.
    EXPECT_FALSE(Form->Has(WM_SIZING));
    EXPECT_GT(Form->ClientHeight(), RestoredHeight);

    Form->Received.clear();
    Request(
        false, [&](LPARAM Size) { return Size == MAKELPARAM(RestoredWidth, RestoredHeight); }, SC_RESTORE,
        SIZE_RESTORED);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(Form->Has(WM_SIZING));
}

TEST_F(WindowManager, ShowWindowMaximisesWithASizeMessageButNoSystemCommand) {
    const int RestoredWidth = Form->ClientWidth;
    Form->Received.clear();
    ShowWindow(Form->Handle, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil(
        [&] {
            const auto Sizes = Form->Of(WM_SIZE);
            return !Sizes.empty() && LOWORD(Sizes.back().LParam) > RestoredWidth;
        },
        30000));
    EXPECT_EQ(Form->Of(WM_SIZE).back().WParam, SIZE_MAXIMIZED);
    PlatformTesting::ProcessMessagesFor(200);
    EXPECT_FALSE(Form->Has(WM_SYSCOMMAND));
    EXPECT_FALSE(Form->Has(WM_SIZING));

    Form->Received.clear();
    ShowWindow(Form->Handle, SW_RESTORE);
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil(
        [&] {
            const auto Sizes = Form->Of(WM_SIZE);
            return !Sizes.empty() && LOWORD(Sizes.back().LParam) == RestoredWidth;
        },
        30000));
    EXPECT_EQ(Form->Of(WM_SIZE).back().WParam, SIZE_RESTORED);
    PlatformTesting::ProcessMessagesFor(200);
    EXPECT_FALSE(Form->Has(WM_SYSCOMMAND));
    EXPECT_FALSE(Form->Has(WM_SIZING));
}

}  // namespace
