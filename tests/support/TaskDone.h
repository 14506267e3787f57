#pragma once

#include <QTest>
#include <qcoro/qcorotask.h>

#include <memory>

namespace kerplin::test {

// Lets `task` run on its own and answers a flag that turns true when it has ended.
inline std::shared_ptr<bool> whenDone(QCoro::Task<> task)
{
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> running, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await std::move(running);
        *flag = true;
    }(std::move(task), done);
    return done;
}

// Runs `task` to its end with the event loop turning; false when it did not end in time.
inline bool finish(QCoro::Task<> task, int timeoutMs = 5000)
{
    const auto done = whenDone(std::move(task));
    return QTest::qWaitFor([&] { return *done; }, timeoutMs);
}

} // namespace kerplin::test
