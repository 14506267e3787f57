/*
 * Runs the realtime client against the test service's real socket endpoint, with a scheduler and
 * clock advanced by hand. The tests cover the socket address, the back-off between reconnects, and
 * when a socket may open at all (sign-in plus stored tokens). They also cover how wakes, sign-outs
 * and token-expiry closes or warnings interact with the reconnect count, and which receivers get
 * each kind of pushed event. A fresh fixture is built before every test and dropped after it, so
 * no scheduler or socket state carries over. Most waits are QTRY polls because handshakes and
 * frames travel over a real local connection.
 */
#include "RealtimeFixture.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;
using Ms = std::chrono::milliseconds;

namespace {

const QString wsPath = QStringLiteral("/api/v1/ws");
const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");

// The fault injected to refuse a handshake or a refresh; tests narrow it with only(n) so that the
// service answers normally afterwards.
Fault refusal()
{
    return Fault::error(503, QStringLiteral("DOWN"));
}

// One line per thing the friends' side was handed, for comparing with a table.
QStringList handedOn(const RecordingFriendStore& friends, const RecordingSquishInbox& inbox,
    const RecordingFriendPetDirector& director)
{
    // Lines are grouped by kind (presence, work starts, visits, deliveries, reloads), not by
    // arrival. A table row therefore lists them in this same grouping.
    QStringList lines;
    for (const auto& [change, now] : friends.presenceChanges) {
        // An absent icon or start time prints as "-". The time is ISO without fractional seconds,
        // so a start given with milliseconds compares at whole seconds.
        lines << QStringLiteral("presence %1 %2 %3 %4 at %5")
                     .arg(change.friendId)
                     .arg(change.status, change.icon.value_or(QStringLiteral("-")),
                         change.workingSince ? change.workingSince->toString(Qt::ISODate)
                                             : QStringLiteral("-"),
                         now.toString(Qt::ISODate));
    }
    for (const auto& start : friends.workStarts) {
        lines << QStringLiteral("work %1 %2 %3")
                     .arg(start.friendId)
                     .arg(start.petKind, start.decoration.value_or(QStringLiteral("-")));
    }
    for (const QString& id : director.visits)
        lines << QStringLiteral("visit ") + id;
    // Each delivery is one line. Every batch in it is written as friend:ids, so two batches from 7
    // and 8 give "deliver 7:1,2 8:3".
    for (const auto& batches : inbox.delivered) {
        QStringList parts;
        for (const SquishBatch& batch : batches) {
            QStringList ids;
            for (qint64 id : batch.squishIDs)
                ids << QString::number(id);
            parts << QStringLiteral("%1:%2").arg(batch.friendID).arg(ids.join(u','));
        }
        lines << QStringLiteral("deliver ") + parts.join(u' ');
    }
    // Reloads are only counted by the store, so they become that many "refresh" lines at the end.
    for (int i = 0; i < friends.refreshes; ++i)
        lines << QStringLiteral("refresh");
    return lines;
}

} // namespace

