// Message-loop timers on QTimer: a tick is a timer event, so only a running loop (the main
// one, a modal box's, a test's) dispatches it, between messages.
#include <QTimer>

#include "qt/QtBackend.h"

class TTimerImpl {
public:
    explicit TTimerImpl(TTimer* Timer) {
        FTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, [Timer] { Core::TimerTick(Timer); });
    }
    QTimer FTimer;
};

inline namespace KadrantInternal {
namespace Backend {

TTimerImpl* CreateTimer(TTimer* Timer) {
    return new TTimerImpl(Timer);
}

void UpdateTimer(TTimerImpl* Impl, bool Active, unsigned Interval) {
    if (!Active) {
        Impl->FTimer.stop();
        return;
    }
    const int Milliseconds = Interval > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(Interval);
    if (!Impl->FTimer.isActive() || Impl->FTimer.interval() != Milliseconds) Impl->FTimer.start(Milliseconds);
}

void DestroyTimer(TTimerImpl* Impl) {
    delete Impl;
}

}  // namespace Backend
}  // namespace KadrantInternal
