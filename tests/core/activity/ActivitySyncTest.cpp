#include "core/ActivitySync.h"

#include "SyncFixture.h"
#include "TestMain.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"

#include <QJsonObject>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {

// A Wednesday morning.
const QDateTime t0(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC);

QDateTime at(int day, QTime time)
{
    return QDateTime(QDate(2026, 3, day), time, Qt::UTC);
}

// `count` closed minute-long stretches, two minutes apart, the first starting at `from`.
QList<PendingSegment> closedEntries(int count, const QDateTime& from, const QString& prefix = "seg")
{
    QList<PendingSegment> entries;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = from.addSecs(120 * i);
        entries.append(
            {{QStringLiteral("%1-%2").arg(prefix).arg(i, 3, 10, QChar('0')), start, start.addSecs(60)},
                true});
    }
    return entries;
}

QList<qsizetype> sizesOf(const QList<QJsonArray>& batches)
{
    QList<qsizetype> sizes;
    for (const QJsonArray& batch : batches)
        sizes << batch.size();
    return sizes;
}

// Whole seconds since 1970, as the service keeps them.
ActivityLedger::Interval secondsOf(const ActivityAPI::Segment& segment)
{
    return {segment.start.toSecsSinceEpoch(), segment.end.toSecsSinceEpoch()};
}

} // namespace

