/*
 * Runs callbacks in virtual time: schedule() queues each shared task under its due time and a
 * running sequence number, and advance() takes due entries in that key order, moving its own time
 * and the linked clock to each due time before the call.
 */
#include "VirtualScheduler.h"

#include <QPointer>

namespace kerplin::test {

struct VirtualScheduler::Task : TimerHandle::Control
{
    qint64 interval = 0;
    bool repeat = false;
    bool cancelled = false;
    bool done = false;
    bool hasContext = false;
    QPointer<QObject> context;
    std::function<void()> fn;

    void cancel() override { cancelled = true; }
    // A task whose context was given and has since been destroyed counts as inactive, like a
    // cancelled or finished one.
    bool isActive() const override { return !cancelled && !done && (!hasContext || context); }
};

VirtualScheduler::VirtualScheduler(VirtualClock* clock)
    : m_clock(clock)
{ }

VirtualScheduler::~VirtualScheduler() = default;

TimerHandle VirtualScheduler::after(Ms delay, QObject* context, std::function<void()> fn)
{
    return schedule(delay, false, context, std::move(fn));
}

TimerHandle VirtualScheduler::every(Ms interval, QObject* context, std::function<void()> fn)
{
    return schedule(interval, true, context, std::move(fn));
}

TimerHandle VirtualScheduler::schedule(Ms delay, bool repeat, QObject* context, std::function<void()> fn)
{
    m_requested << delay;
    auto task = std::make_shared<Task>();
    // Repeating timers get at least 1 ms, so a zero interval cannot requeue at the same instant
    // forever; a negative delay falls due now.
    task->interval = std::max<qint64>(delay.count(), repeat ? 1 : 0);
    task->repeat = repeat;
    task->hasContext = context != nullptr;
    task->context = context;
    task->fn = std::move(fn);
    m_queue.emplace(std::make_pair(m_now + std::max<qint64>(delay.count(), 0), m_sequence++), task);
    return TimerHandle(task);
}

int VirtualScheduler::advance(Ms ms)
{
    const qint64 target = m_now + ms.count();
    int ran = 0;
    while (!m_queue.empty()) {
        auto it = m_queue.begin();
        if (it->first.first > target)
            break;
        auto task = it->second;
        const qint64 due = it->first.first;
        m_queue.erase(it);
        if (!task->isActive())
            continue;
        if (due > m_now) {
            if (m_clock)
                m_clock->advanceMs(due - m_now);
            m_now = due;
        }
        // Requeued from its due time, not from now: interval 100 first due at 100, advanced 350 ms
        // from 0, runs at 100, 200 and 300.
        if (task->repeat)
            m_queue.emplace(std::make_pair(due + task->interval, m_sequence++), task);
        else
            task->done = true;
        ++ran;
        task->fn();
    }
    if (target > m_now) {
        if (m_clock)
            m_clock->advanceMs(target - m_now);
        m_now = target;
    }
    return ran;
}

int VirtualScheduler::pendingCount() const
{
    int n = 0;
    for (const auto& [key, task] : m_queue)
        n += task->isActive() ? 1 : 0;
    return n;
}

// The queue is ordered by due time, so the first active entry is the earliest pending one.
qint64 VirtualScheduler::nextDueInMs() const
{
    for (const auto& [key, task] : m_queue) {
        if (task->isActive())
            return key.first - m_now;
    }
    return -1;
}

} // namespace kerplin::test
