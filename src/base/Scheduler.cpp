/*
 * Turns Scheduler requests into QTimers parented to the caller's context, so destroying the
 * context deletes the timer before its callback can run. `after` and `every` both go through
 * `start`, which picks the precision, arms the timer and wraps it in a QtTimerControl handle.
 */
#include "Scheduler.h"

#include <QTimer>

namespace kerplin {

namespace {

class QtTimerControl final : public TimerHandle::Control
{
public:
    explicit QtTimerControl(QTimer* timer)
        : m_timer(timer)
    { }
    void cancel() override
    {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
            m_timer = nullptr;
        }
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    // A QPointer becomes null once the timer is deleted, whether it fired once, lost its context
    // or was cancelled, so a surviving handle does nothing.
    QPointer<QTimer> m_timer;
};

} // namespace

Scheduler& Scheduler::main()
{
    static QtScheduler scheduler;
    return scheduler;
}

TimerHandle QtScheduler::after(Ms delay, QObject* context, std::function<void()> fn)
{
    return start(delay, false, context, std::move(fn));
}

TimerHandle QtScheduler::every(Ms interval, QObject* context, std::function<void()> fn)
{
    return start(interval, true, context, std::move(fn));
}

TimerHandle QtScheduler::start(Ms delay, bool repeat, QObject* context, std::function<void()> fn)
{
    auto* timer = new QTimer(context);
    // Sub-second timers drive animation and walking; coarse timers let the system batch
    // wake-ups for the slow ones.
    timer->setTimerType(delay < std::chrono::seconds(2) ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer->setSingleShot(!repeat);
    timer->setInterval(delay);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, repeat, fn = std::move(fn)] {
        // deleteLater defers the deletion to the event loop, so `fn` still runs while the lambda
        // and timer exist.
        if (!repeat)
            timer->deleteLater();
        fn();
    });
    timer->start();
    return TimerHandle(std::make_shared<QtTimerControl>(timer));
}

} // namespace kerplin
