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
    Received.push_back({Message, ClientWidth, ClientHeight, HandleAllocated()});
    TForm::WndProc(Message);
    if (OnMessage) OnMessage(Message);
}

void TProbeForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) { Keys.emplace_back(Key, Shift); }

void TProbeForm::FormClose(TObject*, TCloseAction& Action) {
    ++Closes;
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
    return PlatformTesting::ProcessMessagesUntil([Form] { return Form->Has(WM_PAINT); }, 30000);
}

