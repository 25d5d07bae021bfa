// Run with QT_SCALE_FACTOR=2: every size and position the form reports is in device pixels,
// twice Qt's logical ones, as the X server (which knows only device pixels) sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProbeForm.h"
#include "platform/PlatformTesting.h"

namespace {

TEST(HighDpi, SizesScreenAndMouseCoordinatesAreInDevicePixels) {
    ASSERT_STREQ(std::getenv("QT_SCALE_FACTOR"), "2");
    TProbeForm* Form = CreateProbe("HighDpi");
    const HWND Handle = Form->Handle;
    ASSERT_NE(Handle, nullptr);
    // The creation message: the resource's 870 x 500 device pixels, 435 x 250 logical.
    EXPECT_EQ(Form->Of(WM_SIZE).front().LParam, MAKELPARAM(870, 500));
    const TOnScreen Shown = ShowAndFind(Form, "HighDpi");
    ASSERT_NE(Shown.Window, 0ul);
    int X = Shown.X, Y = Shown.Y, Width = Shown.Width, Height = Shown.Height;
    EXPECT_EQ(Width, 870);
    EXPECT_EQ(Height, 500);
    EXPECT_EQ(X, 194);
    EXPECT_EQ(Y, 168);
    EXPECT_EQ(Form->ClientWidth(), 870);
    EXPECT_EQ(Form->ClientHeight(), 500);
    EXPECT_EQ(Form->Left(), 194);
    EXPECT_EQ(Form->Width(), 870);

    ExpectScreenIsTheDisplay();

    Form->Received.clear();
    XClient::MovePointer(X + 300, Y + 200);
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Form->Has(WM_MOUSEMOVE); }, 30000));
    EXPECT_EQ(Form->Of(WM_MOUSEMOVE).back().LParam, MAKELPARAM(300, 200));
    XClient::Button(4, true);
    XClient::Button(4, false);
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Form->Has(WM_MOUSEWHEEL); }, 30000));
    EXPECT_EQ(Form->Of(WM_MOUSEWHEEL).back().LParam, MAKELPARAM(X + 300, Y + 200));

    // The program's own resize is in device pixels too.
    Form->ClientWidth = 640;
    PlatformTesting::ProcessMessagesFor(100);
    XClient::ClientOnRoot(Shown.Window, X, Y, Width, Height);
    EXPECT_EQ(Width, 640);
    EXPECT_EQ(Form->ClientWidth(), 640);
    delete Form;
}

}  // namespace