// Activity sync against the local test service, in virtual time.
class ActivitySyncTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One day of samples: every rule that shapes a stretch, then what the service ends up with.
    void oneScriptedTimeline()
    {
        SyncFixture f(t0.addSecs(-1));
        ActivitySync& sync = f.startRecording();

        f.sample(0); // 09:00:00 opens A
        for (int i = 0; i < 59; ++i)
            f.sample(0);
        // A pause of 100 s with samples all along, then input again: bridged.
        for (int idle = 1; idle <= 100; ++idle)
            f.sample(idle);
        f.sample(0); // 09:02:40
        QCOMPARE(sync.queue().size(), 1);
        QCOMPARE(sync.queue().openSegment()->end, at(4, QTime(9, 2, 40)));
        // The idle time reaches 120 s: A ends at the last input.
        for (int idle = 1; idle <= 120; ++idle)
            f.sample(idle);
        QCOMPARE(sync.queue().openSegment(), std::nullopt);

        // One input, then the computer sleeps: a stretch without length is dropped on closing.
        f.sample(0); // 09:04:41
        QCOMPARE(sync.queue().size(), 2);
        f.sample(600, 600);
        QCOMPARE(sync.queue().size(), 1);

        f.sample(0); // 09:14:42 opens B
        for (int i = 0; i < 30; ++i)
            f.sample(0);
        // Asleep until the evening; the first sample after waking has a small idle time, but
        // the jump from B's end starts C.
        f.setNow(at(4, QTime(20, 0, 0)));
        f.sample(2, 0); // C from 19:59:58
        QCOMPARE(sync.queue().size(), 3);
        // Input every minute through midnight: C stays whole until six hours, then D starts at
        // the very instant C ends.
        while (f.clock.now() < at(5, QTime(2, 10)))
            f.sample(0, 60);

        QCOMPARE(sync.queue().size(), 4);
        const QList<PendingSegment> expected {
            {{sync.queue().entries()[0].segment.clientSegmentId, at(4, QTime(9, 0)), at(4, QTime(9, 2, 40))},
                true},
            {{sync.queue().entries()[1].segment.clientSegmentId, at(4, QTime(9, 14, 42)),
                 at(4, QTime(9, 15, 12))},
                true},
            {{sync.queue().entries()[2].segment.clientSegmentId, at(4, QTime(19, 59, 58)),
                 at(5, QTime(2, 0))},
                true},
            {{sync.queue().entries()[3].segment.clientSegmentId, at(5, QTime(2, 0)), at(5, QTime(2, 10))},
                false},
        };
        QCOMPARE(sync.queue().entries(), expected);
        QCOMPARE(QSet<QString>({expected[0].segment.clientSegmentId, expected[1].segment.clientSegmentId,
                                   expected[2].segment.clientSegmentId, expected[3].segment.clientSegmentId})
                     .size(),
            4);

        // Everything goes up; the open stretch stays queued.
        QVERIFY(f.uploadNow());
        QCOMPARE(sizesOf(f.uploadedBatches()), QList<qsizetype>({4}));
        QCOMPARE(f.ledger().segmentCount(), 4);
        for (const PendingSegment& entry : expected)
            QCOMPARE(f.ledger().segments().value(entry.segment.clientSegmentId), secondsOf(entry.segment));
        QCOMPARE(sync.queue().entries(), QList<PendingSegment>({expected[3]}));
        QCOMPARE(f.storedQueue(), QList<PendingSegment>({expected[3]}));
    }

    void batchesOfTwoHundred_data()
    {
        QTest::addColumn<bool>("secondFails");
        QTest::addColumn<QList<qsizetype>>("sent");
        QTest::addColumn<int>("left");
        QTest::newRow("all accepted") << false << QList<qsizetype>({200, 200, 50}) << 0;
        QTest::newRow("the second request fails") << true << QList<qsizetype>({200, 200}) << 250;
    }
    void batchesOfTwoHundred()
    {
        QFETCH(bool, secondFails);
        QFETCH(QList<qsizetype>, sent);
        QFETCH(int, left);
        SyncFixture f;
        const QList<PendingSegment> entries = closedEntries(450, t0.addSecs(-2 * 86400));
        f.storeQueue(entries);
        if (secondFails) {
            QObject::connect(
                &f.service, &TestService::requestAnswered, &f.service, [&](const LoggedRequest& r) {
                    if (r.path == SyncFixture::segmentsPath && f.uploads().size() == 1)
                        f.service.injectFault(QStringLiteral("POST"), SyncFixture::segmentsPath,
                            Fault::error(503, QStringLiteral("BUSY")).only(1));
                });
        }
        ActivitySync& sync = f.startRecording();
        QVERIFY(QTest::qWaitFor(
            [&] { return f.uploads().size() == sent.size() && f.uploads().last().status != 0; }));
        // The last answer reaches the sync a moment after the service logs it.
        QTRY_COMPARE(sync.queue().size(), left);
        QCOMPARE(sizesOf(f.uploadedBatches()), sent);
        QCOMPARE(f.uploadedBatches().first().first().toObject().value("clientSegmentId").toString(),
            QStringLiteral("seg-000"));
        QCOMPARE(f.storedQueue(), entries.mid(450 - left));
        QCOMPARE(f.ledger().segmentCount(), 450 - left);
    }

    // The service refuses the batch for good only with "INVALID_INPUT" on an answer that is not
    // worth retrying; then the closed stretches of the batch go, the open one stays.
    void aFailedBatch_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("dropsClosed");
        QTest::newRow("invalid input") << Fault::error(400, QStringLiteral("INVALID_INPUT")) << true;
        QTest::newRow("invalid input, retryable 500")
            << Fault::error(500, QStringLiteral("INVALID_INPUT")) << false;
        QTest::newRow("invalid input, retryable 429")
            << Fault::error(429, QStringLiteral("INVALID_INPUT")) << false;
        QTest::newRow("another code") << Fault::error(400, QStringLiteral("TOO_OLD")) << false;
        QTest::newRow("no error body") << Fault::rawAnswer(400, "nope") << false;
        QTest::newRow("connection dropped") << Fault::dropConnection() << false;
        QTest::newRow("undecodable answer") << Fault::rawAnswer(200, R"({"accepted":1})") << false;
    }
    void aFailedBatch()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, dropsClosed);
        SyncFixture f;
        ActivitySync& sync = f.startRecording();
        // Two closed stretches and an open one.
        for (int stretch = 0; stretch < 2; ++stretch) {
            for (int i = 0; i < 5; ++i)
                f.sample(0);
            f.sample(300, 300);
        }
        for (int i = 0; i < 3; ++i)
            f.sample(0);
        QCOMPARE(sync.queue().size(), 3);
        f.service.injectFault(QStringLiteral("POST"), SyncFixture::segmentsPath, fault);
        QVERIFY(f.uploadNow());
        QVERIFY(!f.uploadedBatches().isEmpty());
        QCOMPARE(f.uploadedBatches().last().size(), 3);
        QVERIFY(sync.queue().openSegment());
        QCOMPARE(sync.queue().size(), dropsClosed ? 1 : 3);
        QCOMPARE(f.storedQueue().size(), dropsClosed ? 1 : 3);
    }

    // The growing stretch goes up with its end as far as it has grown and stays queued; it
    // leaves once it is closed and the service has acknowledged it with its final end.
    void theOpenStretchGoesAgainUntilClosedAndAcknowledged()
    {
        SyncFixture f;
        ActivitySync& sync = f.startRecording();
        for (int i = 0; i < 10; ++i)
            f.sample(0);
        const QString id = sync.queue().openSegment()->clientSegmentId;
        QVERIFY(f.uploadNow());
        QCOMPARE(f.ledger().segments().value(id).second, t0.addSecs(10).toSecsSinceEpoch());
        QCOMPARE(sync.queue().size(), 1);

        for (int i = 0; i < 10; ++i)
            f.sample(0);
        QVERIFY(f.uploadNow());
        QCOMPARE(f.ledger().segments().value(id).second, t0.addSecs(20).toSecsSinceEpoch());
        QCOMPARE(sync.queue().size(), 1);

        // Sent while open; it grows and closes while the answer is on its way: the answer
        // acknowledges an end it no longer has, so it stays.
        for (int i = 0; i < 5; ++i)
            f.sample(0);
        f.service.injectFault(QStringLiteral("POST"), SyncFixture::segmentsPath, Fault::delay(300).only(1));
        const auto ended = whenDone(sync.flush(std::chrono::hours(1), false));
        QVERIFY(QTest::qWaitFor([&] { return f.uploads().size() == 3; }));
        for (int i = 0; i < 5; ++i)
            f.sample(0);
        f.sample(200);
        QVERIFY(!sync.queue().openSegment());
        QVERIFY(QTest::qWaitFor([&] { return *ended; }));
        QCOMPARE(f.ledger().segments().value(id).second, t0.addSecs(25).toSecsSinceEpoch());
        QCOMPARE(sync.queue().size(), 1);

        QVERIFY(f.uploadNow());
        QCOMPARE(f.ledger().segments().value(id).second, t0.addSecs(30).toSecsSinceEpoch());
        QVERIFY(sync.queue().isEmpty());
        QVERIFY(f.storedQueue().isEmpty());
    }

    // The wire carries whole seconds: a shorter stretch would go out with its start equal to
    // its end, and a strict service refuses the whole batch, losing every closed stretch in it.
    void stretchesShorterThanAWireSecond()
    {
        SyncFixture f(t0.addSecs(-1));
        f.service.setRefusesFlatSegments(true);
        ActivitySync& sync = f.startRecording();
        for (int i = 0; i < 11; ++i)
            f.sample(0); // A: 09:00:00 to 09:00:10
        f.sample(200); // closes A
        f.sample(0, 0.2); // B opens at 09:00:11.200
        f.sample(0, 0.5); // and grows to 09:00:11.700, the same whole second
        QCOMPARE(sync.queue().size(), 2);
        QVERIFY(sync.queue().openSegment());
        const QString a = sync.queue().entries().first().segment.clientSegmentId;
        const QString b = sync.queue().openSegment()->clientSegmentId;

        QVERIFY(f.uploadNow());
        QCOMPARE(f.uploads().size(), 1);
        QCOMPARE(f.uploads().first().status, 200);
        QCOMPARE(f.ledger().segments().value(a),
            ActivityLedger::Interval(t0.toSecsSinceEpoch(), t0.addSecs(10).toSecsSinceEpoch()));
        // The short one waits, open, until it reaches the next whole second.
        QCOMPARE(sync.queue().size(), 1);
        QVERIFY(sync.queue().openSegment());
        QCOMPARE(sync.queue().openSegment()->clientSegmentId, b);
        f.sample(0, 0.5); // 09:00:12.200
        QVERIFY(f.uploadNow());
        QCOMPARE(f.uploads().size(), 2);
        QCOMPARE(f.uploads().last().status, 200);
        QCOMPARE(f.ledger().segments().value(b),
            ActivityLedger::Interval(t0.addSecs(11).toSecsSinceEpoch(), t0.addSecs(12).toSecsSinceEpoch()));

        // One that closes short of a whole second is dropped, never sent.
        f.sample(200); // closes B
        f.sample(0, 0.1); // C opens at 09:00:13.300
        f.sample(0, 0.5); // 09:00:13.800
        f.sample(200);
        QCOMPARE(sync.queue().size(), 1);
        QCOMPARE(sync.queue().entries().first().segment.clientSegmentId, b);
        QVERIFY(f.uploadNow());
        QVERIFY(sync.queue().isEmpty());
        QVERIFY(f.storedQueue().isEmpty());
        for (const QJsonArray& batch : f.uploadedBatches()) {
            for (const QJsonValue& segment : batch)
                QVERIFY(segment["start"] != segment["end"]);
        }
        QCOMPARE(f.ledger().segmentCount(), 2);
    }

    // The upload runs every five minutes of (virtual) time, with nothing else pushing it.
    void uploadsEveryFiveMinutes()
    {
        SyncFixture f;
        f.startRecording();
        for (int i = 0; i < 3; ++i)
            f.sample(0);
        // Everything saved and sent once, so each run below writes the queue once: after its answer.
        QVERIFY(f.uploadNow());
        QCOMPARE(f.uploads().size(), 1);
        // The service's clock runs ahead so that no end counts as lying in the future.
        f.service.setNow(t0.addSecs(3600));
        for (int round = 1; round <= 2; ++round) {
            f.scheduler.advance(std::chrono::milliseconds(299'999));
            QTest::qWait(50);
            QCOMPARE(f.uploads().size(), round);
            const int writes = f.defaults.writeCount();
            f.scheduler.advance(std::chrono::milliseconds(1));
            QVERIFY(QTest::qWaitFor([&] { return f.defaults.writeCount() > writes; }));
            QCOMPARE(f.uploads().size(), round + 1);
        }
    }

    // A jump of two minutes or more without samples (the computer slept) starts a new stretch;
    // a shorter one is bridged.
    void aJumpWithoutSamples_data()
    {
        QTest::addColumn<int>("jump");
        QTest::addColumn<int>("stretches");
        QTest::newRow("119 s") << 119 << 1;
        QTest::newRow("120 s") << 120 << 2;
    }
    void aJumpWithoutSamples()
    {
        QFETCH(int, jump);
        QFETCH(int, stretches);
        SyncFixture f;
        ActivitySync& sync = f.startRecording();
        for (int i = 0; i < 5; ++i)
            f.sample(0);
        f.sample(0, jump);
        QCOMPARE(sync.queue().size(), stretches);
        QVERIFY(sync.queue().openSegment());
        QCOMPARE(sync.queue().openSegment()->end, t0.addSecs(5 + jump));
    }

    // A growing stretch is saved every 30 samples, so a crash loses at most that many seconds.
    void theGrowingStretchIsSavedEveryThirtySamples()
    {
        SyncFixture f;
        f.startRecording();
        f.sample(0); // opens at 09:00:01, saved at once
        auto storedEnd = [&] {
            const QList<PendingSegment> stored = f.storedQueue();
            return stored.size() == 1 ? stored.first().segment.end : QDateTime();
        };
        QCOMPARE(storedEnd(), t0.addSecs(1));
        for (int sample = 2; sample <= 29; ++sample)
            f.sample(0);
        QCOMPARE(storedEnd(), t0.addSecs(1));
        f.sample(0); // the 30th
        QCOMPARE(storedEnd(), t0.addSecs(30));
        for (int sample = 31; sample <= 59; ++sample)
            f.sample(0);
        QCOMPARE(storedEnd(), t0.addSecs(30));
        f.sample(0);
        QCOMPARE(storedEnd(), t0.addSecs(60));
    }

    // "rejected" removes the named stretches, also ones outside the batch just sent; the window
    // then restarts at the head of the queue instead of before it.
    void rejectedStretchesLeaveTheQueue()
    {
        SyncFixture f;
        const QList<PendingSegment> entries = closedEntries(450, t0.addSecs(-2 * 86400));
        f.storeQueue(entries);
        QJsonArray rejected;
        for (int i = 200; i < 300; ++i)
            rejected.append(
                QJsonObject {{"clientSegmentId", entries[i].segment.clientSegmentId}, {"reason", "NO"}});
        const QJsonObject answer {{"accepted", 200}, {"adjusted", 0}, {"rejected", rejected}};
        f.service.injectFault(QStringLiteral("POST"), SyncFixture::segmentsPath,
            Fault::rawAnswer(200, QJsonDocument(answer).toJson()).only(1));
        f.service.rejectSegments({entries[449].segment.clientSegmentId});

        ActivitySync& sync = f.startRecording();
        QVERIFY(QTest::qWaitFor([&] { return sync.queue().isEmpty(); }));
        QTest::qWait(20);
        QCOMPARE(sizesOf(f.uploadedBatches()), QList<qsizetype>({200, 150}));
        QCOMPARE(f.uploadedBatches()[1].first().toObject().value("clientSegmentId").toString(),
            entries[300].segment.clientSegmentId);
        QCOMPARE(f.ledger().segmentCount(), 149);
        QVERIFY(f.storedQueue().isEmpty());
    }

    // Quitting must not hang on a service that never answers: the flush's deadline aborts the
    // request in flight, and the queue stays stored for the next start.
    void flushGivesUpAtItsTimeout()
    {
        SyncFixture f;
        ActivitySync& sync = f.startRecording();
        for (int i = 0; i < 10; ++i)
            f.sample(0);
        f.sample(300); // closed
        for (int i = 0; i < 3; ++i)
            f.sample(0); // and an open one
        f.service.injectFault(QStringLiteral("POST"), SyncFixture::segmentsPath, Fault::delay(600'000));
        const auto ended = whenDone(sync.flush(std::chrono::seconds(3), false));
        QVERIFY(QTest::qWaitFor([&] { return f.uploads().size() == 1; }));
        const QList<PendingSegment> stored = f.storedQueue();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[1].segment.end, f.clock.now());

        f.scheduler.advance(std::chrono::milliseconds(2999));
        QTest::qWait(50);
        QVERIFY(!*ended);
        f.scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(QTest::qWaitFor([&] { return *ended; }, 1000));
        QCOMPARE(sync.queue().size(), 2);
        QCOMPARE(f.storedQueue(), stored);
        // The run is over: the next one may start.
        f.service.clearFaults();
        QVERIFY(f.uploadNow());
        QCOMPARE(f.uploads().size(), 2);
    }

    // Recording needs the sign-in flag and stored tokens; it starts with an upload and ends by
    // closing the open stretch.
    void recordsOnlyWhileSignedInWithTokens()
    {
        SyncFixture f;
        f.storeQueue(closedEntries(1, t0.addSecs(-3600)));
        ActivitySync& sync = f.makeSync();
        sync.start();
        f.sample(0);
        QVERIFY(!sync.isRecording());
        // The sample friends: signed in without an account.
        f.isSignedIn = true;
        f.sample(0);
        QVERIFY(!sync.isRecording());
        QCOMPARE(sync.queue().size(), 1);
        QTest::qWait(10);
        QVERIFY(f.uploads().isEmpty());

        f.isSignedIn = false;
        f.signIn();
        QVERIFY(sync.isRecording());
        QVERIFY(QTest::qWaitFor([&] { return sync.queue().isEmpty(); }));
        QCOMPARE(f.uploads().size(), 1);
        for (int i = 0; i < 3; ++i)
            f.sample(0);
        QVERIFY(sync.queue().openSegment());

        f.isSignedIn = false;
        QVERIFY(!sync.isRecording());
        QCOMPARE(sync.queue().size(), 1);
        QCOMPARE(f.storedQueue().size(), 1);
        QVERIFY(f.storedQueue().first().closed);
        f.sample(0);
        QCOMPARE(sync.queue().size(), 1);
    }

    // A later start reads the queue back with every entry closed; it writes nothing.
    void aLaterStartClosesTheStoredQueue()
    {
        SyncFixture f;
        const QList<PendingSegment> stored {
            {{"a", t0.addSecs(-600), t0.addSecs(-500)}, true},
            {{"flat", t0.addSecs(-400), t0.addSecs(-400)}, true},
            {{"b", t0.addSecs(-300), t0.addMSecs(-200'250)}, false},
        };
        f.storeQueue(stored);
        const int writes = f.defaults.writeCount();
        ActivitySync& sync = f.makeSync();
        QCOMPARE(f.defaults.writeCount(), writes);
        QCOMPARE(sync.queue().entries(),
            QList<PendingSegment>({{stored[0].segment, true}, {stored[2].segment, true}}));
    }

    void theStoredForm()
    {
        SyncFixture f(t0.addMSecs(-750));
        f.startRecording();
        f.sample(0.5); // opens at 08:59:59.750
        const QByteArray bytes = *f.defaults.bytesValue(ActivitySync::pendingSegmentsKey);
        const QJsonArray queue = QJsonDocument::fromJson(bytes).array();
        QCOMPARE(queue.size(), 1);
        const QJsonObject entry = queue[0].toObject();
        QCOMPARE(entry.keys(), QStringList({"closed", "segment"}));
        QCOMPARE(entry.value("closed"), QJsonValue(false));
        const QJsonObject segment = entry.value("segment").toObject();
        QCOMPARE(segment.keys(), QStringList({"clientSegmentId", "end", "start"}));
        const double expected = QDate(2001, 1, 1).daysTo(QDate(2026, 3, 4)) * 86400.0 + 9 * 3600 - 0.25;
        QCOMPARE(segment.value("start").toDouble(), expected);
        QCOMPARE(segment.value("end").toDouble(), expected);
        const QString id = segment.value("clientSegmentId").toString();
        QCOMPARE(id.size(), 36);
        QCOMPARE(id, id.toLower());
    }

    void anUnreadableStoredQueue_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = R"("segment":{"clientSegmentId":"a","start":100,"end":200})";
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("not a list") << QByteArray(R"({"segment":{}})");
        QTest::newRow("closed missing") << "[{" + good + "}]";
        QTest::newRow("closed of the wrong type") << "[{" + good + R"(,"closed":1}])";
        QTest::newRow("end missing") << QByteArray(
            R"([{"segment":{"clientSegmentId":"a","start":100},"closed":true}])");
        QTest::newRow("end as text") << QByteArray(
            R"([{"segment":{"clientSegmentId":"a","start":100,"end":"200"},"closed":true}])");
        QTest::newRow("one good entry, one bad") << "[{" + good
                + R"(,"closed":true},{"segment":{"clientSegmentId":7,"start":1,"end":2},"closed":true}])";
    }
    void anUnreadableStoredQueue()
    {
        QFETCH(QByteArray, bytes);
        SyncFixture f;
        f.defaults.setBytes(ActivitySync::pendingSegmentsKey, bytes);
        ActivitySync& sync = f.makeSync();
        QVERIFY(sync.queue().isEmpty());
        QCOMPARE(f.defaults.bytesValue(ActivitySync::pendingSegmentsKey), std::optional(bytes));
        sync.start();
        f.signIn();
        f.sample(0);
        QCOMPARE(f.storedQueue().size(), 1);
    }

    // Closed stretches a week old go unsent; an open one is sent whatever its age.
    void aWeekOldStretchIsDropped()
    {
        SyncFixture f;
        QList<PendingSegment> stored = closedEntries(2, t0.addSecs(-604800 - 300), "old");
        stored.append(closedEntries(1, t0.addSecs(-604800 + 100), "recent"));
        f.storeQueue(stored);
        ActivitySync& sync = f.startRecording();
        QVERIFY(QTest::qWaitFor([&] { return sync.queue().isEmpty(); }));
        QCOMPARE(f.uploadedBatches().size(), 1);
        QCOMPARE(f.uploadedBatches()[0].size(), 1);
        QCOMPARE(f.uploadedBatches()[0][0].toObject().value("clientSegmentId").toString(),
            QStringLiteral("recent-000"));

        for (int i = 0; i < 3; ++i)
            f.sample(0);
        // Eight days on, no sample since: still open, and sent.
        f.setNow(f.clock.now().addSecs(8 * 86400));
        QVERIFY(f.uploadNow());
        QCOMPARE(f.uploadedBatches().size(), 2);
        QCOMPARE(f.uploadedBatches()[1].size(), 1);
        QVERIFY(sync.queue().openSegment());
    }

    // Stretches kept from a sign-out the user did not ask for wait for their own account: once
    // the service names the signed-in account, its stretches (younger than a week) go up before
    // the queue; another account's stay kept, in the stored form too.
    void keptStretchesWaitForTheirAccount()
    {
        SyncFixture f;
        KeptSegments kept;
        kept.keep(f.user.userId, closedEntries(1, t0.addSecs(-604800 - 300), "old"));
        kept.keep(f.user.userId, closedEntries(2, t0.addSecs(-3600), "mine"));
        kept.keep(f.user.userId + 1000, closedEntries(1, t0.addSecs(-3600), "theirs"));
        f.defaults.setBytes(ActivitySync::keptSegmentsKey, kept.toJson());
        f.storeQueue(closedEntries(1, t0.addSecs(-600), "queued"));

        ActivitySync& sync = f.makeSync();
        // Read back, the week-old one already gone.
        QCOMPARE(sync.keptSegments().size(), 3);
        // The log counts them in words that fit the count.
        QTest::ignoreMessage(QtInfoMsg, "1 kept stretch of another account stays kept for it");
        QTest::ignoreMessage(QtInfoMsg, "2 kept stretches go up with their account's new sign-in");
        f.startRecording();
        QVERIFY(QTest::qWaitFor([&] { return sync.accountID() == f.user.userId; }));
        QVERIFY(QTest::qWaitFor([&] { return f.ledger().segmentCount() == 3 && sync.queue().isEmpty(); }));
        QVERIFY(f.ledger().contains(QStringLiteral("mine-000"))
            && f.ledger().contains(QStringLiteral("mine-001")));
        QVERIFY(f.ledger().contains(QStringLiteral("queued-000")));
        QCOMPARE(sync.keptSegments().accounts(), QList<qint64>({f.user.userId + 1000}));
        const auto stored = KeptSegments::fromJson(*f.defaults.bytesValue(ActivitySync::keptSegmentsKey));
        QVERIFY(stored);
        QCOMPARE(stored->accounts(), QList<qint64>({f.user.userId + 1000}));
        QCOMPARE(
            f.defaults.integerValue(ActivitySync::pendingSegmentsAccountKey), std::optional(f.user.userId));
        for (const QJsonArray& batch : f.uploadedBatches()) {
            for (const QJsonValue& segment : batch)
                QVERIFY(!segment.toObject().value("clientSegmentId").toString().startsWith("theirs"));
        }
    }

    // A queue whose account is known but whose tokens are gone at start (lost between the
    // refusal and setting the queue aside) waits for that account too.
    void aQueueWithoutItsTokensWaitsForItsAccount_data()
    {
        QTest::addColumn<bool>("sameAccount");
        QTest::newRow("its account signs in") << true;
        QTest::newRow("another account signs in") << false;
    }
    void aQueueWithoutItsTokensWaitsForItsAccount()
    {
        QFETCH(bool, sameAccount);
        SyncFixture f;
        f.storeQueue(closedEntries(2, t0.addSecs(-3600), "left"));
        const qint64 owner = sameAccount ? f.user.userId : f.user.userId + 1000;
        f.defaults.setInteger(ActivitySync::pendingSegmentsAccountKey, owner);
        ActivitySync& sync = f.makeSync();
        sync.start();
        QVERIFY(sync.queue().isEmpty());
        QCOMPARE(sync.keptSegments().accounts(), QList<qint64>({owner}));
        QVERIFY(!f.defaults.contains(ActivitySync::pendingSegmentsAccountKey));

        f.signIn();
        QVERIFY(QTest::qWaitFor([&] { return sync.accountID() == f.user.userId; }));
        QTest::qWait(50);
        QVERIFY(f.uploadNow());
        QCOMPARE(f.ledger().segmentCount(), sameAccount ? 2 : 0);
        QCOMPARE(sync.keptSegments().isEmpty(), sameAccount);
    }

    // Opening the popover uploads, merges the month's day records and reads the week's days
    // together, in that order, while recording.
    void thePopoverOpening()
    {
        SyncFixture f;
        ActivityLedger& ledger = f.service.state().user(f.user.userId)->activity;
        ledger.put("w1", at(2, QTime(10, 0)).toSecsSinceEpoch(), at(2, QTime(11, 0)).toSecsSinceEpoch());
        ledger.put("w2", at(4, QTime(8, 0)).toSecsSinceEpoch(), at(4, QTime(8, 30)).toSecsSinceEpoch());
        f.service.injectFault(QStringLiteral("GET"), QStringLiteral("/api/v1/me/weeks/current"),
            Fault::rawAnswer(200, R"({"weekStart":"2026-03-02","seconds":99999,"togetherDays":3})"));
        int togetherDays = 0;
        ActivitySync& sync = f.makeSync();
        connect(&sync, &ActivitySync::togetherDaysLoaded, [&](int days) { togetherDays = days; });

        // Not recording: nothing.
        sync.start();
        NotificationCenter::shared().post(notifications::popoverDidOpen);
        QTest::qWait(20);
        QVERIFY(f.service.requests().isEmpty());
        NotificationCenter::shared().post(notifications::popoverDidClose);

        f.signIn();
        // The sign-in's own first upload, and the service naming the account.
        QVERIFY(QTest::qWaitFor([&] { return sync.accountID().has_value(); }));
        for (int i = 0; i < 5; ++i)
            f.sample(0);
        f.service.clearRequests();
        NotificationCenter::shared().post(notifications::popoverDidOpen);
        QVERIFY(QTest::qWaitFor([&] { return togetherDays == 3; }));
        QStringList order;
        for (const LoggedRequest& request : f.service.requests())
            order << request.method + ' ' + request.path;
        QCOMPARE(order,
            QStringList(
                {"POST /api/v1/activity/segments", "GET /api/v1/me/days", "GET /api/v1/me/weeks/current"}));
        const QUrlQuery range
            = f.service.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/me/days"))[0].query;
        QCOMPARE(range.queryItemValue("from"), QStringLiteral("2026-02-02"));
        QCOMPARE(range.queryItemValue("to"), QStringLiteral("2026-03-04"));

        QCOMPARE(f.state.day.record(at(2, QTime(12, 0))),
            (DayRecord {3600, (quint64(1) << 20) | (quint64(1) << 21)}));
        // Half an hour from another computer, and the four seconds just uploaded.
        QCOMPARE(f.state.day.todaySeconds(), 1804);
        QCOMPARE(sync.loadedDays(), QSet<LocalDate>({LocalDate(2026, 3, 2), LocalDate(2026, 3, 4)}));
    }

    // Signing in from the open panel (its sign-in page) loads the days and the week at once, as
    // its opening would have; signing in with the panel closed waits for the next opening.
    void signingInWhileThePopoverIsOpen_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("open") << true;
        QTest::newRow("closed") << false;
    }
    void signingInWhileThePopoverIsOpen()
    {
        QFETCH(bool, open);
        SyncFixture f;
        ActivitySync& sync = f.makeSync();
        sync.start();
        NotificationCenter::shared().post(notifications::popoverDidOpen);
        if (!open)
            NotificationCenter::shared().post(notifications::popoverDidClose);
        f.signIn();
        QVERIFY(QTest::qWaitFor([&] { return sync.accountID().has_value(); }));
        QTest::qWait(50);
        const auto count = [&](const char* path) {
            return f.service.requestCount(QStringLiteral("GET"), QString::fromLatin1(path));
        };
        QCOMPARE(count("/api/v1/me/days"), open ? 1 : 0);
        QCOMPARE(count("/api/v1/me/weeks/current"), open ? 1 : 0);
    }

    void loadingTheDaysOfADay_data()
    {
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<QDateTime>("worked");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("a day after today") << at(9, QTime(8, 0)) << at(3, QTime(8, 0)) << "2026-02-02"
                                           << "2026-03-04";
        QTest::newRow("forty days ago") << t0.addDays(-40) << t0.addDays(-45) << "2025-12-24"
                                        << "2026-01-23";
    }
    void loadingTheDaysOfADay()
    {
        QFETCH(QDateTime, day);
        QFETCH(QDateTime, worked);
        QFETCH(QString, from);
        QFETCH(QString, to);
        SyncFixture f;
        f.service.state()
            .user(f.user.userId)
            ->activity.put("w", worked.toSecsSinceEpoch(), worked.addSecs(60).toSecsSinceEpoch());
        ActivitySync& sync = f.startRecording();
        const QString days = QStringLiteral("/api/v1/me/days");
        QVERIFY(finish(sync.loadDaysIfNeeded(day)));
        QCOMPARE(f.service.requestCount(QStringLiteral("GET"), days), 1);
        const QUrlQuery range = f.service.requests(QStringLiteral("GET"), days)[0].query;
        QCOMPARE(range.queryItemValue("from"), from);
        QCOMPARE(range.queryItemValue("to"), to);
        // Only the days the answer holds count as loaded.
        QCOMPARE(sync.loadedDays(), QSet<LocalDate>({LocalDate::fromInstant(worked, QTimeZone(0))}));
        QCOMPARE(f.state.day.record(worked).seconds, 60);

        // A loaded day is not asked for again; while not recording nothing is.
        QVERIFY(finish(sync.loadDaysIfNeeded(worked)));
        f.isSignedIn = false;
        QVERIFY(finish(sync.loadDaysIfNeeded(t0)));
        QCOMPARE(f.service.requestCount(QStringLiteral("GET"), days), 1);
    }
};

KERPLIN_TEST(ActivitySyncTest)
#include "ActivitySyncTest.moc"
