#pragma once

#include "base/Children.h"

#include <QObject>
#include <QPointer>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kerplin {

// How a subscriber wants a published value delivered.
struct SubscribeOptions
{
    // Deliver the value current at subscription before any assignment.
    bool currentFirst = false;
    // Drop an assignment equal to the last value this subscriber saw (the current value at
    // subscription counts as seen).
    bool dropRepeats = false;
};

// A handle to end one subscription early. Dropping it does not end the subscription: that
// ends with the subscriber object.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    { }
    void cancel()
    {
        if (m_cancel) {
            auto c = std::exchange(m_cancel, {});
            c();
        }
    }

private:
    std::function<void()> m_cancel;
};

// A value that tells its subscribers of every assignment.
//
// Delivery follows the rules every service relies on:
// - every assignment is delivered, also one repeating the current value;
// - it is delivered before the field stores the new value, so a subscriber that reads the field
//   itself sees the old value and has to defer its work to the event loop;
// - each subscription belongs to a subscriber object and ends when that object is destroyed.
template <typename T>
class Published
{
public:
    using Handler = std::function<void(const T&)>;

    Published()
        : m_state(std::make_shared<State>())
    { }
    explicit Published(T initial)
        : m_state(std::make_shared<State>())
    {
        m_state->value = std::move(initial);
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& value() const { return m_state->value; }
    const T& operator()() const { return m_state->value; }

    // Delivers `v` to every live subscriber, then stores it.
    void set(T v)
    {
        auto state = m_state; // a subscriber may destroy the owner of this field
        const auto subscribers = state->subscribers; // a copy: subscribers may (un)subscribe
        for (const auto& entry : subscribers) {
            auto sub = entry.lock();
            if (!sub || sub->cancelled || !sub->owner)
                continue;
            if constexpr (std::equality_comparable<T>) {
                if (sub->dropRepeats) {
                    if (sub->last && *sub->last == v)
                        continue;
                    sub->last = v;
                }
            }
            sub->handler(v);
        }
        state->value = std::move(v);
        state->prune();
    }

    Published& operator=(T v)
    {
        set(std::move(v));
        return *this;
    }

    // Subscribes `owner` to this value; the subscription ends with `owner`.
    Subscription subscribe(QObject* owner, Handler handler, SubscribeOptions options = {})
    {
        auto sub = std::make_shared<Subscriber>();
        sub->owner = owner;
        sub->handler = std::move(handler);
        sub->dropRepeats = options.dropRepeats;
        if constexpr (std::equality_comparable<T>) {
            if (options.dropRepeats)
                sub->last = m_state->value;
        }
        m_state->subscribers.push_back(sub);
        // The subscriber list holds weak references; the owner keeps its subscriptions alive.
        QPointer<QObject> keeper = new Keeper(owner, sub);
        std::weak_ptr<Subscriber> weak = sub;
        if (options.currentFirst)
            sub->handler(m_state->value);
        return Subscription([weak, keeper]() mutable {
            if (auto s = weak.lock())
                s->cancelled = true;
            Children::remove(keeper);
        });
    }

    int subscriberCount() const
    {
        int n = 0;
        for (const auto& entry : m_state->subscribers) {
            auto sub = entry.lock();
            if (sub && !sub->cancelled && sub->owner)
                ++n;
        }
        return n;
    }

private:
    struct Subscriber
    {
        QPointer<QObject> owner;
        Handler handler;
        bool dropRepeats = false;
        bool cancelled = false;
        std::optional<T> last;
    };

    // A child of the owner that keeps one subscription alive exactly as long as the owner.
    class Keeper : public QObject
    {
    public:
        Keeper(QObject* owner, std::shared_ptr<Subscriber> sub)
            : QObject(owner)
            , m_sub(std::move(sub))
        { }

    private:
        std::shared_ptr<Subscriber> m_sub;
    };

    struct State
    {
        T value {};
        std::vector<std::weak_ptr<Subscriber>> subscribers;
        void prune()
        {
            std::erase_if(subscribers, [](const std::weak_ptr<Subscriber>& w) {
                auto s = w.lock();
                return !s || s->cancelled || !s->owner;
            });
        }
    };

    std::shared_ptr<State> m_state;
};

// Calls `handler` on every assignment of any of `fields` (each delivered by its own rules, so
// before the field holds the value), for as long as `owner` lives: for a view that redraws from
// several values.
template <typename... Ts>
void subscribeEach(QObject* owner, const std::function<void()>& handler, Published<Ts>&... fields)
{
    (fields.subscribe(owner, [handler](const Ts&) { handler(); }), ...);
}

} // namespace kerplin
