/*
 * Lets a test run a coroutine call to its end and inspect how it ended. start creates a shared
 * Outcome and launches capture, which stores the call's value or its APIError and then sets done.
 * finish runs the event loop until every given outcome is done. await does both for a single task
 * and returns a copy of its outcome.
 */
#pragma once

#include "api/APIError.h"

#include <QList>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>

namespace kerplin::test {

// How one call ended, filled in when it does.
template <typename T>
struct Outcome
{
    bool done = false;
    // A void call records true, so value is set whenever the call succeeds.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::optional<APIError> error;

    // -1 stands for no kind: the call did not fail with an APIError.
    APIError::Kind kind() const { return error ? error->kind() : APIError::Kind(-1); }
};

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value = co_await std::move(task);
        }
    } catch (const APIError& error) {
        outcome->error = error;
    }
    outcome->done = true;
}

template <typename T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
{
    // The outcome is shared, so it stays alive for capture to fill in after start has returned.
    auto outcome = std::make_shared<Outcome<T>>();
    capture(std::move(task), outcome);
    return outcome;
}

template <typename T>
bool finish(const QList<std::shared_ptr<Outcome<T>>>& outcomes)
{
    // qWaitFor processes events until the predicate holds or its timeout passes, and returns false
    // on timeout.
    return QTest::qWaitFor(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o->done; }); });
}

template <typename T>
Outcome<T> await(QCoro::Task<T> task)
{
    const auto outcome = start(std::move(task));
    if (!finish<T>({outcome}))
        qWarning("the call did not end");
    // A copy is returned even when the call did not end; its done flag is then false.
    return *outcome;
}

} // namespace kerplin::test
