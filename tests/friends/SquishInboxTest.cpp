/*
 * Runs the server squish inbox against the local test service, all in virtual time. InboxFixture
 * builds a friends store, then the inbox over that store, and, when a test asks, a realtime client
 * that feeds the same inbox. Deliveries arrive by three routes: polls of the pending route, frames
 * pushed over the socket, or direct deliver calls. Each squishesReceived announcement is recorded,
 * and the app state's received-squish pulse counts deliveries. Acknowledgement bodies are read
 * back from the service's request log. AnnouncingInboxFixture also passes announcements through
 * the notifier to a recording notification server, so the tests can compare the texts shown.
 */
#include "FakeBusService.h"
#include "FriendStoreFixture.h"
#include "RecordingFriendPetDirector.h"
#include "RecordingNotificationServer.h"
#include "TestMain.h"
#include "core/AppState.h"
#include "friends/RealtimeClient.h"
#include "friends/ServerSquishInbox.h"
#include "friends/SquishNotifier.h"
#include "friends/SquishText.h"
#include "platform/DesktopNotifications.h"
#include "platform/NotificationService.h"
#include "platform/SleepWatcher.h"

#include <QJsonArray>

using namespace kerplin;
using namespace kerplin::test;
using testservice::Fault;

namespace {

// Used both to read the acknowledgement bodies from the log and to inject faults into
// acknowledgements.
const QString ackRoute = QStringLiteral("/api/v1/squishes/ack");
// Counting GETs on this route shows how many times the inbox polled.
const QString pendingRoute = QStringLiteral("/api/v1/squishes/pending");

// What one squishesReceived emission reported, minus its time. The defaulted == lets whole lists
// be compared.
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
    // The same AppState is given to the inbox and the pet director. Tests read receivedSquishPulse
    // from it.
    AppState state {defaults, clock, calendar};
    // Every announcement, in the order emitted, as the inbox emitted it.
    QList<Announcement> announced;
    // Also told of each announcement, when set.
    std::function<void(qint64 friendID, const QString& name, qint64 count, const QDateTime& now)>
        alsoAnnounce;
    // Handed to the inbox only inside makeInbox, so tests must set it before that call; the bound
    // test sets 500.
    qsizetype mostUnacknowledged = SquishLedger::defaultMostUnacknowledged;
    // Each delivery on the scheduler's next turn, unless a test gathers them.
    std::chrono::milliseconds deliveryWindow {0};
    // Owned here; resetting it destroys the inbox, which is how one test stands in for quitting
    // the app.
    std::unique_ptr<ServerSquishInbox> inbox;
    SleepWatcher sleepWatcher;
    std::unique_ptr<RecordingFriendPetDirector> director;
    std::unique_ptr<RealtimeClient> realtime;

