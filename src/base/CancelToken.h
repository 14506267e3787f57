#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kerplin {

// Cooperative cancellation for coroutines. Copies share one state: whoever holds a copy can
// cancel, and every holder sees it. Callbacks run once, synchronously, at cancel().
class CancelToken
{
public:
    CancelToken();

    void cancel();
    bool isCancelled() const;

    // Runs `fn` when the token is cancelled, at once if it already is. Returns an id for
    // removeCallback, or 0 when `fn` already ran.
    int onCancel(std::function<void()> fn);
    void removeCallback(int id);

private:
    struct State
    {
        bool cancelled = false;
        int nextId = 1;
        std::vector<std::pair<int, std::function<void()>>> callbacks;
    };
    std::shared_ptr<State> m_state;
};

} // namespace kerplin
