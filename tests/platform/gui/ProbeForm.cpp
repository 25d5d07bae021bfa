/*
 * Keeps a log of what a form's window procedure receives, and creates, shows and finds such a form
 * for the tests. WndProc appends to Received, which Of and IndexOf search afterwards, while the
 * two handlers fill Keys and Closes. A test creates the probe first and shows it second;
 * ShowAndFind looks for the window only once a WM_PAINT is in the log.
 */
#include "ProbeForm.h"

#include <cstdlib>

#include "platform/PlatformTesting.h"

const TPublished& TProbeForm::Published() {
    static const TPublished Table("TProbeForm", &TForm::Published(),
                                  {
                                      PublishedMethod<&TProbeForm::FormKeyDown>("FormKeyDown"),
                                      PublishedMethod<&TProbeForm::FormClose>("FormClose"),
                                  });
    return Table;
}

void TProbeForm::WndProc(TMessage& Message) {
    // Logged before the form handles it: the copy keeps the message as it arrived, the sizes are
    // those before its effect, and a message sent during the handling gets a later index.
    Received.push_back({Message, ClientWidth, ClientHeight, HandleAllocated()});
    TForm::WndProc(Message);
    if (OnMessage) OnMessage(Message);
}

void TProbeForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    Keys.emplace_back(Key, Shift);
}

void TProbeForm::FormClose(TObject*, TCloseAction& Action) {
    ++Closes;
    // The test's choice replaces the action passed in; with caNone the form stays open and the
    // request is still counted.
    Action = CloseAction;
}

std::vector<TMessage> TProbeForm::Of(UINT Msg) const {
    std::vector<TMessage> Result;
    for (const auto& R : Received)
        if (R.Message.Msg == Msg) Result.push_back(R.Message);
    return Result;
}

int TProbeForm::IndexOf(UINT Msg, std::size_t From) const {
    for (std::size_t I = From; I < Received.size(); ++I)
        if (Received[I].Message.Msg == Msg) return static_cast<int>(I);
    return -1;
}

TProbeForm* CreateProbe(const char* Caption) {
    Application->Initialize();
    TProbeForm* Form = nullptr;
    Application->CreateForm(ClassOf<TProbeForm>, &Form);
    Form->Caption = Caption;
    return Form;
}

bool ShowAndWaitForPaint(TProbeForm* Form) {
    Form->Show();
    // The whole log is searched, so a WM_PAINT from an earlier showing satisfies the wait too.
    return PlatformTesting::ProcessMessagesUntil([Form] { return Form->Has(WM_PAINT); }, 30000);
}

TOnScreen ShowAndFind(TProbeForm* Form, const char* Caption) {
    TOnScreen Result;
    if (!ShowAndWaitForPaint(Form)) return Result;
    Result.Window = XClient::FindByCaption(Caption);
    if (Result.Window) XClient::ClientOnRoot(Result.Window, Result.X, Result.Y, Result.Width, Result.Height);
    return Result;
}

void ExpectScreenIsTheDisplay() {
    int DisplayWidth = 0, DisplayHeight = 0;
    XClient::DisplaySize(DisplayWidth, DisplayHeight);
    EXPECT_EQ(Screen->Width(), DisplayWidth);
    EXPECT_EQ(Screen->Height(), DisplayHeight);
}

PIXELFORMATDESCRIPTOR ViewRequest() {
    PIXELFORMATDESCRIPTOR P{};
    P.nSize = sizeof(P);
    P.nVersion = 1;
    P.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    P.iPixelType = PFD_TYPE_RGBA;
    P.cColorBits = 32;
    P.cDepthBits = 16;
    P.cStencilBits = 1;
    P.iLayerType = PFD_MAIN_PLANE;
    return P;
}
