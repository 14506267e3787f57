#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <deque>
#include <memory>

namespace kerplin {

// Lets asynchronous jobs of one kind run one at a time, in the order they arrive:
//
//     const SerialLane::Turn turn = co_await lane.enter();
//     ... // no other holder of a turn on `lane` runs until `turn` ends
//
// A job that waits is resumed from the event loop once the job before it has ended its turn;
// when the lane's context object dies first, waiting jobs are never resumed. GUI thread only.
class SerialLane
{
    struct State
    {
        QPointer<QObject> context;
        bool busy = false;
        std::deque<std::coroutine_handle<>> waiting;
    };

public:
    // The right to run; ends when destroyed, which lets the next waiting job in.
    class [[nodiscard]] Turn
    {
    public:
        explicit Turn(std::shared_ptr<State> state)
            : m_state(std::move(state))
        { }
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&&) = delete;
        Turn(const Turn&) = delete;
        ~Turn();

    private:
        std::shared_ptr<State> m_state;
    };

    class EnterAwaiter
    {
    public:
        explicit EnterAwaiter(std::shared_ptr<State> state)
            : m_state(std::move(state))
        { }
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        Turn await_resume() { return Turn(m_state); }

    private:
        std::shared_ptr<State> m_state;
    };

    explicit SerialLane(QObject* context);

    // Resumes with a Turn as soon as no other job holds one.
    EnterAwaiter enter() { return EnterAwaiter(m_state); }
    // Whether a job holds a turn or waits for one.
    bool isBusy() const { return m_state->busy; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace kerplin
