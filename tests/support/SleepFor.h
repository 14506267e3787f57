#pragma once

#include "base/CancelToken.h"
#include "base/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace kerplin::test {

// Awaitable pause for tests: `bool elapsed = co_await sleepFor(scheduler, 2s, this, token);`
// Resumes with true when the time has passed and false when `token` was cancelled first.
// When `context` dies first the coroutine is never resumed.
class SleepAwaiter
{
public:
    SleepAwaiter(Scheduler& scheduler, Scheduler::Ms delay, QObject* context, CancelToken token)
        : m_scheduler(scheduler)
        , m_delay(delay)
        , m_context(context)
        , m_token(std::move(token))
        , m_state(std::make_shared<State>())
    { }
    bool await_ready() const noexcept { return m_token.isCancelled(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto state = m_state;
        auto token = m_token;
        state->timer = m_scheduler.after(m_delay, m_context, [state, handle, token]() mutable {
            if (state->done)
                return;
            state->done = true;
            state->elapsed = true;
            token.removeCallback(state->cancelId);
            handle.resume();
        });
        state->cancelId = m_token.onCancel([state, handle] {
            if (state->done)
                return;
            state->done = true;
            state->timer.cancel();
            handle.resume();
        });
    }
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

} // namespace kerplin::test