// The client against the service's real socket, in virtual time.
class RealtimeClientTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RealtimeFixture> f;

    // Signs in and waits for the socket to open.
    void connectClient()
    {
        // Starting the client before signing in is the order the service needs. The second check
        // makes sure exactly one socket is open on the service side, not just that the client
        // believes it is connected.
        f->client.start();
        f->signIn();
        QTRY_VERIFY(f->client.isConnected());
        QTRY_COMPARE(f->openSockets(), 1);
    }
    // Waits until `count` handshakes were answered and the client has given up the last one.
    void awaitRefusal(int count)
    {
        // A refusal is complete only when the client has also scheduled its next try. nextDueInMs
        // above zero means a timer is pending, and the delay list length matching count means this
        // refusal's delay has been recorded.
        QTRY_COMPARE(f->handshakes(), count);
        QTRY_VERIFY(f->scheduler.nextDueInMs() > 0 && f->reconnectDelays().size() == count);
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture per test resets the service, the scheduler and the recorded delays.
        // aSocketThatNeverOpensIsGivenUp replaces it with one aimed at another server.
        f = std::make_unique<RealtimeFixture>();
        QVERIFY(f->serviceStarted);
    }
    void cleanup() { f.reset(); }

    void socketURL_data()
    {
        QTest::addColumn<QUrl>("base");
        QTest::addColumn<QUrl>("socket");
        QTest::newRow("https") << QUrl(QStringLiteral("https://api.kerplin.app"))
                               << QUrl(QStringLiteral("wss://api.kerplin.app/api/v1/ws"));
        QTest::newRow("http with port") << QUrl(QStringLiteral("http://127.0.0.1:8080"))
                                        << QUrl(QStringLiteral("ws://127.0.0.1:8080/api/v1/ws"));
        QTest::newRow("base path") << QUrl(QStringLiteral("https://example.org/kerplin/"))
                                   << QUrl(QStringLiteral("wss://example.org/kerplin/api/v1/ws"));
        // Only https maps to wss; every other scheme, ftp included, gets ws. The /api/v1/ws path
        // is appended after any base path, and a trailing slash on the base does not double it.
        QTest::newRow("HTTPS is not https") << QUrl(QStringLiteral("ftp://example.org"))
                                            << QUrl(QStringLiteral("ws://example.org/api/v1/ws"));
    }
    void socketURL()
    {
        QFETCH(QUrl, base);
        QFETCH(QUrl, socket);
        QCOMPARE(RealtimeClient::socketURL(base), socket);
    }

    void reconnectDelay_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("seconds");
        // The delay starts at 1 s and doubles with each failure until it is capped at 60 s. So 5
        // failures give 32 s, and 6 would give 64 s but yield 60 s, as does any count beyond.
        const QList<std::pair<int, qint64>> rows {
            {0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 60}, {7, 60}, {100, 60}};
        for (const auto& [failures, seconds] : rows)
            QTest::addRow("%d", failures) << failures << seconds;
    }
    void reconnectDelay()
    {
        QFETCH(int, failures);
        QFETCH(qint64, seconds);
        QCOMPARE(RealtimeClient::reconnectDelay(failures), Ms(seconds * 1000));
    }

    void nothingOpensWithoutSignInAndStoredTokens()
    {
        f->client.start();
        // Being signed in without tokens, and holding tokens while signed out, must each open
        // nothing. After two virtual minutes there is still no handshake and no timer.
        f->isSignedIn = true; // signed in as in the sample-friends mode: no tokens
        f->isSignedIn = false;
        f->storeTokens(); // tokens, but signed out
        QTest::qWait(50);
        f->scheduler.advanceSeconds(120);
        QCOMPARE(f->handshakes(), 0);
        QCOMPARE(f->scheduler.pendingCount(), 0);
    }

    void refusalsBackOffAndASettledSocketStartsTheCountOver()
    {
        // The first four handshakes are refused. Each wait is taken by advancing the scheduler
        // exactly to its due time, so the delays read 1, 2, 4 and 8 s before the fifth try
        // succeeds.
        f->service.injectFault(QStringLiteral("GET"), wsPath, refusal().only(4));
        f->client.start();
        f->signIn();
        for (int refused = 1; refused <= 4; ++refused) {
            awaitRefusal(refused);
            QVERIFY(!f->client.isConnected());
            f->scheduler.advance(Ms(f->scheduler.nextDueInMs()));
        }
        QTRY_VERIFY(f->client.isConnected());
        QCOMPARE(f->reconnectDelays(), (QList<qint64> {1000, 2000, 4000, 8000}));

        // A socket the service ends right after the open goes on counting...
        QCOMPARE(f->service.closeSockets(f->user.userId, 4000), 1);
        // A close before settleTime has passed counts as a fifth failure, so the wait is 16 s
        // rather than starting over at 1 s.
        QTRY_COMPARE(f->reconnectDelays().size(), 5);
        QCOMPARE(f->reconnectDelays().last(), 16000);
        f->scheduler.advanceSeconds(16);
        QTRY_VERIFY(f->client.isConnected());

        // ...and one that stayed open a while starts it over.
        f->scheduler.advance(RealtimeClient::settleTime);
        // After settleTime has passed, the count is reset: the same close code now yields a 1-s
        // wait.
        QCOMPARE(f->service.closeSockets(f->user.userId, 4000), 1);
        QTRY_VERIFY(!f->client.isConnected());
        QTRY_COMPARE(f->reconnectDelays().size(), 6);
        QCOMPARE(f->reconnectDelays().last(), 1000);
        f->scheduler.advanceSeconds(1);
        QTRY_VERIFY(f->client.isConnected());
    }

    void aWakeStartsTheCountOverAndReconnectsAtOnce()
    {
        // After two refusals the client is waiting 2 s. A wake cancels that wait and tries at
        // once; the third refusal then waits 1 s, because the wake also reset the count.
        f->service.injectFault(QStringLiteral("GET"), wsPath, refusal().only(3));
        f->client.start();
        f->signIn();
        awaitRefusal(1);
        f->scheduler.advanceSeconds(1);
        awaitRefusal(2); // now waiting 2 s
        Q_EMIT f->sleepWatcher.didWake();
        awaitRefusal(3);
        QCOMPARE(f->reconnectDelays(), (QList<qint64> {1000, 2000, 1000}));
        QCOMPARE(f->scheduler.pendingCount(), 1); // the 2-s wait was cancelled

        // Awake with an open socket: closed normally, and a new one opened.
        f->scheduler.advanceSeconds(1);
        QTRY_VERIFY(f->client.isConnected());
        QSignalSpy closed(&f->service, &TestService::socketClosed);
        // A wake while connected closes the socket with the normal code 1000 and reconnects. The 5
        // handshakes are 3 refused, 1 opened and 1 after this wake.
        Q_EMIT f->sleepWatcher.didWake();
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(closed[0][1].toInt(), 1000);
        QTRY_VERIFY(f->client.isConnected());
        QCOMPARE(f->handshakes(), 5);
        QCOMPARE(f->openSockets(), 1);
    }

    void signOutClosesNormallyAndSchedulesNothing()
    {
        connectClient();
        QSignalSpy closed(&f->service, &TestService::socketClosed);
        // Signing out closes the socket at once and synchronously, since isConnected is already
        // false on the next line.
        f->isSignedIn = false;
        QVERIFY(!f->client.isConnected());
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(closed[0][1].toInt(), 1000);
        QCOMPARE(f->scheduler.pendingCount(), 0); // no ping, no reconnect
        f->scheduler.advanceSeconds(120);
        QTest::qWait(50);
        QCOMPARE(f->handshakes(), 1);
        // No frame at all reached the service, so no ping was sent before or after the close.
        QCOMPARE(f->service.framesFrom(f->user.userId).size(), 0);
    }

    void noUsableTokenLeavesTheClientDormantUntilAWake()
    {
        f->client.start();
        f->storeTokens();
        // The access token has run out and the service refuses the refresh: no token to open with.
        f->service.revokeTokens(f->user.userId);
        // Moving the clock past the token's lifetime makes the stored access token unusable. The
        // revoked tokens make the one refresh attempt fail, so the client has nothing to open with
        // and schedules no retry.
        f->clock.advance(double(f->user.tokens.expiresIn));
        f->isSignedIn = true;
        QTRY_COMPARE(f->service.requestCount(QStringLiteral("POST"), refreshPath), 1);
        QTest::qWait(50);
        QCOMPARE(f->handshakes(), 0);
        QCOMPARE(f->scheduler.pendingCount(), 0);

        // A wake tries again, and a new sign-in's tokens then open the socket.
        f->storeTokens();
        // The wake is what makes the client look for tokens again; storing them alone would not
        // reopen.
        Q_EMIT f->sleepWatcher.didWake();
        QTRY_VERIFY(f->client.isConnected());
    }

    void signOutWhileTheTokenIsOnItsWayOpensNothing()
    {
        f->client.start();
        f->storeTokens();
        f->clock.advance(double(f->user.tokens.expiresIn)); // the next token needs a refresh
        // The refresh is delayed by 100 ms so that the sign-out lands while it is in flight. The
        // refresh still succeeds (status 200), but its token must not be used to open a socket.
        f->service.injectFault(QStringLiteral("POST"), refreshPath, Fault::delay(100).only(1));
        f->isSignedIn = true;
        QTRY_COMPARE(f->service.requests(QStringLiteral("POST"), refreshPath).size(), 1);
        f->isSignedIn = false;
        QTRY_COMPARE(f->service.requests(QStringLiteral("POST"), refreshPath).first().status, 200);
        QTest::qWait(50);
        QCOMPARE(f->handshakes(), 0);
        // Not stuck connecting: the next sign-in opens a socket.
        f->isSignedIn = true;
        QTRY_VERIFY(f->client.isConnected());
    }

    void aTokenExpiredCloseReconnectsAtOnceWithoutCounting()
    {
        connectClient();
        // The socket is settled first so that the token-expired close is treated as a renewal
        // rather than a failure.
        f->scheduler.advance(RealtimeClient::settleTime);
        // The immediate reconnect is refused, and the wait after it is the first one's.
        f->service.injectFault(QStringLiteral("GET"), wsPath, refusal().only(1));
        QCOMPARE(f->service.closeSockets(f->user.userId, RealtimeClient::tokenExpiredCloseCode), 1);
        // The reconnect is immediate, with no recorded delay. Because the expired close did not
        // count, the refusal that follows waits 1 s, the first step.
        QTRY_COMPARE(f->handshakes(), 2);
        QTRY_COMPARE(f->reconnectDelays(), QList<qint64> {1000});
        f->scheduler.advanceSeconds(1);
        QTRY_VERIFY(f->client.isConnected());
        QCOMPARE(f->handshakes(), 3);
    }

    // A service that ends every socket as expired as soon as it opens: the back-off, not a loop.
    void aTokenExpiredCloseRightAfterTheOpenBacksOff()
    {
        bool expireEachOpen = true;
        // The close is sent from the service's socketOpened handler, so every socket ends before
        // it can settle. The flag is captured by reference so that the test can turn it off later.
        QObject::connect(&f->service, &TestService::socketOpened, &f->service, [&](qint64 userId) {
            if (expireEachOpen)
                f->service.closeSockets(userId, RealtimeClient::tokenExpiredCloseCode);
        });
        f->client.start();
        f->signIn();
        for (int closed = 1; closed <= 5; ++closed) {
            awaitRefusal(closed);
            if (closed < 5)
                f->scheduler.advance(Ms(f->scheduler.nextDueInMs()));
        }
        QCOMPARE(f->reconnectDelays(), (QList<qint64> {1000, 2000, 4000, 8000, 16000}));
        // These closes back off like refusals, with 1 to 16 s of waiting, and never trigger a
        // token refresh.
        QCOMPARE(f->refreshes(), 0);

        // Once a socket has stayed open a while, its 4001 reconnects at once again.
        expireEachOpen = false;
        f->scheduler.advanceSeconds(16);
        QTRY_VERIFY(f->client.isConnected());
        f->scheduler.advance(RealtimeClient::settleTime);
        QCOMPARE(f->service.closeSockets(f->user.userId, RealtimeClient::tokenExpiredCloseCode), 1);
        // The 7 handshakes are 5 closed at once, 1 that settles, and 1 immediate reconnect. The
        // delay list stays at 5 entries because that reconnect was not delayed.
        QTRY_COMPARE(f->handshakes(), 7);
        QTRY_VERIFY(f->client.isConnected());
        QCOMPARE(f->reconnectDelays().size(), 5);
    }

    void aSocketThatNeverOpensIsGivenUp()
    {
        // A server that takes the connection and never answers the handshake.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QSignalSpy accepted(&silent, &QTcpServer::newConnection);
        // The fixture is rebuilt against a plain TCP server that accepts the connection but never
        // answers the WebSocket handshake.
        f = std::make_unique<RealtimeFixture>(
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())));
        f->client.start();
        f->signIn();
        QTRY_COMPARE(accepted.size(), 1);
        // The handshake is given up only at 60 s: 59.9 s records no delay, and the next 0.1 s
        // records the first, 1-s wait.
        f->scheduler.advanceSeconds(59.9);
        QCOMPARE(f->reconnectDelays(), QList<qint64>());
        f->scheduler.advanceSeconds(0.1);
        QCOMPARE(f->reconnectDelays(), QList<qint64> {1000});
        f->scheduler.advanceSeconds(1);
        // A second connection reaching the silent server shows that the retry followed the 1-s
        // wait.
        QTRY_COMPARE(accepted.size(), 2);
        QVERIFY(!f->client.isConnected());
    }

    void eachOpenSendsTheHeartbeatThenReloadsFriendsThenPings()
    {
        f->makePresence();
        f->presence->start();
        connectClient();
        // refreshesAtHeartbeat records the reload count at the moment the heartbeat is sent. A
        // value of 0 there means the heartbeat went out before the open's friends reload.
        QCOMPARE(f->refreshesAtHeartbeat, QList<int> {0});
        QCOMPARE(f->friends.refreshes, 1);
        QTRY_COMPARE(f->framesFromUser(QStringLiteral("presence.update")).size(), 1);

        // Pings are due every 20 s from the open: none at 19.9 s, one at 20 s, and its data is an
        // empty object.
        f->scheduler.advanceSeconds(19.9);
        QTest::qWait(20);
        QCOMPARE(f->framesFromUser(QStringLiteral("ping")).size(), 0);
        f->scheduler.advanceSeconds(0.1);
        QTRY_COMPARE(f->framesFromUser(QStringLiteral("ping")).size(), 1);
        QCOMPARE(f->framesFromUser(QStringLiteral("ping"))[0].value(QStringLiteral("data")), QJsonObject());
        f->scheduler.advanceSeconds(20);
        QTRY_COMPARE(f->framesFromUser(QStringLiteral("ping")).size(), 2);

        // A second open: heartbeat and reload again; no pings while closed.
        QTRY_COMPARE(f->framesFromUser(QStringLiteral("presence.update")).size(), 2); // the 30-s one
        f->service.closeSockets(f->user.userId, 4000);
        QTRY_VERIFY(!f->client.isConnected());
        f->scheduler.advanceSeconds(1);
        QTRY_VERIFY(f->client.isConnected());
        // On the second open the heartbeat again precedes the reload, which makes the count 2. The
        // ping count stays at 2 because no ping was due yet on the new socket.
        QCOMPARE(f->refreshesAtHeartbeat, (QList<int> {0, 1}));
        QCOMPARE(f->friends.refreshes, 2);
        QTRY_COMPARE(f->framesFromUser(QStringLiteral("presence.update")).size(), 3);
        QCOMPARE(f->framesFromUser(QStringLiteral("ping")).size(), 2);
    }

    void tokenExpiringRenewsTheTokenAndReconnectsWithIt()
    {
        connectClient();
        f->scheduler.advance(RealtimeClient::settleTime);
        const QString first = f->bearerOfLastHandshake();
        QSignalSpy closed(&f->service, &TestService::socketClosed);
        // 80 s left: not enough for the 90 s a socket needs.
        f->clock.advance(double(f->user.tokens.expiresIn - 80));
        f->service.pushFrame(f->user.userId, QStringLiteral("token.expiring"));
        QTRY_COMPARE(f->handshakes(), 2);
        QTRY_VERIFY(f->client.isConnected());
        QCOMPARE(f->refreshes(), 1);
        QCOMPARE(f->bearerOfLastHandshake(), QStringLiteral("Bearer ") + f->tokenStore.load()->accessToken);
        QVERIFY(f->bearerOfLastHandshake() != first);
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(closed[0][1].toInt(), 1000);
        QTRY_COMPARE(f->openSockets(), 1);
    }

    void aFailedRenewalKeepsTheSocket()
    {
        connectClient();
        f->scheduler.advance(RealtimeClient::settleTime);
        f->clock.advance(double(f->user.tokens.expiresIn - 80));
        // The one refresh is refused. The client keeps its current socket instead of closing it,
        // and makes no second handshake.
        f->service.injectFault(QStringLiteral("POST"), refreshPath, refusal().only(1));
        f->service.pushFrame(f->user.userId, QStringLiteral("token.expiring"));
        QTRY_COMPARE(f->service.requests(QStringLiteral("POST"), refreshPath).size(), 1);
        QTest::qWait(50);
        QVERIFY(f->client.isConnected());
        QCOMPARE(f->handshakes(), 1);
        QCOMPARE(f->openSockets(), 1);
    }

    // Tokens that live no longer than the service's warning lead: every socket is warned as it
    // opens, and every renewal yields a token that is warned about again.
    void tokensThatAlwaysLookAboutToExpireDrawNoStorm()
    {
        // Both lifetime and warning lead are 60 s. Each fresh token is already inside the warning
        // window and also short of the 90 s a socket asks for.
        f->service.setAccessTokenLifetime(60);
        f->service.setTokenExpiringLead(60);
        connectClient();
        QCOMPARE(f->refreshes(), 1); // 60 s is short of the 90 s a socket asks for
        QTest::qWait(100);
        QCOMPARE(f->handshakes(), 1);

        // Warnings before the socket settles are left to the socket's own end.
        f->scheduler.advance(RealtimeClient::settleTime - Ms(1));
        // One millisecond before settleTime the warning is ignored: there is no refresh and no new
        // handshake.
        f->service.pushFrame(f->user.userId, QStringLiteral("token.expiring"));
        QTest::qWait(100);
        QCOMPARE(f->refreshes(), 1);
        QCOMPARE(f->handshakes(), 1);

        // A settled socket renews once, however often it is warned, and opens with that token.
        f->scheduler.advance(Ms(1));
        // The refresh is delayed by 50 ms so that all three warnings arrive while it is pending;
        // they share that single refresh and lead to one reconnect.
        f->service.injectFault(QStringLiteral("POST"), refreshPath, Fault::delay(50).only(1));
        for (int i = 0; i < 3; ++i)
            f->service.pushFrame(f->user.userId, QStringLiteral("token.expiring"));
        QTRY_COMPARE(f->handshakes(), 2);
        QTRY_VERIFY(f->client.isConnected());
        QCOMPARE(f->bearerOfLastHandshake(), QStringLiteral("Bearer ") + f->tokenStore.load()->accessToken);
        // The new socket is warned about again but is not yet settled, so nothing more happens.
        // The counts stay at 2 refreshes and 2 handshakes, not a loop.
        QTest::qWait(100);
        QCOMPARE(f->refreshes(), 2);
        QCOMPARE(f->handshakes(), 2);
        QTRY_COMPARE(f->openSockets(), 1);
    }

    void eventsReachTheirReceivers_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("keepFriendsNearby");
        QTest::addColumn<QStringList>("handed"); // see handedOn
        // The expected presence time is the virtual clock's start, the now the fixture's client
        // sees when the frame arrives.
        const QString now = VirtualClock().now().toString(Qt::ISODate);
        const auto presenceAt
            = [&](const QString& line) { return QStringList {line + QStringLiteral(" at ") + now}; };

        // The id is above 2^53, which a double cannot hold exactly. The line expects the same
        // digits, and the unknown extra field is ignored.
        QTest::newRow("presence, working")
            << QByteArray(
                   R"({"type":"presence.changed","data":{"friendId":9007199254740993,"status":"WORKING",)"
                   R"("icon":"CODE","workingSince":"2026-03-04T11:59:30.250Z","extra":1}})")
            << false
            << presenceAt(QStringLiteral("presence 9007199254740993 WORKING CODE 2026-03-04T11:59:30Z"));
        QTest::newRow("presence, no icon or start")
            << QByteArray(R"({"type":"presence.changed","data":{"friendId":7,"status":"AWAY","icon":null}})")
            << false << presenceAt(QStringLiteral("presence 7 AWAY - -"));
        QTest::newRow("work started, decorated") << QByteArray(
            R"({"type":"friend.workStarted","data":{"friendId":7,"petKind":"BUTTER","decoration":"snow-cap"}})")
                                                 << false
                                                 << QStringList {QStringLiteral("work 7 BUTTER snow-cap"),
                                                        QStringLiteral("visit 7")};
        // With keepFriendsNearby set, a work start is still passed to the store but no visit
        // follows. A missing decoration prints as "-".
        QTest::newRow("work started, undecorated, friends kept nearby")
            << QByteArray(R"({"type":"friend.workStarted","data":{"friendId":7,"petKind":"BUTTER"}})") << true
            << QStringList {QStringLiteral("work 7 BUTTER -")};
        QTest::newRow("squish") << QByteArray(
            R"({"type":"squish.received","data":{"squishId":31,"fromFriendId":7,"sentAt":"2026-03-04T11:59:00Z"}})")
                                << false << QStringList {QStringLiteral("deliver 7:31")};
        // A squish without sentAt is dropped entirely, while pending items are delivered as one
        // batch per sender.
        QTest::newRow("squish without sentAt")
            << QByteArray(R"({"type":"squish.received","data":{"squishId":31,"fromFriendId":7}})") << false
            << QStringList();
        QTest::newRow("pending squishes") << QByteArray(
            R"({"type":"squish.pending","data":{"items":[)"
            R"({"fromFriendId":7,"count":2,"lastSentAt":"2026-03-04T11:00:00Z","squishIds":[1,2]},)"
            R"({"fromFriendId":8,"count":1,"lastSentAt":"2026-03-04T11:30:00Z","squishIds":[3]}]}})")
                                          << false << QStringList {QStringLiteral("deliver 7:1,2 8:3")};
        QTest::newRow("friend added, no data")
            << QByteArray(R"({"type":"friend.added"})") << false << QStringList {QStringLiteral("refresh")};
        QTest::newRow("friend removed") << QByteArray(R"({"type":"friend.removed","data":{"friendId":7}})")
                                        << false << QStringList {QStringLiteral("refresh")};
        // These rows are all rejected without closing the socket: an unknown type, a type
        // differing only in case, broken JSON, a missing type, an id sent as text, and missing
        // data.
        QTest::newRow("unknown type")
            << QByteArray(R"({"type":"friend.waved","data":{}})") << false << QStringList();
        QTest::newRow("type in other case")
            << QByteArray(R"({"type":"Friend.Added","data":{}})") << false << QStringList();
        QTest::newRow("not JSON") << QByteArray("{\"type\":") << false << QStringList();
        QTest::newRow("no type") << QByteArray(R"({"data":{}})") << false << QStringList();
        QTest::newRow("id as text") << QByteArray(
            R"({"type":"presence.changed","data":{"friendId":"7","status":"AWAY"}})")
                                    << false << QStringList();
        QTest::newRow("data missing") << QByteArray(R"({"type":"squish.pending"})") << false << QStringList();
    }
    void eventsReachTheirReceivers()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, keepFriendsNearby);
        QFETCH(QStringList, handed);
        f->state.keepFriendsNearby = keepFriendsNearby;
        connectClient();
        // The reset leaves only reloads caused by the pushed frames and their markers.
        f->friends.refreshes = 0; // the open's own reload

        // Every frame as text and as binary; a friend.added after each marks its end.
        for (const bool binary : {false, true}) {
            f->service.pushRaw(f->user.userId, frame, binary);
            f->service.pushRaw(f->user.userId, R"({"type":"friend.added"})", false);
        }
        // Each line twice, in the order handedOn lists them, then the reloads with the markers'.
        QStringList expected;
        for (const QString& line : handed) {
            if (line != u"refresh")
                expected << line << line;
        }
        // There are two marker reloads, plus two for each refresh the frame itself causes. The
        // "friend added, no data" row thus expects 2 + 2 = 4.
        const int reloads = 2 + 2 * int(handed.count(QStringLiteral("refresh")));
        for (int i = 0; i < reloads; ++i)
            expected << QStringLiteral("refresh");
        // Waiting for the exact reload count is the end signal. The short wait after it catches
        // any late extra line before the comparison.
        QTRY_COMPARE(f->friends.refreshes, reloads);
        QTest::qWait(20);
        QCOMPARE(handedOn(f->friends, f->inbox, f->director), expected);
        QVERIFY(f->client.isConnected());
    }
};

KERPLIN_TEST(RealtimeClientTest)
#include "RealtimeClientTest.moc"
