/*
 * Checks whileAlive, which ties the awaiting of a task to a context object. While the context
 * lives, the awaiting coroutine gets the task's answer or its exception. Once the context has been
 * destroyed, it gets ContextEnded instead. Each piece of work is held by an hour-long sleep that
 * ends when the test cancels its gate, so the test chooses the moment the work completes.
 */
#include "base/WhileAlive.h"

#include "SleepFor.h"
#include "TestMain.h"

#include <stdexcept>

using namespace kerplin;
using kerplin::test::sleepFor;

namespace {

// Answers 7, or throws, once `gate` opens.
QCoro::Task<int> answerLater(CancelToken gate, bool fails)
{
    // The sleep's result is ignored: cancelling the gate is how the work is let go.
    co_await sleepFor(Scheduler::main(), std::chrono::hours(1), nullptr, gate);
    if (fails)
        throw std::runtime_error("refused");
    co_return 7;
}

QCoro::Task<> finishLater(CancelToken gate)
{
    co_await sleepFor(Scheduler::main(), std::chrono::hours(1), nullptr, gate);
}

// What a coroutine working for `context` got to see.
struct Seen
{
    std::optional<int> answer;
    QString failure;
    bool wentOn = false;
    bool ended = false;
};

// After noting ContextEnded, this rethrows it, so wentOn stays false and the task ends with that
// exception.
QCoro::Task<> workFor(QObject* context, QCoro::Task<int> work, Seen& seen)
{
    try {
        seen.answer = co_await whileAlive(context, std::move(work));
    } catch (const std::runtime_error& error) {
        seen.failure = QString::fromLatin1(error.what());
    } catch (const ContextEnded&) {
        seen.ended = true;
        throw;
    }
    seen.wentOn = true;
}

} // namespace

// A coroutine awaiting through whileAlive goes on only while the object it works for lives,
// whether the work answers or throws.
class WhileAliveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goesOnOnlyWhileTheContextLives_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("contextGone");
        QTest::newRow("answer, context alive") << false << false;
        QTest::newRow("failure, context alive") << true << false;
        QTest::newRow("answer, context gone") << false << true;
        QTest::newRow("failure, context gone") << true << true;
    }
    void goesOnOnlyWhileTheContextLives()
    {
        QFETCH(bool, fails);
        QFETCH(bool, contextGone);
        auto context = std::make_unique<QObject>();
        CancelToken gate;
        Seen seen;
        // workFor runs only up to its first suspension here.
        QCoro::Task<> running = workFor(context.get(), answerLater(gate, fails), seen);
        QVERIFY(!seen.wentOn && !seen.ended);
        if (contextGone)
            context.reset();
        gate.cancel(); // the work ends, and the coroutine resumes, right here

        // When the context is gone, the coroutine sees only ContextEnded, with no answer or
        // failure, even if the work threw.
        QCOMPARE(seen.ended, contextGone);
        QCOMPARE(seen.wentOn, !contextGone);
        QCOMPARE(seen.answer, (contextGone || fails) ? std::nullopt : std::optional(7));
        QCOMPARE(seen.failure, (!contextGone && fails) ? QStringLiteral("refused") : QString());
        // The task is ready in every row, including when it ended by rethrowing.
        QVERIFY(running.isReady());
    }

    void workWithoutAnAnswerToo()
    {
        auto context = std::make_unique<QObject>();
        CancelToken gate;
        bool wentOn = false;
        bool ended = false;
        // Makes the same check for a task with no result: ContextEnded is caught and the coroutine
        // returns before setting "on".
        auto work = [](QObject* c, CancelToken g, bool& on, bool& end) -> QCoro::Task<> {
            try {
                co_await whileAlive(c, finishLater(g));
            } catch (const ContextEnded&) {
                end = true;
                co_return;
            }
            on = true;
        };
        QCoro::Task<> running = work(context.get(), gate, wentOn, ended);
        // The context goes before the work ends, so the resumed await throws ContextEnded.
        context.reset();
        gate.cancel();
        QVERIFY(ended);
        QVERIFY(!wentOn);
    }
};

KERPLIN_TEST(WhileAliveTest)
#include "WhileAliveTest.moc"
