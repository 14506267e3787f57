#pragma once

#include "VirtualClock.h"
#include "base/Scheduler.h"

#include <QList>

#include <map>
#include <memory>

namespace kerplin::test {

// A scheduler in virtual time: nothing runs until advance() moves time forward, and then every
// due callback runs in order of due time (ties in order of scheduling), with the linked clock
// set to each callback's due time.
class VirtualScheduler final : public Scheduler
{
public:
    explicit VirtualScheduler(VirtualClock* clock = nullptr);
    ~VirtualScheduler() override;

    TimerHandle after(Ms delay, QObject* context, std::function<void()> fn) override;
    TimerHandle every(Ms interval, QObject* context, std::function<void()> fn) override;

    // Moves time forward by `ms`, running what falls due on the way (also what those callbacks
    // schedule inside the window). Returns the number of callbacks run.
    int advance(Ms ms);
    int advanceSeconds(double seconds) { return advance(Ms(qRound64(seconds * 1000.0))); }
    // Runs what is due now (zero delays).
    int runDue() { return advance(Ms(0)); }

    qint64 nowMs() const { return m_now; }
    // Every delay or interval asked for, in order.
    const QList<Ms>& requestedDelays() const { return m_requested; }
    void clearRequestedDelays() { m_requested.clear(); }
    // Timers scheduled and neither run (single) nor cancelled.
    int pendingCount() const;
    // The delay until the next pending callback, or -1 when none.
    qint64 nextDueInMs() const;

private:
    struct Task;
    TimerHandle schedule(Ms delay, bool repeat, QObject* context, std::function<void()> fn);

    VirtualClock* m_clock;
    qint64 m_now = 0;
    quint64 m_sequence = 0;
    std::multimap<std::pair<qint64, quint64>, std::shared_ptr<Task>> m_queue;
    QList<Ms> m_requested;
};

} // namespace kerplin::test
