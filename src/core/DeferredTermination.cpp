#include "DeferredTermination.h"

#include "base/WhileAlive.h"
#include "core/CoreLogging.h"

#include <QLoggingCategory>

namespace kerplin {

namespace {

// The flush, failing or not: whatever went wrong, the application still ends.
QCoro::Task<> endsAnyway(QCoro::Task<> flush)
{
    try {
        co_await std::move(flush);
    } catch (...) {
        qCDebug(lcTermination) << "the flush failed";
    }
}

} // namespace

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
    co_await whileAlive(this, endsAnyway(m_flush(flushTimeout)));
    terminate();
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