    // The inbox holds *store, so the store is built first. The connected check is a lambda run
    // each time it is needed, so a realtime client made later still counts.
    ServerSquishInbox& makeInbox()
    {
        makeStore();
        inbox = std::make_unique<ServerSquishInbox>(
            ServerSquishInbox::Services {api, tokenStore, isSignedIn, state, *store, scheduler, clock,
                [this] { return realtime && realtime->isConnected(); }, mostUnacknowledged, deliveryWindow});
        // The recorder is appended to before alsoAnnounce runs. At that point the announced list
        // already holds this announcement.
        QObject::connect(inbox.get(), &ServerSquishInbox::squishesReceived,
            [this](qint64 id, const QString& name, qint64 count, const QDateTime& now) {
                announced.append({id, name, count});
                if (alsoAnnounce)
                    alsoAnnounce(id, name, count, now);
            });
        return *inbox;
    }
    // Must come after makeInbox, because the client is handed *store and *inbox.
    RealtimeClient& makeRealtime()
    {
        director = std::make_unique<RecordingFriendPetDirector>(state);
        realtime = std::make_unique<RealtimeClient>(RealtimeClient::Services {
            api, tokenStore, isSignedIn, sleepWatcher, scheduler, clock, *store, *inbox});
        QObject::connect(realtime.get(), &RealtimeClient::friendStartedWork,
            [this](const QString& friendID) { director->friendStartedWork(friendID); });
        return *realtime;
    }
    // The ids of each acknowledgement the service received, in order.
    QList<QList<qint64>> acknowledgements() const
    {
        QList<QList<qint64>> all;
        // Reads each POST to the ack route in the order logged, and pulls the squishIds array out
        // of its JSON body.
        for (const auto& request : service.requests(QStringLiteral("POST"), ackRoute)) {
            QList<qint64> ids;
            for (const QJsonValue& id : request.json().value(QStringLiteral("squishIds")).toArray())
                ids.append(id.toInteger());
            all.append(ids);
        }
        return all;
    }
    // Reduces acknowledgements to their sizes, e.g. {500, 500, 201}, so chunking can be compared
    // in one line.
    static QList<qint64> sizes(const QList<QList<qint64>>& lists)
    {
        QList<qint64> out;
        for (const auto& l : lists)
            out.append(l.size());
        return out;
    }
    // Waits for `done`, the scheduler's due work (the next delivery) run at each turn.
    bool waitRunningDue(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        // Runs due scheduler work on every poll without moving virtual time. That lets a delivery
        // queued for the next turn run while the wait goes on.
        return QTest::qWaitFor(
            [&] {
                scheduler.runDue();
                return done();
            },
            timeoutMs);
    }
    bool deliver(QList<SquishBatch> batches)
    {
        // whenDone yields a flag that is set once the delivery task finishes.
        const auto done = whenDone(inbox->deliver(std::move(batches)));
        return waitRunningDue([&] { return *done; });
    }
    // As the store's settle(), and until no delivery waits for its turn.
    bool settle()
    {
        // Gives up after 100 rounds if due work keeps appearing. It also returns false as soon as
        // the store's own settle fails.
        for (int round = 0; round < 100; ++round) {
            if (!FriendStoreFixture::settle())
                return false;
            // Zero jobs run means no delivery is waiting for its turn.
            if (scheduler.runDue() == 0)
                return true;
        }
        return false;
    }
    // Totals the squishes announced rather than the number of announcements.
    qint64 announcedCount() const
    {
        qint64 sum = 0;
        for (const Announcement& a : announced)
            sum += a.count;
        return sum;
    }
};

// The inbox announcing through the notifier to a recording notification service on the test's
// private session bus.
struct AnnouncingInboxFixture : InboxFixture
{
    RecordingNotificationServer server;
    FakeBusService bus;
    DesktopNotifications notifications {
        QDBusConnection::sessionBus(), scheduler, QStringLiteral("Kerplin"), QStringLiteral("kerplin")};
    SquishNotifier notifier {{state, defaults, notifications, [] { return true; }}};
    // Tests check this flag, because without the published service no notification can be
    // recorded.
    const bool published
        = bus.publish(NotificationService::busName, DesktopNotifications::objectPath, &server);

    AnnouncingInboxFixture()
    {
        // Each announcement the fixture records is also passed to the notifier, so it reaches the
        // recording server.
        alsoAnnounce = [this](qint64 id, const QString& name, qint64 count, const QDateTime& now) {
            notifier.notify(id, name, count, now);
        };
    }
    // Sorted, so the order in which notifications arrive does not matter.
    QStringList shown() const
    {
        QStringList texts;
        for (const auto& call : server.calls)
            texts.append(call.summary);
        texts.sort();
        return texts;
    }
};

// The data column holds this as an int; the test casts it back when comparing.
enum class ListFault {
    none,
    hangs,
    fails,
};

// A single pending item: one squish id from one sender, count 1, matching the items of a
// "squish.pending" frame.
QJsonObject pendingItem(qint64 from, qint64 squish)
{
    return {{QStringLiteral("fromFriendId"), from}, {QStringLiteral("count"), 1},
        {QStringLiteral("lastSentAt"), QStringLiteral("2026-03-04T12:00:00Z")},
        {QStringLiteral("squishIds"), QJsonArray {squish}}};
}

} // namespace

