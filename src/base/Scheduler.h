#pragma once

#include "CancelToken.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace kerplin {

// One scheduled callback. Copies refer to the same timer; dropping the handle does not cancel
// it (the context object given when scheduling bounds its life).
class TimerHandle
{
public:
    struct Control
    {
        virtual ~Control() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<Control> control)
        : m_control(std::move(control))
    { }
    void cancel()
    {
        if (m_control)
            m_control->cancel();
    }
    bool isActive() const { return m_control && m_control->isActive(); }

private:
    std::shared_ptr<Control> m_control;
};

// Delayed and repeating work on the GUI thread. Callbacks never run after `context` is
// destroyed.
class Scheduler
{
public:
    using Ms = std::chrono::milliseconds;
    virtual ~Scheduler() = default;

    virtual TimerHandle after(Ms delay, QObject* context, std::function<void()> fn) = 0;
    virtual TimerHandle every(Ms interval, QObject* context, std::function<void()> fn) = 0;

    // The process-wide real scheduler (Qt timers).
    static Scheduler& main();
};

class QtScheduler final : public Scheduler
{
public:
    TimerHandle after(Ms delay, QObject* context, std::function<void()> fn) override;
    TimerHandle every(Ms interval, QObject* context, std::function<void()> fn) override;

private:
    TimerHandle start(Ms delay, bool repeat, QObject* context, std::function<void()> fn);
};

// Awaitable pause: `bool elapsed = co_await sleepFor(scheduler, 2s, this, token);`
// Resumes with true when the time has passed and false when `token` was cancelled first.
// When `context` dies first the coroutine is never resumed.
class SleepAwaiter
{
public:
    SleepAwaiter(Scheduler& scheduler, Scheduler::Ms delay, QObject* context, CancelToken token);
    bool await_ready() const noexcept { return m_token.isCancelled(); }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept { return m_state ? m_state->elapsed : false; }

private:
    struct State
    {
        bool done = false;
        bool elapsed = false;
        int cancelId = 0;
        TimerHandle timer;
    };
    Scheduler& m_scheduler;
    Scheduler::Ms m_delay;
    QPointer<QObject> m_context;
    CancelToken m_token;
    std::shared_ptr<State> m_state;
};

inline SleepAwaiter sleepFor(
    Scheduler& scheduler, Scheduler::Ms delay, QObject* context, CancelToken token = CancelToken())
{
    return SleepAwaiter(scheduler, delay, context, std::move(token));
}

} // namespace kerplin
