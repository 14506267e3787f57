#include "FriendStoreFixture.h"
#include "RecordingFriendPetDirector.h"
#include "TestMain.h"
#include "core/AppState.h"
#include "friends/RealtimeClient.h"
#include "friends/ServerSquishInbox.h"
#include "friends/SquishText.h"
#include "platform/SleepWatcher.h"

#include <QJsonArray>

using namespace kerplin;
using namespace kerplin::test;
using testservice::Fault;

namespace {

const QString ackRoute = QStringLiteral("/api/v1/squishes/ack");
const QString pendingRoute = QStringLiteral("/api/v1/squishes/pending");

struct Announcement
{
    qint64 friendID;
    QString name;
    qint64 count;
    bool operator==(const Announcement&) const = default;
};

// An inbox over a friends store against the local test service, in virtual time; what it
// announces is recorded. A realtime client joins when a test makes one.
struct InboxFixture : FriendStoreFixture
{
    AppState state {defaults, clock, calendar};
    QList<Announcement> announced;
    std::unique_ptr<ServerSquishInbox> inbox;
    SleepWatcher sleepWatcher;
    std::unique_ptr<RecordingFriendPetDirector> director;
    std::unique_ptr<RealtimeClient> realtime;

    ServerSquishInbox& makeInbox()
    {
        makeStore();
        inbox = std::make_unique<ServerSquishInbox>(
            ServerSquishInbox::Services {api, tokenStore, isSignedIn, state, *store,
                [this](qint64 id, const QString& name, qint64 count, const QDateTime&) {
                    announced.append({id, name, count});
                },
                scheduler, clock, [this] { return realtime && realtime->isConnected(); }});
        return *inbox;
    }
    RealtimeClient& makeRealtime()
    {
        director = std::make_unique<RecordingFriendPetDirector>(state);
        realtime = std::make_unique<RealtimeClient>(RealtimeClient::Services {
            api, tokenStore, isSignedIn, sleepWatcher, scheduler, clock, *store, *inbox, *director});
        return *realtime;
    }
    // The ids of each acknowledgement the service received, in order.
    QList<QList<qint64>> acknowledgements() const
    {
        QList<QList<qint64>> all;
        for (const auto& request : service.requests(QStringLiteral("POST"), ackRoute)) {
            QList<qint64> ids;
            for (const QJsonValue& id : request.json().value(QStringLiteral("squishIds")).toArray())
                ids.append(id.toInteger());
            all.append(ids);
        }
        return all;
    }
    static QList<qint64> sizes(const QList<QList<qint64>>& lists)
    {
        QList<qint64> out;
        for (const auto& l : lists)
            out.append(l.size());
        return out;
    }
    bool deliver(QList<SquishBatch> batches) { return finish(inbox->deliver(std::move(batches))); }
};

} // namespace