// The inbox against the service: each squish delivered once, the pet told once per delivery,
// every id acknowledged.
class SquishInboxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With 1201 ids and one failure, the first delivery sends chunks of 500 and 500, and the
    // second chunk fails. The remaining 701 are sent after the retry pause as 500 and 201.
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
        // Counts answered acknowledgements. Once the first is answered, it injects a one-shot 400
        // so that exactly the next one fails.
        QObject::connect(&f.service, &testservice::TestService::requestAnswered,
            [&](const testservice::LoggedRequest& request) {
                if (request.path == ackRoute && ++acks == 1)
                    f.service.injectFault(QStringLiteral("POST"), ackRoute,
                        Fault::error(400, QStringLiteral("INVALID_INPUT")).only(1));
            });
        QVERIFY(f.deliver({{mina, ids}}));
        // Nothing more is sent after the failed second chunk, so the third chunk of 201 waits too.
        QCOMPARE(f.sizes(f.acknowledgements()), QList<qint64>({500, 500}));
        QCOMPARE(f.state.receivedSquishPulse(), 1);
        // All 1201 squishes come out as one announcement and one wobble.
        QCOMPARE(f.announced, QList<Announcement>({{mina, QStringLiteral("Mina"), 1201}}));

        // Nothing new: no wobble, no announcement; the 701 left wait for the pause after the
        // failure, not for the next delivery.
        QVERIFY(f.deliver({{mina, ids.mid(0, 3)}}));
        QCOMPARE(f.state.receivedSquishPulse(), 1);
        QCOMPARE(f.announced.size(), 1);
        QCOMPARE(f.acknowledgements().size(), 2);
        f.scheduler.advance(ServerSquishInbox::firstAcknowledgementRetry);
        QVERIFY(f.settle());
        const auto sent = f.acknowledgements();
        QCOMPARE(f.sizes(sent), QList<qint64>({500, 500, 500, 201}));
        // Chunk 1 failed, so the acknowledged set is built from chunks 0, 2 and 3. Together they
        // must cover every id exactly.
        QSet<qint64> acknowledged(sent[0].cbegin(), sent[0].cend());
        for (const auto& chunk : sent.mid(2))
            acknowledged.unite(QSet<qint64>(chunk.cbegin(), chunk.cend()));
        QCOMPARE(acknowledged, QSet<qint64>(ids.cbegin(), ids.cend()));

        // All acknowledged: nothing to send.
        QVERIFY(f.deliver({{mina, ids.mid(0, 1)}}));
        QCOMPARE(f.acknowledgements().size(), 4);
    }

    // A burst pushed over the socket is answered by a handful of acknowledgements carrying each
    // id once, with one friends-list reload at a time for senders the list lacks; every squish
    // from a friend is announced.
    void aBurstIsAcknowledgedInAFewRequests_data()
    {
        QTest::addColumn<bool>("fromStrangers");
        QTest::addColumn<int>("count");
        QTest::newRow("from a friend") << false << 5000;
        QTest::newRow("from strangers") << true << 3000;
    }
    void aBurstIsAcknowledgedInAFewRequests()
    {
        QFETCH(bool, fromStrangers);
        QFETCH(int, count);
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        f.signIn();
        const qint64 mina = f.addFriend(QStringLiteral("Mina"));
        // With no cooldown, the service accepts thousands of squishes from one friend in a row.
        f.service.setSquishCooldown(0);
        // The default delivery window gathers the burst into a few deliveries instead of one per
        // frame.
        f.deliveryWindow = ServerSquishInbox::defaultDeliveryWindow;
        f.makeInbox().start();
        f.makeRealtime().start();
        QVERIFY(QTest::qWaitFor([&] { return f.realtime->isConnected(); }, 5000));
        QVERIFY(f.settle());
        const int loads = f.listLoads();
        // Counted as they are answered: the log's copies are slow to read under a storm.
        int requests = 0;
        QList<qint64> acknowledged;
        QObject::connect(&f.service, &testservice::TestService::requestAnswered,
            [&](const testservice::LoggedRequest& request) {
                if (request.path != ackRoute)
                    return;
                ++requests;
                for (const QJsonValue& id : request.json().value(QStringLiteral("squishIds")).toArray())
                    acknowledged.append(id.toInteger());
            });

        // Stranger ids and squish ids come from separate high ranges, so the expected id set is
        // exact.
        constexpr qint64 firstStranger = qint64(1) << 40;
        constexpr qint64 firstStrangersSquish = qint64(1) << 41;
        QSet<qint64> expected;
        for (int i = 0; i < count; ++i) {
            if (fromStrangers) {
                const QJsonObject data {{QStringLiteral("squishId"), firstStrangersSquish + i},
                    {QStringLiteral("fromFriendId"), firstStranger + i},
                    {QStringLiteral("sentAt"), QStringLiteral("2026-03-04T12:00:00Z")}};
                QCOMPARE(f.service.pushFrame(f.me, QStringLiteral("squish.received"), data), 1);
                expected.insert(firstStrangersSquish + i);
            } else {
                QCOMPARE(
                    f.service.sendSquish(mina, f.me).result, testservice::ServiceState::SquishResult::Sent);
            }
        }
        if (!fromStrangers) {
            // The service assigns squish ids to real squishes, so the expected set is read from
            // its pending list.
            for (const auto& item : f.service.state().squishes().pending(f.me))
                expected.unite(QSet<qint64>(item.ids.cbegin(), item.ids.cend()));
        }
        QCOMPARE(expected.size(), count);

        // Virtual time keeps pace with the turns of the event loop.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Moves virtual time 10 ms on each turn of the event loop, so delivery windows
                // close while frames arrive.
                f.scheduler.advance(std::chrono::milliseconds(10));
                return acknowledged.size() >= count;
            },
            30000));
        f.scheduler.advance(ServerSquishInbox::defaultDeliveryWindow);
        QVERIFY(f.settle());
        // Allows at most five requests beyond the least number the chunk size permits.
        QVERIFY2(requests <= count / ServerSquishInbox::idsPerAcknowledgement + 5,
            qPrintable(QStringLiteral("%1 acknowledgements").arg(requests)));
        QCOMPARE(acknowledged.size(), count);
        QCOMPARE(QSet<qint64>(acknowledged.cbegin(), acknowledged.cend()), expected);
        if (!fromStrangers)
            QVERIFY(f.service.state().squishes().pending(f.me).isEmpty());
        // One wobble per delivery, and a burst is one delivery or a few.
        QVERIFY(f.state.receivedSquishPulse() >= 1);
        QVERIFY2(
            f.state.receivedSquishPulse() <= 5, qPrintable(QString::number(f.state.receivedSquishPulse())));
        if (fromStrangers) {
            // The strangers trigger list reloads, but only one at a time: at least one and at most
            // four over the whole burst.
            QVERIFY2(f.listLoads() > loads && f.listLoads() <= loads + 4,
                qPrintable(QStringLiteral("%1 reloads").arg(f.listLoads() - loads)));
            // A few per delivery: the strangers all read the same.
            QVERIFY(!f.announced.isEmpty());
            // Announcements for unknown senders are capped per delivery.
            QVERIFY(f.announced.size()
                <= f.state.receivedSquishPulse() * ServerSquishInbox::mostMissingSendersAnnounced);
            for (const Announcement& a : f.announced)
                QCOMPARE(a.name, SquishText::unknownSender);
        } else {
            QCOMPARE(f.announcedCount(), count);
            QCOMPARE(f.listLoads(), loads);
            for (const Announcement& a : f.announced)
                QCOMPARE(a.friendID, mina);
        }
    }

    // However many friends squish at once, each is announced; of the senders the list lacks
    // even after its reload, a few. Every id is acknowledged.
    void everyFriendInADeliveryIsAnnounced_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<int>("strangers");
        QTest::newRow("found by the first poll") << false << 0;
        QTest::newRow("pushed") << true << 0;
        QTest::newRow("pushed after a flood of strangers") << true << 3000;
    }
    void everyFriendInADeliveryIsAnnounced()
    {
        QFETCH(bool, pushed);
        QFETCH(int, strangers);
        AnnouncingInboxFixture f;
        QVERIFY(f.serviceStarted);
        QVERIFY(f.published);
        f.signIn();
        const QStringList names {QStringLiteral("하늘"), QStringLiteral("모모"), QStringLiteral("Mina"),
            QStringLiteral("별"), QStringLiteral("구름"), QStringLiteral("달"), QStringLiteral("해")};
        QList<qint64> friends;
        QStringList expected;
        for (const QString& name : names) {
            friends.append(f.addFriend(name));
            expected.append(SquishText::body(name, 1));
        }
        // The same cap limits the unknown-sender texts expected: zero with no strangers, and
        // mostMissingSendersAnnounced with 3000.
        for (int i = 0; i < std::min(strangers, ServerSquishInbox::mostMissingSendersAnnounced); ++i)
            expected.append(SquishText::body(SquishText::unknownSender, 1));
        expected.sort();

        QSet<qint64> ids;
        if (pushed) {
            f.makeInbox().start();
            f.makeRealtime().start();
            QVERIFY(QTest::qWaitFor([&] { return f.realtime->isConnected(); }, 5000));
            QVERIFY(f.settle());
            // One event, so one delivery; the friends come last.
            QJsonArray items;
            for (int i = 0; i < strangers; ++i) {
                // Strangers come first in the frame, so the friends sit behind the whole flood in
                // the same delivery.
                items.append(pendingItem((qint64(1) << 40) + i, (qint64(1) << 41) + i));
                ids.insert((qint64(1) << 41) + i);
            }
            for (qsizetype i = 0; i < friends.size(); ++i) {
                items.append(pendingItem(friends[i], 7000 + i));
                ids.insert(7000 + i);
            }
            QCOMPARE(f.service.pushFrame(f.me, QStringLiteral("squish.pending"),
                         QJsonObject {{QStringLiteral("items"), items}}),
                1);
        } else {
            // In the poll case, squishes are sent before the inbox starts, so its first poll finds
            // all seven.
            for (const qint64 id : friends)
                QCOMPARE(
                    f.service.sendSquish(id, f.me).result, testservice::ServiceState::SquishResult::Sent);
            for (const auto& item : f.service.state().squishes().pending(f.me))
                ids.unite(QSet<qint64>(item.ids.cbegin(), item.ids.cend()));
            f.makeInbox().start();
        }
        // Waits until as many notifications as expected have arrived. The following wait catches
        // any extra ones.
        QVERIFY(f.waitRunningDue([&] { return f.server.calls.size() >= expected.size(); }));
        QVERIFY(f.settle());
        // Notifications that could still come have had time to.
        QTest::qWait(100);
        QCOMPARE(f.shown(), expected);
        // However many items came, one frame or one poll is one delivery.
        QCOMPARE(f.state.receivedSquishPulse(), 1);
        QSet<qint64> acknowledged;
        for (const auto& chunk : f.acknowledgements())
            acknowledged.unite(QSet<qint64>(chunk.cbegin(), chunk.cend()));
        QCOMPARE(acknowledged, ids);
    }

    // A sender the list lacks holds the delivery's acknowledgement until the reload has ended
    // and they were announced: a quit in between leaves the squish with the service.
    void aSquishIsAcknowledgedOnlyOnceAnnounced_data()
    {
        QTest::addColumn<int>("listFault");
        // None: never announced.
        QTest::addColumn<QString>("name");
        QTest::newRow("the reload finds the friend") << int(ListFault::none) << QStringLiteral("하늘");
        QTest::newRow("the reload fails") << int(ListFault::fails) << SquishText::unknownSender;
        QTest::newRow("the reload hangs and the app quits") << int(ListFault::hangs) << QString();
    }
    void aSquishIsAcknowledgedOnlyOnceAnnounced()
    {
        QFETCH(int, listFault);
        QFETCH(QString, name);
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        f.signIn();
        f.makeInbox().start();
        QVERIFY(f.settle());
        // A friend since the list was loaded.
        const qint64 haneul = f.addFriend(QStringLiteral("하늘"));
        QCOMPARE(f.service.sendSquish(haneul, f.me).result, testservice::ServiceState::SquishResult::Sent);
        const qint64 squish = f.service.state().squishes().pending(f.me).first().ids.first();
        // The fault is set after the squish is sent and before the tick's poll. The sender was
        // added after the list loaded, so that poll leads to the faulted reload.
        if (listFault == int(ListFault::hangs))
            f.service.injectFault(QStringLiteral("GET"), f.listRoute, Fault::hang().only(1));
        else if (listFault == int(ListFault::fails))
            f.service.injectFault(
                QStringLiteral("GET"), f.listRoute, Fault::error(500, QStringLiteral("BOOM")).only(1));
        QList<int> acknowledgementsWhenAnnounced;
        // Records how many acknowledgements were sent at the moment of announcing. Expecting 0
        // shows the announcement comes before the acknowledgement.
        f.alsoAnnounce = [&](qint64, const QString&, qint64, const QDateTime&) {
            acknowledgementsWhenAnnounced.append(f.count(QStringLiteral("POST"), ackRoute));
        };
        const int loads = f.listLoads();
        f.scheduler.advance(ServerSquishInbox::checkInterval);
        QVERIFY(f.waitRunningDue([&] { return f.listLoads() == loads + 1; }));

        // An empty name marks the hang case, where no announcement is expected.
        if (name.isEmpty()) {
            // Two seconds on, the reload still under way.
            for (int i = 0; i < 20; ++i) {
                f.scheduler.advance(std::chrono::milliseconds(100));
                QTest::qWait(10);
            }
            // The wobble happens on delivery, even though the announcement still waits on the
            // reload.
            QCOMPARE(f.state.receivedSquishPulse(), 1);
            QVERIFY(f.announced.isEmpty());
            // Destroying the inbox here stands in for quitting. No acknowledgement may follow, and
            // the squish stays pending with the service.
            f.inbox.reset();
            QTest::qWait(100);
            QCOMPARE(f.count(QStringLiteral("POST"), ackRoute), 0);
            QCOMPARE(f.service.state().squishes().pending(f.me).size(), 1);
            return;
        }
        QVERIFY(f.settle());
        QCOMPARE(f.announced, QList<Announcement>({{haneul, name, 1}}));
        QCOMPARE(acknowledgementsWhenAnnounced, QList<int>({0}));
        QCOMPARE(f.acknowledgements(), QList<QList<qint64>>({{squish}}));
        QVERIFY(f.service.state().squishes().pending(f.me).isEmpty());
    }

    // Beyond the ids it may hold, the inbox leaves new squishes with the service and asks for
    // them again once acknowledgements have made room: each still comes once.
    void squishesBeyondTheBoundWaitWithTheService()
    {
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        f.signIn();
        const qint64 mina = f.addFriend(QStringLiteral("Mina"));
        f.service.setSquishCooldown(0);
        for (int i = 0; i < 1201; ++i)
            QCOMPARE(f.service.sendSquish(mina, f.me).result, testservice::ServiceState::SquishResult::Sent);
        // With room for only 500 ids, 1201 squishes come in three polls of 500, 500 and 201. Each
        // poll is its own delivery, announcement and wobble.
        f.mostUnacknowledged = 500;
        f.makeInbox().start();
        QVERIFY(f.settle());
        QVERIFY(f.service.state().squishes().pending(f.me).isEmpty());
        QCOMPARE(f.sizes(f.acknowledgements()), QList<qint64>({500, 500, 201}));
        QCOMPARE(f.count(QStringLiteral("GET"), pendingRoute), 3);
        QCOMPARE(f.announced,
            QList<Announcement>({{mina, QStringLiteral("Mina"), 500}, {mina, QStringLiteral("Mina"), 500},
                {mina, QStringLiteral("Mina"), 201}}));
        QCOMPARE(f.state.receivedSquishPulse(), 3);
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
        // Mina's ids 1 and 2, plus 2 again, give a count of 2 for her because the duplicate id
        // counts once. Sender 123456 is still missing after the reload, so it is announced under
        // the unknown-sender name.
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
        // With no only(), this fault applies to every acknowledgement until clearFaults runs.
        f.service.injectFault(
            QStringLiteral("POST"), ackRoute, Fault::error(400, QStringLiteral("INVALID_INPUT")));
        f.makeInbox().start();
        f.makeRealtime().start();
        QVERIFY(QTest::qWaitFor([&] { return f.realtime->isConnected(); }, 5000));
        // The poll and the socket's "squish.pending" both brought it; the one acknowledgement
        // failed.
        QVERIFY(f.waitRunningDue([&] {
            return f.acknowledgements().size() == 1 && f.count(QStringLiteral("GET"), pendingRoute) == 1;
        }));
        QVERIFY(f.settle());
        QJsonObject received {{QStringLiteral("squishId"), squish}, {QStringLiteral("fromFriendId"), mina},
            {QStringLiteral("sentAt"), QStringLiteral("2026-03-04T12:00:00Z")}};
        // The same squish id pushed again over the socket adds no wobble and no announcement.
        QCOMPARE(f.service.pushFrame(f.me, QStringLiteral("squish.received"), received), 1);
        QVERIFY(f.settle());
        QCOMPARE(f.state.receivedSquishPulse(), 1);
        QCOMPARE(f.announced, QList<Announcement>({{mina, QStringLiteral("Mina"), 1}}));
        // Retried after pauses that grow with each failure.
        QCOMPARE(f.acknowledgements().size(), 1);
        f.scheduler.advance(ServerSquishInbox::firstAcknowledgementRetry);
        QVERIFY(f.settle());
        QCOMPARE(f.acknowledgements().size(), 2);
        // After the second failure, one first-retry interval is not enough; the pause has grown.
        // Two intervals bring the third attempt.
        f.scheduler.advance(ServerSquishInbox::firstAcknowledgementRetry);
        QVERIFY(f.settle());
        QCOMPARE(f.acknowledgements().size(), 2);
        f.scheduler.advance(ServerSquishInbox::firstAcknowledgementRetry);
        QVERIFY(f.settle());
        QCOMPARE(f.acknowledgements().size(), 3);

        // While the socket is open the ticks don't poll.
        f.scheduler.advance(ServerSquishInbox::checkInterval);
        QVERIFY(f.settle());
        QCOMPARE(f.count(QStringLiteral("GET"), pendingRoute), 1);

        // A new session announces what is still pending again.
        f.service.clearFaults();
        // Signing out and back in starts a new session. The still-pending squish is announced
        // again and, with the faults cleared, acknowledged.
        f.isSignedIn = false;
        QVERIFY(f.settle());
        f.isSignedIn = true;
        QVERIFY(f.waitRunningDue([&] { return f.state.receivedSquishPulse() == 2; }));
        QVERIFY(f.settle());
        QCOMPARE(f.announced.size(), 2);
        QVERIFY(f.service.state().squishes().pending(f.me).isEmpty());
    }

    // The signed-in flag is set without signIn, so no tokens are held. The inbox never becomes
    // active and never polls.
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

    // No realtime client is made, so the tick polls. That is two GETs: the one at start and the
    // one at the tick.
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
        QVERIFY(f.waitRunningDue([&] { return f.state.receivedSquishPulse() == 1; }));
        QVERIFY(f.settle());
        QCOMPARE(f.count(QStringLiteral("GET"), pendingRoute), 2);
        QVERIFY(f.service.state().squishes().pending(f.me).isEmpty());
    }

    // The notifier asks for its permission once a load finds a friend.
    void aLoadThatFindsFriendsReportsThem()
    {
        // A reload of an empty list does not emit friendsFound. After a friend is added, the next
        // reload emits it once.
        InboxFixture f;
        QVERIFY(f.serviceStarted);
        int found = 0;
        FriendStore store({f.defaults, f.isSignedIn, f.api, f.scheduler, f.clock, f.calendar, {}},
            createFriendSource(f.defaults));
        connect(&store, &FriendStore::friendsFound, [&found] { ++found; });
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
