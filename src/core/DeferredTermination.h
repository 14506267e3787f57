#pragma once

#include "base/Scheduler.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace kerplin {

// The answer to a request to end the application: later, once the activity still pending has
// been flushed to the service, and never much later than the flush's own time limit, whether
// the service answers, fails or stays silent.
class DeferredTermination final : public QObject
{
    Q_OBJECT
public:
    // Saves and uploads what is pending, giving up after `timeout`.
    using Flush = std::function<QCoro::Task<>(std::chrono::milliseconds timeout)>;

    // The limit handed to the flush.
    static constexpr std::chrono::milliseconds flushTimeout {3000};
    // How long past its limit a flush may still be finishing (its cancelled request coming back,
    // the queue being saved) before the application ends without waiting for it any longer.
    static constexpr std::chrono::milliseconds flushGrace {1000};

    // `terminate` ends the application; it runs once.
    explicit DeferredTermination(
        std::function<void()> terminate, Scheduler& scheduler = Scheduler::main(), QObject* parent = nullptr);

    // Without a flush a request ends the application at once.
    void setFlush(Flush flush) { m_flush = std::move(flush); }

    // Starts the flush and ends the application when it returns. Later requests change nothing.
    void request();
    bool isRequested() const { return m_requested; }

Q_SIGNALS:
    // The first request came: the application is ending from now on, before the flush starts.
    void requested();

private:
    QCoro::Task<> flushThenTerminate();
    void terminate();

    std::function<void()> m_terminate;
    Scheduler& m_scheduler;
    Flush m_flush;
    TimerHandle m_deadline;
    bool m_requested = false;
    bool m_terminated = false;
};

} // namespace kerplin