// The inbox against the service: each squish delivered once, the pet told once per delivery,
// every id acknowledged.
class SquishInboxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void acknowledgesInChunksAndKeepsWhatFailed()
    {
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        f.signIn();
        const qint64 mina = f.addFriend(QStringLiteral("Mina"));
        f.makeInbox().start();
        QVERIFY(f.settle());
        QCOMPARE(f.count(QStringLiteral("GET"), pendingRoute), 1);

        QList<qint64> ids;
        for (qint64 i = 0; i < 1201; ++i)
            ids.append(9000 + i);
        // The second request of the three fails.
        int acks = 0;
        QObject::connect(&f.service, &testservice::TestService::requestAnswered,
            [&](const testservice::LoggedRequest& request) {
                if (request.path == ackRoute && ++acks == 1)
                    f.service.injectFault(QStringLiteral("POST"), ackRoute,
                        Fault::error(400, QStringLiteral("INVALID_INPUT")).only(1));
            });
        QVERIFY(f.deliver({{mina, ids}}));
        QCOMPARE(f.sizes(f.acknowledgements()), QList<qint64>({500, 500}));
        QCOMPARE(f.state.receivedSquishPulse(), 1);
        QCOMPARE(f.announced, QList<Announcement>({{mina, QStringLiteral("Mina"), 1201}}));

        // Nothing new: no wobble, no announcement, but the 701 left go now.
        QVERIFY(f.deliver({{mina, ids.mid(0, 3)}}));
        QCOMPARE(f.state.receivedSquishPulse(), 1);
        QCOMPARE(f.announced.size(), 1);
        const auto sent = f.acknowledgements();
        QCOMPARE(f.sizes(sent), QList<qint64>({500, 500, 500, 201}));
        QSet<qint64> acknowledged(sent[0].cbegin(), sent[0].cend());
        for (const auto& chunk : sent.mid(2))
            acknowledged.unite(QSet<qint64>(chunk.cbegin(), chunk.cend()));
        QCOMPARE(acknowledged, QSet<qint64>(ids.cbegin(), ids.cend()));

        // All acknowledged: nothing to send.
        QVERIFY(f.deliver({{mina, ids.mid(0, 1)}}));
        QCOMPARE(f.acknowledgements().size(), 4);
    }

    void aMissingSenderReloadsTheListOnce()
    {
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        f.signIn();
        f.makeInbox().start();
        QVERIFY(f.settle());
        // Friends since the list was loaded.
        const qint64 haneul = f.addFriend(QStringLiteral("하늘"));
        const int loads = f.listLoads();
        QVERIFY(f.deliver({{haneul, {1, 2}}, {123456, {3}}, {haneul, {2}}}));
        QCOMPARE(f.listLoads(), loads + 1);
        QCOMPARE(f.announced,
            QList<Announcement>(
                {{haneul, QStringLiteral("하늘"), 2}, {123456, SquishText::unknownSender, 1}}));
        QCOMPARE(f.state.receivedSquishPulse(), 1);

        // Known now: no reload.
        QVERIFY(f.deliver({{haneul, {4}}}));
        QCOMPARE(f.listLoads(), loads + 1);
        QCOMPARE(f.state.receivedSquishPulse(), 2);
    }

    // The same squish polled, pushed with the socket's opening and pushed on its own is one
    // delivery; acknowledgements that fail are retried by each.
    void aSquishPushedAndPolledIsDeliveredOnce()
    {
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        f.signIn();
        const qint64 mina = f.addFriend(QStringLiteral("Mina"));
        QCOMPARE(f.service.sendSquish(mina, f.me).result, testservice::ServiceState::SquishResult::Sent);
        const qint64 squish = f.service.state().squishes().pending(f.me).first().ids.first();
        f.service.injectFault(
            QStringLiteral("POST"), ackRoute, Fault::error(400, QStringLiteral("INVALID_INPUT")));
        f.makeInbox().start();
        f.makeRealtime().start();
        QVERIFY(QTest::qWaitFor([&] { return f.realtime->isConnected(); }, 5000));
        // The poll and the socket's "squish.pending" both brought it.
        QVERIFY(QTest::qWaitFor([&] { return f.acknowledgements().size() == 2; }, 5000));
        QCOMPARE(f.count(QStringLiteral("GET"), pendingRoute), 1);
        QJsonObject received {{QStringLiteral("squishId"), squish}, {QStringLiteral("fromFriendId"), mina},
            {QStringLiteral("sentAt"), QStringLiteral("2026-03-04T12:00:00Z")}};
        QCOMPARE(f.service.pushFrame(f.me, QStringLiteral("squish.received"), received), 1);
        QVERIFY(QTest::qWaitFor([&] { return f.acknowledgements().size() == 3; }, 5000));
        QCOMPARE(f.state.receivedSquishPulse(), 1);
        QCOMPARE(f.announced, QList<Announcement>({{mina, QStringLiteral("Mina"), 1}}));

        // While the socket is open the ticks don't poll.
        f.scheduler.advance(ServerSquishInbox::checkInterval);
        QVERIFY(f.settle());
        QCOMPARE(f.count(QStringLiteral("GET"), pendingRoute), 1);

        // A new session announces what is still pending again.
        f.service.clearFaults();
        f.isSignedIn = false;
        QVERIFY(f.settle());
        f.isSignedIn = true;
        QVERIFY(QTest::qWaitFor([&] { return f.state.receivedSquishPulse() == 2; }, 5000));
        QVERIFY(f.settle());
        QCOMPARE(f.announced.size(), 2);
        QVERIFY(f.service.state().squishes().pending(f.me).isEmpty());
    }

    void signedInWithoutTokensItStaysQuiet()
    {
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        f.isSignedIn = true;
        f.makeInbox().start();
        f.scheduler.advance(ServerSquishInbox::checkInterval * 3);
        QVERIFY(f.settle());
        QVERIFY(!f.inbox->isActive());
        QCOMPARE(f.count(QStringLiteral("GET"), pendingRoute), 0);
    }

    void ticksPollWhileTheSocketIsDown()
    {
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        f.signIn();
        const qint64 mina = f.addFriend(QStringLiteral("Mina"));
        f.makeInbox().start();
        QVERIFY(f.settle());
        QCOMPARE(f.service.sendSquish(mina, f.me).result, testservice::ServiceState::SquishResult::Sent);
        f.scheduler.advance(ServerSquishInbox::checkInterval);
        QVERIFY(QTest::qWaitFor([&] { return f.state.receivedSquishPulse() == 1; }, 5000));
        QVERIFY(f.settle());
        QCOMPARE(f.count(QStringLiteral("GET"), pendingRoute), 2);
        QVERIFY(f.service.state().squishes().pending(f.me).isEmpty());
    }

    // The notifier asks for its permission once a load finds a friend.
    void aLoadThatFindsFriendsReportsThem()
    {
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        int found = 0;
        FriendStore store(
            {f.defaults, f.isSignedIn, f.api, f.scheduler, f.clock, f.calendar, {}, [&found] { ++found; }});
        f.signIn();
        QVERIFY(finish(store.reload()));
        QCOMPARE(found, 0);
        f.addFriend(QStringLiteral("하늘"));
        QVERIFY(finish(store.reload()));
        QCOMPARE(found, 1);
    }
};

KERPLIN_TEST(SquishInboxTest)
#include "SquishInboxTest.moc"
