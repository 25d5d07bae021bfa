// The message-loop timer: ticks are dispatched only by a message loop (the main one or a modal
// box's), never re-entrantly and never in the middle of another message.
#pragma once

#include "platform/Classes.h"

class TTimerImpl;

class TTimer : public TComponent {
    bool GetEnabled() const;
    void SetEnabled(bool Value);
    unsigned GetInterval() const;
    void SetInterval(unsigned Value);

public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    // A new timer is enabled with an interval of 1000 ms; it ticks while enabled, Interval > 0
    // and OnTimer is assigned.
    Property<&TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};
    Property<&TTimer::GetInterval, &TTimer::SetInterval> Interval{this};
    TNotifyEvent OnTimer;

private:
    friend class TTimerImpl;
    TTimerImpl* FImpl = nullptr;
    bool FEnabled = true;
    unsigned FInterval = 1000;
};
