// The message-loop timer: its rate, no nested ticks, and ticks, paints and size messages that go
// on while a real modal box is open.
#include <gtest/gtest.h>

#include <chrono>

#include "ProbeForm.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/PlatformTesting.h"

namespace {

class Timers : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
    void TearDown() override {
        PlatformTesting::OnBoxShown(nullptr);
        delete Form;
    }
    TProbeForm* Form = nullptr;
};

TEST_F(Timers, ANewTimerHasTheFormLibraryDefaultsAndIsDestroyedWithItsOwner) {
    Form = CreateProbe("Defaults");
    auto* Timer = new TTimer(Form);
    EXPECT_TRUE(Timer->Enabled());
    EXPECT_EQ(Timer->Interval(), 1000u);
    EXPECT_EQ(Form->ComponentCount(), 1);
    EXPECT_EQ(Form->Components(0), Timer);
}

TEST_F(Timers, ATenMillisecondTimerTicksAboutAHundredTimesASecondNeverNested) {
    Form = CreateProbe("Rate");
    auto* Timer = new TTimer(Form);
    Timer->Enabled = false;
    Timer->Interval = 10;
    int Ticks = 0, Depth = 0, Deepest = 0;
    Timer->OnTimer = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Timer);
        ++Depth;
        Deepest = std::max(Deepest, Depth);
        ++Ticks;
        // A handler that runs the loop itself must not get the next tick inside.
        if (Ticks == 5) PlatformTesting::ProcessMessagesFor(30);
        --Depth;
    };
    Timer->Enabled = true;
    PlatformTesting::ProcessMessagesFor(1000);
    Timer->Enabled = false;
    EXPECT_GE(Ticks, 80);
    EXPECT_LE(Ticks, 120);
    EXPECT_EQ(Deepest, 1);
    const int Stopped = Ticks;
    PlatformTesting::ProcessMessagesFor(100);
    EXPECT_EQ(Ticks, Stopped);
}

TEST_F(Timers, TicksPaintsAndSizesGoOnWhileARealModalBoxIsOpen) {
    Form = CreateProbe("Behind");
    ASSERT_TRUE(ShowAndWaitForPaint(Form));
    const XClient::TWindow W = XClient::FindByCaption("Behind");
    ASSERT_NE(W, 0ul);

    auto* Rotation = new TTimer(Form);
    Rotation->Interval = 10;
    int Ticks = 0;
    Rotation->OnTimer = [&](TObject*) { ++Ticks; };

    bool BoxOpen = false;
    int TicksBefore = 0;
    std::size_t MessagesBefore = 0;
    auto* Closer = new TTimer(Form);
    Closer->Enabled = false;
    Closer->Interval = 600;
    Closer->OnTimer = [&](TObject*) {
        Closer->Enabled = false;
        EXPECT_TRUE(PlatformTesting::CloseOpenBox());
    };
    PlatformTesting::OnBoxShown([&](const PlatformTesting::TBoxRecord& Box) {
        EXPECT_EQ(Box.Text, "Pomoc");
        BoxOpen = true;
        TicksBefore = Ticks;
        MessagesBefore = Form->Received.size();
        // Another client resizes and uncovers the form while the box is up.
        XClient::Resize(W, 700, 420);
        XClient::Uncover(W);
        Closer->Enabled = true;
    });
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageBoxA(Form->Handle, "Pomoc", "TKadrant", MB_ICONINFORMATION), IDOK);
    const auto Open = std::chrono::steady_clock::now() - Start;
    ASSERT_TRUE(BoxOpen);
    EXPECT_GE(Open, std::chrono::milliseconds(500));
    // Roughly sixty ticks in the 600 ms; well over half of them is proof enough.
    EXPECT_GT(Ticks - TicksBefore, 30);
    bool Painted = false, Sized = false;
    for (std::size_t I = MessagesBefore; I < Form->Received.size(); ++I) {
        const TMessage& M = Form->Received[I].Message;
        Painted |= M.Msg == WM_PAINT;
        Sized |= M.Msg == WM_SIZE && M.LParam == MAKELPARAM(700, 420);
    }
    EXPECT_TRUE(Painted);
    EXPECT_TRUE(Sized);
}

}  // namespace
