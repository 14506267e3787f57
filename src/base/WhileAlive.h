#pragma once

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace kerplin {

// What a coroutine is ended with when the object it works for was destroyed while it waited.
// Deliberately no std::exception: the handlers of a request's failures never see it, and a
// coroutine that nothing awaits ends with it quietly.
struct ContextEnded
{
};

// Awaits `work` for a coroutine that runs on behalf of `context` (mostly `this`), and goes on only
// while `context` lives: destroyed meanwhile, the coroutine ends right here with ContextEnded,
// whether the work succeeded or threw, so nothing after the co_await (a `catch` of the work's
// errors included) touches an object that is gone.
//
//   const FriendAPI::List list = co_await whileAlive(this, api.send(FriendAPI::list(false)));
//
// The one thing that could stop ContextEnded is a `catch (...)`: catch the work's own errors by
// type instead, or rethrow it there first.
template <typename T>
QCoro::Task<T> whileAlive(const QObject* context, QCoro::Task<T> work)
{
    const QPointer<const QObject> guard(context);
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(work);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!guard)
            throw ContextEnded();
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await std::move(work));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!guard)
            throw ContextEnded();
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*result);
    }
}

} // namespace kerplin
