#include "SerialLane.h"

#include <QTimer>

namespace kerplin {

SerialLane::SerialLane(QObject* context)
    : m_state(std::make_shared<State>())
{
    m_state->context = context;
}

bool SerialLane::EnterAwaiter::await_ready() const noexcept
{
    if (m_state->busy)
        return false;
    m_state->busy = true;
    return true;
}

void SerialLane::EnterAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_state->waiting.push_back(handle);
}

SerialLane::Turn::~Turn()
{
    if (!m_state)
        return; // moved from
    State& state = *m_state;
    if (state.waiting.empty()) {
        state.busy = false;
        return;
    }
    // The lane stays busy: the turn passes straight to the next job, which starts from the
    // event loop rather than inside the end of this one.
    const std::coroutine_handle<> next = state.waiting.front();
    state.waiting.pop_front();
    if (state.context)
        QTimer::singleShot(0, state.context.data(), [next] { next.resume(); });
}

} // namespace kerplin
