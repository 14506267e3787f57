/*
 * Pins down how a Published field notifies its subscribers. Each assignment is delivered, repeats
 * included, while value() still returns the old value. Subscription options can deliver the
 * current value first or drop repeats. A subscription ends when its owner object is destroyed or
 * when it is cancelled. The tests also cover an owner dying in the middle of a delivery, the field
 * dying before its subscribers' owner, and deferring a read of the field to the event loop.
 */
#include "base/Published.h"

#include "TestMain.h"

#include <QSignalSpy>
#include <QTimer>

using namespace kerplin;

class PublishedTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deliversEveryAssignmentBeforeStoring()
    {
        Published<int> field(1);
        QObject owner;
        QList<std::pair<int, int>> seen; // (delivered, field at delivery)
        // The subscriber reads the field during delivery. The expected pairs show it sees the
        // previous value: assigning 2 over 1 records {2, 1}.
        field.subscribe(&owner, [&](int v) { seen.append({v, field.value()}); });
        field = 2;
        field = 2; // repeats are delivered too
        field = 3;
        QCOMPARE(seen, (QList<std::pair<int, int>> {{2, 1}, {2, 2}, {3, 2}}));
        QCOMPARE(field.value(), 3);
    }

    void subscriptionOptions_data()
    {
        QTest::addColumn<bool>("currentFirst");
        QTest::addColumn<bool>("dropRepeats");
        QTest::addColumn<QList<int>>("expected");
        // Assignments after subscribing at value 5: 5, 6, 6, 5.
        QTest::newRow("changes with repeats") << false << false << QList<int> {5, 6, 6, 5};
        // currentFirst delivers 5 at once on subscribing, then each of the four assignments.
        QTest::newRow("current first") << true << false << QList<int> {5, 5, 6, 6, 5};
        // With dropRepeats the starting 5 counts as already seen. So the first 5 is dropped, 6 is
        // delivered, the second 6 is dropped, and the last 5 differs from 6 and is delivered.
        QTest::newRow("drop repeats (current counts as seen)") << false << true << QList<int> {6, 5};
        QTest::newRow("current first, drop repeats") << true << true << QList<int> {5, 6, 5};
    }
    void subscriptionOptions()
    {
        QFETCH(bool, currentFirst);
        QFETCH(bool, dropRepeats);
        QFETCH(QList<int>, expected);
        Published<int> field(5);
        QObject owner;
        QList<int> seen;
        // The braced options are given in the order currentFirst, then dropRepeats.
        field.subscribe(&owner, [&](int v) { seen << v; }, {currentFirst, dropRepeats});
        for (int v : {5, 6, 6, 5})
            field = v;
        QCOMPARE(seen, expected);
    }

    void subscriptionEndsWithItsOwner()
    {
        Published<QString> field;
        int calls = 0;
        auto owner = std::make_unique<QObject>();
        field.subscribe(owner.get(), [&](const QString&) { ++calls; });
        field = QStringLiteral("a");
        // The count is one while the owner lives. After the owner is reset, "b" is not delivered
        // and the count falls to zero.
        QCOMPARE(field.subscriberCount(), 1);
        owner.reset();
        field = QStringLiteral("b");
        QCOMPARE(calls, 1);
        QCOMPARE(field.subscriberCount(), 0);
    }

    void cancelAndOwnerDyingDuringDelivery()
    {
        Published<int> field;
        QObject keep;
        // This is a raw pointer because the first subscriber deletes it during delivery.
        auto doomed = new QObject;
        QList<QString> log;
        Subscription first = field.subscribe(&keep, [&](int v) {
            log << QStringLiteral("first %1").arg(v);
            delete doomed; // the next subscriber's owner dies mid-delivery
            doomed = nullptr;
        });
        field.subscribe(doomed, [&](int) { log << QStringLiteral("doomed"); });
        field = 1;
        // After the cancel, 2 reaches neither subscriber, and "doomed" was never logged for 1
        // because its owner died first.
        first.cancel();
        field = 2;
        QCOMPARE(log, QStringList {QStringLiteral("first 1")});
    }

    void fieldMayDieWithSubscribersAlive()
    {
        QObject owner;
        {
            Published<int> field;
            // The field is destroyed at the end of this block while the owner lives on.
            field.subscribe(&owner, [](int) {});
        }
        QCOMPARE(owner.children().size(), 1); // the keeper stays with its owner, harmless
    }

    void deferredReaderSeesNewValue()
    {
        // The rule every service follows: a subscriber reading the field defers to the loop.
        Published<bool> field(false);
        QObject owner;
        bool readLater = false;
        field.subscribe(
            &owner, [&](bool) { QTimer::singleShot(0, &owner, [&] { readLater = field.value(); }); });
        field = true;
        // QTRY_VERIFY spins the event loop until the timer has fired.
        QTRY_VERIFY(readLater);
    }
};

KERPLIN_TEST(PublishedTest)
#include "PublishedTest.moc"
