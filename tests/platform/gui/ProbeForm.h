// A form that records every message its window procedure receives, for the GUI tests; they
// look at its window from a separate X connection, as another client would (support/XClient.h).
#pragma once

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
