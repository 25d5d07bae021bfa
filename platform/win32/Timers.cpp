// Message-loop timers on SetTimer: the helper window's WM_TIMER, with the timer's address as
// its id, so only a loop that dispatches messages (the main one, a box's, a test's) ticks it.
// SetTimer's shortest interval is 10 ms (USER_TIMER_MINIMUM).
#include <set>

#include "win32/Win32Backend.h"

class TTimerImpl {
public:
    explicit TTimerImpl(TTimer* Timer) : FTimer(Timer) {}
    TTimer* FTimer;
    bool Running = false;
    unsigned Interval = 0;
};

namespace {
std::set<TTimerImpl*> Timers;
}  // namespace

void HelperTimer(WPARAM Id) {
    auto* Impl = reinterpret_cast<TTimerImpl*>(Id);
    if (Timers.count(Impl)) Core::TimerTick(Impl->FTimer);
}

namespace Backend {

TTimerImpl* CreateTimer(TTimer* Timer) {
    auto* Impl = new TTimerImpl(Timer);
    Timers.insert(Impl);
    return Impl;
}

void UpdateTimer(TTimerImpl* Impl, bool Active, unsigned Interval) {
    const auto Id = reinterpret_cast<UINT_PTR>(Impl);
    if (!Active) {
        if (Impl->Running) KillTimer(HelperWindow(), Id);
        Impl->Running = false;
        return;
    }
    if (Impl->Running && Impl->Interval == Interval) return;
    // Setting the same id again restarts it with the new interval.
    Impl->Running = SetTimer(HelperWindow(), Id, Interval, nullptr) != 0;
    Impl->Interval = Interval;
}

void DestroyTimer(TTimerImpl* Impl) {
    if (Impl->Running && HelperWindow()) KillTimer(HelperWindow(), reinterpret_cast<UINT_PTR>(Impl));
    Timers.erase(Impl);
    delete Impl;
}

}  // namespace Backend
