#include "friends/SquishLedger.h"

#include "TestMain.h"

#include <QTest>

using namespace kerplin;

// The ids an inbox holds stay within their bounds, each in one acknowledgement at a time.
class SquishLedgerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boundedAndReleasedOnceAcknowledged()
    {
        using Take = SquishLedger::Take;
        SquishLedger ledger(3, 2);
        QCOMPARE(ledger.take(1), Take::taken);
        QCOMPARE(ledger.take(2), Take::taken);
        QCOMPARE(ledger.take(3), Take::taken);
        QCOMPARE(ledger.take(4), Take::full);
        QCOMPARE(ledger.take(2), Take::known);

        // Nothing goes out before its announcement was made; then in the order given.
        QCOMPARE(ledger.startChunk(5), QList<qint64>());
        ledger.ready({2, 1, 4});
        QCOMPARE(ledger.unacknowledged(), 3);
        ledger.ready({3});

        // One chunk at a time; the ids in it still count against the bound.
        QCOMPARE(ledger.startChunk(2), QList<qint64>({2, 1}));
        QCOMPARE(ledger.startChunk(2), QList<qint64>());
        QCOMPARE(ledger.take(4), Take::full);
        QCOMPARE(ledger.take(1), Take::known);

        // A failed chunk goes first next time.
        ledger.chunkFailed();
        QCOMPARE(ledger.startChunk(5), QList<qint64>({2, 1, 3}));
        ledger.chunkAcknowledged();
        QCOMPARE(ledger.unacknowledged(), 0);
        QVERIFY(!ledger.hasWaiting());
        // Only the latest acknowledged are remembered, to recognise a late repeat.
        QCOMPARE(ledger.size(), 2);
        QCOMPARE(ledger.take(3), Take::known);
        QCOMPARE(ledger.take(2), Take::taken);

        ledger.clear();
        QCOMPARE(ledger.size(), 0);
        QCOMPARE(ledger.take(3), Take::taken);
    }
};

KERPLIN_TEST(SquishLedgerTest)
#include "SquishLedgerTest.moc"
