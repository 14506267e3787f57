#include "DeferredTermination.h"

#include "core/CoreLogging.h"

#include <QLoggingCategory>
#include <QPointer>

namespace kerplin {

DeferredTermination::DeferredTermination(
    std::function<void()> terminate, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_terminate(std::move(terminate))
    , m_scheduler(scheduler)
{ }

void DeferredTermination::request()
{
    if (m_requested)
        return;
    m_requested = true;
    Q_EMIT requested();
    if (!m_flush) {
        terminate();
        return;
    }
    // The flush bounds itself; this only keeps one that fails to from holding the end up.
    m_deadline = m_scheduler.after(flushTimeout + flushGrace, this, [this] {
        qCWarning(lcTermination) << "ending without waiting any longer for the flush";
        terminate();
    });
    flushThenTerminate();
}

QCoro::Task<> DeferredTermination::flushThenTerminate()
{
    const QPointer<DeferredTermination> self(this);
    try {
        co_await m_flush(flushTimeout);
    } catch (...) {
        // Whatever went wrong, the application still ends.
        qCDebug(lcTermination) << "the flush failed";
    }
    if (self)
        self->terminate();
}

void DeferredTermination::terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_deadline.cancel();
    m_terminate();
}

} // namespace kerplin
