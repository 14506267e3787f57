#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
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

} // namespace kerplin
