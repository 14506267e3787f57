/*
 * Implements the shared cancellation state. cancel() sets the flag once and runs the callbacks in
 * the order onCancel() registered them; registering after cancellation runs the callback at once.
 */
#include "CancelToken.h"

#include <algorithm>

namespace kerplin {

CancelToken::CancelToken()
    : m_state(std::make_shared<State>())
{ }

void CancelToken::cancel()
{
    // A local copy keeps the state alive while callbacks drop every token that shares it.
    auto state = m_state;
    if (state->cancelled)
        return;
    state->cancelled = true;
    // Callbacks may resume coroutines that drop the last copy of this token.
    auto callbacks = std::move(state->callbacks);
    state->callbacks.clear();
    for (auto& [id, fn] : callbacks)
        fn();
}

bool CancelToken::isCancelled() const
{
    return m_state->cancelled;
}

int CancelToken::onCancel(std::function<void()> fn)
{
    if (m_state->cancelled) {
        fn();
        return 0;
    }
    const int id = m_state->nextId++;
    m_state->callbacks.emplace_back(id, std::move(fn));
    return id;
}

void CancelToken::removeCallback(int id)
{
    std::erase_if(m_state->callbacks, [id](const auto& entry) { return entry.first == id; });
}

} // namespace kerplin
