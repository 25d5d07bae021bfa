// Message-loop timers on SetTimer: the helper window's WM_TIMER, with the timer's address as
// its id, so only a loop that dispatches messages (the main one, a box's, a test's) ticks it.
// SetTimer's shortest interval is 10 ms (USER_TIMER_MINIMUM).
//
// SetTimer's ticks come on the system timer's interrupts, every 15.6 ms by default: a 10 ms timer
// would tick 64 times a second, not 100 (and the view's free rotation, one step a tick, would
// turn a third slower than on the other backend). While a timer shorter than that runs, the
// process asks for the system timer's finest resolution, 1 ms (timeBeginPeriod), and gives it
// back (timeEndPeriod, paired) when the last such timer stops.
#include <set>

#include "win32/Win32Backend.h"

// After the Windows header, whose types it uses.
#include <mmsystem.h>

class TTimerImpl {
public:
    explicit TTimerImpl(TTimer* Timer) : FTimer(Timer) {}
    TTimer* FTimer;
    bool Running = false;
    unsigned Interval = 0;
    // Whether this timer holds the fine resolution.
    bool Fine = false;
};

namespace {

std::set<TTimerImpl*> Timers;

// Intervals below the system timer's default period (15.625 ms) need the fine resolution.
constexpr unsigned CoarsePeriod = 16;
constexpr UINT FinePeriod = 1;
unsigned FineTimers = 0;

void HoldFineResolution(TTimerImpl* Impl, bool Fine) {
    if (Impl->Fine == Fine) return;
    Impl->Fine = Fine;
    if (Fine) {
        if (FineTimers++ == 0) timeBeginPeriod(FinePeriod);
    } else if (--FineTimers == 0) {
        timeEndPeriod(FinePeriod);
    }
}

}  // namespace

inline namespace KadrantInternal {
void HelperTimer(WPARAM Id) {
    auto* Impl = reinterpret_cast<TTimerImpl*>(Id);
    if (Timers.count(Impl)) Core::TimerTick(Impl->FTimer);
}
}  // namespace KadrantInternal

inline namespace KadrantInternal {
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
        HoldFineResolution(Impl, false);
        return;
    }
    if (Impl->Running && Impl->Interval == Interval) return;
    // Setting the same id again restarts it with the new interval.
    Impl->Running = SetTimer(HelperWindow(), Id, Interval, nullptr) != 0;
    Impl->Interval = Interval;
    HoldFineResolution(Impl, Impl->Running && Interval < CoarsePeriod);
}

void DestroyTimer(TTimerImpl* Impl) {
    if (Impl->Running && HelperWindow()) KillTimer(HelperWindow(), reinterpret_cast<UINT_PTR>(Impl));
    HoldFineResolution(Impl, false);
    Timers.erase(Impl);
    delete Impl;
}

}  // namespace Backend
}  // namespace KadrantInternal
