// A form that records every message its window procedure receives, for the GUI tests; they
// look at its window from a separate X connection, as another client would (support/XClient.h).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "support/XClient.h"

class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* AOwner) : TForm(AOwner) {}
    static const TPublished& Published();

    void WndProc(TMessage& Message) override;

    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormClose(TObject* Sender, TCloseAction& Action);

    struct TReceived {
        TMessage Message;
        int ClientWidth = 0, ClientHeight = 0;  // as the form reported them during the message
        bool HandleAllocated = false;
    };
    std::vector<TReceived> Received;
    std::vector<std::pair<WORD, TShiftState>> Keys;
    int Closes = 0;
    TCloseAction CloseAction = caHide;
    std::function<void(TMessage&)> OnMessage;

    // Messages with that code, in order.
    std::vector<TMessage> Of(UINT Msg) const;
    bool Has(UINT Msg) const { return !Of(Msg).empty(); }
    // Index of the first message with that code at or after From; -1 when none.
    int IndexOf(UINT Msg, std::size_t From = 0) const;
};

// Creates the probe through the application (it becomes the main form if it is the first).
TProbeForm* CreateProbe(const char* Caption);
// Shows the form and runs the loop until its window is painted.
bool ShowAndWaitForPaint(TProbeForm* Form);

// A shown probe as the test's own X connection sees it: its window and its client area on the
// root window.
struct TOnScreen {
    XClient::TWindow Window = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
};
// Shows the form, waits for its paint and finds its window by the caption; Window is 0 when the
// form was not painted or no window has that caption.
TOnScreen ShowAndFind(TProbeForm* Form, const char* Caption);

// Screen's size is the X display's.
void ExpectScreenIsTheDisplay();

// The pixel format a view form asks for: double-buffered RGBA, 32-bit colour, 16-bit depth and a
// stencil bit.
PIXELFORMATDESCRIPTOR ViewRequest();

// A probe of its own for each test, captioned with the test's name, shown, painted and found on
// the screen. A fixture that must set the probe up before it is shown overrides BeforeShow.
class TShownProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* Name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Form = CreateProbe(Name);
        BeforeShow();
        const TOnScreen Shown = ShowAndFind(Form, Name);
        ASSERT_NE(Shown.Window, 0ul) << "the probe was not painted or its window not found";
        W = Shown.Window;
        OriginX = Shown.X;
        OriginY = Shown.Y;
    }
    void TearDown() override { delete Form; }
    virtual void BeforeShow() {}

    TProbeForm* Form = nullptr;
    XClient::TWindow W = 0;
    int OriginX = 0, OriginY = 0;  // the client area's top left corner on the root window
};
