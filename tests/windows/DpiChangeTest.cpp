// WM_DPICHANGED, as the system sends it to a per-monitor aware program's window that moves to a
// monitor of another DPI: the form's WndProc sees it, and the default processing gives the
// window the rectangle the message suggests, so the form gets the WM_SIZE of its new client
// area and the view renders at the new pixels. A form that answers the message itself keeps
// its window as it is. (The scaling of the form file's geometry when the window is made is
// tested at 144 DPI by tests/windows/dpi.sh.)
#include <gtest/gtest.h>

#include <vector>

#include "platform/Forms.h"
#include "platform/PlatformTesting.h"
#include "platform/Win32.h"

namespace {

class TDpiProbe : public TForm {
public:
    explicit TDpiProbe(TComponent* AOwner) : TForm(AOwner) {}
    static const TPublished& Published() {
        static const TPublished Table("TDpiProbe", &TForm::Published(), {});
        return Table;
    }
    void WndProc(TMessage& Message) override {
        Received.push_back(Message);
        // Answered here: no default processing.
        if (Message.Msg == WM_DPICHANGED && OwnAnswer) return;
        TForm::WndProc(Message);
    }
    std::vector<TMessage> Received;
    bool OwnAnswer = false;
};

TDpiProbe* Probe = nullptr;

RECT WindowRect() {
    RECT Rect{};
    GetWindowRect(Probe->Handle, &Rect);
    return Rect;
}

}  // namespace

TEST(Win32Dpi, AMoveToAnotherDpiTakesTheSuggestedRectangle) {
    Application->Initialize();
    Application->CreateForm(ClassOf<TDpiProbe>, &Probe);
    Probe->Show();
    PlatformTesting::ProcessMessagesFor(200);

    struct TCase {
        UINT Dpi;
        RECT Suggested;
    };
    // 400 x 300 at 144 DPI on a monitor to the right, then back at 96 DPI.
    for (const TCase& Case :
         {TCase{144, {700, 90, 700 + 600, 90 + 450}}, TCase{96, {100, 70, 100 + 400, 70 + 300}}}) {
        SCOPED_TRACE(Case.Dpi);
        Probe->Received.clear();
        SendMessageW(Probe->Handle, WM_DPICHANGED, MAKEWPARAM(Case.Dpi, Case.Dpi),
                     reinterpret_cast<LPARAM>(&Case.Suggested));
        const RECT Now = WindowRect();
        EXPECT_EQ(Now.left, Case.Suggested.left);
        EXPECT_EQ(Now.top, Case.Suggested.top);
        EXPECT_EQ(Now.right, Case.Suggested.right);
        EXPECT_EQ(Now.bottom, Case.Suggested.bottom);
        ASSERT_FALSE(Probe->Received.empty());
        EXPECT_EQ(Probe->Received.front().Msg, WM_DPICHANGED);
        // The size message of the new client area came before SendMessage returned.
        bool Sized = false;
        for (const TMessage& M : Probe->Received)
            if (M.Msg == WM_SIZE)
                Sized = LOWORD(M.LParam) == Probe->ClientWidth && HIWORD(M.LParam) == Probe->ClientHeight;
        EXPECT_TRUE(Sized);
    }

    // A form that answers the message itself keeps its window.
    Probe->OwnAnswer = true;
    const RECT Before = WindowRect();
    const RECT Elsewhere{300, 300, 900, 750};
    SendMessageW(Probe->Handle, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&Elsewhere));
    const RECT After = WindowRect();
    EXPECT_EQ(After.left, Before.left);
    EXPECT_EQ(After.right, Before.right);
    EXPECT_EQ(After.bottom, Before.bottom);
}
