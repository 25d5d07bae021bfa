// A form that records every message its window procedure receives, for the GUI tests, and
// helpers that look at its window from a separate X connection, as another client would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Forms.h"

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

// What another X client (a user, a window manager, a pager) does to the form's window, from a
// connection of the test's own. X's headers stay in XClient.cpp: their names clash with the
// platform's (Screen, True, ...).
namespace XClient {
using TWindow = unsigned long;
// The window with that caption; 0 when there is none.
TWindow FindByCaption(const std::string& Caption);
// The window's client area on the root window.
void ClientOnRoot(TWindow W, int& X, int& Y, int& Width, int& Height);
// The pixel at (X, Y) of the window, as 0xRRGGBB.
unsigned long Pixel(TWindow W, int X, int Y);
void DisplaySize(int& Width, int& Height);
void Resize(TWindow W, int Width, int Height);
// Makes the X server send the window an expose event.
void Uncover(TWindow W);
// What a window manager sends for a click on the close box.
void SendDeleteWindow(TWindow W);
void Focus(TWindow W);
// Real input through XTest; each call waits until the server has it.
void MovePointer(int RootX, int RootY);
void Button(unsigned Number, bool Down);
void Key(unsigned long KeySym, bool Down);
// As a pager asks the window manager: maximise (both directions) or restore.
void RequestMaximized(TWindow W, bool On);
// _NET_FRAME_EXTENTS; false while the window manager has not set it.
bool FrameExtents(TWindow W, int& Left, int& Right, int& Top, int& Bottom);
}  // namespace XClient
