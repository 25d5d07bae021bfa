// The message-loop timer: the backend runs a native timer while the timer is enabled with an
// interval, and its ticks come back here from the loop. A tick that arrives while the same
// timer's handler is still running (it opened a modal box) is dropped, never nested.
#include <algorithm>
#include <vector>

#include "core/Backend.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"

namespace {
std::vector<TTimer*> TimersInTick;
}

class TTimerImpl;

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
    if (FImpl) Backend::DestroyTimer(FImpl);
    FImpl = nullptr;
    std::replace(TimersInTick.begin(), TimersInTick.end(), this, static_cast<TTimer*>(nullptr));
}

bool TTimer::GetEnabled() const {
    return FEnabled;
}
unsigned TTimer::GetInterval() const {
    return FInterval;
}

namespace {
void Update(TTimer* Timer, TTimerImpl*& Impl, bool Enabled, unsigned Interval) {
    const bool Active = Enabled && Interval > 0;
    if (!Impl) {
        // Without a window system there is no loop to tick in; the timer starts when it is
        // next changed after Application->Initialize.
        if (!Active || !Backend::Initialized()) return;
        Impl = Backend::CreateTimer(Timer);
    }
    Backend::UpdateTimer(Impl, Active, Interval);
}
}  // namespace

void TTimer::SetEnabled(bool Value) {
    FEnabled = Value;
    Update(this, FImpl, FEnabled, FInterval);
}

void TTimer::SetInterval(unsigned Value) {
    FInterval = Value;
    Update(this, FImpl, FEnabled, FInterval);
}

inline namespace KadrantInternal {
namespace Core {

void TimerTick(TTimer* Timer) {
    if (!Timer || std::find(TimersInTick.begin(), TimersInTick.end(), Timer) != TimersInTick.end()) return;
    if (!Timer->OnTimer) return;
    // A copy: the handler may destroy the timer (and with it OnTimer).
    const TNotifyEvent Handler = Timer->OnTimer;
    // Ticks of other timers that run inside the handler (a modal box's loop) end before it
    // does, so the slot stays where it is.
    const auto Slot = TimersInTick.size();
    TimersInTick.push_back(Timer);
    try {
        // The form that owns the timer, directly or through its owners, prepares its handlers.
        for (TComponent* Owner = Timer->GetOwner(); Owner; Owner = Owner->GetOwner())
            if (auto* Form = dynamic_cast<TForm*>(Owner)) {
                Form->PrepareEvent();
                break;
            }
        Handler(Timer);
    } catch (Exception& E) {
        Application->ShowException(&E);
    } catch (...) {
        Exception Wrapped("");
        Application->ShowException(&Wrapped);
    }
    TimersInTick.resize(Slot);
}

}  // namespace Core
}  // namespace KadrantInternal
