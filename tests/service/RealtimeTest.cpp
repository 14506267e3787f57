/*
 * Tests the realtime socket end to end against a test service started at a fixed instant. Each
 * test opens a SocketProbe client with an access token. It then drives the service through its
 * control methods: advancing the clock, injecting faults, pushing frames and closing sockets.
 * Finally it checks both what the client saw and what the service logged or kept.
 */
#include "RealtimeHub.h"
#include "ServiceProbe.h"
#include "SocketProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QSignalSpy>
#include <QWebSocket>

using namespace kerplin::testservice;
using namespace kerplin::testservice::test;

namespace {
// A fixed UTC start lets the token test count seconds from a known instant.
const QDateTime t0(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
} // namespace

class RealtimeTest : public ServiceTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts a fresh service, so users, tokens, faults and the request log do not carry
    // over.
    void init() { QVERIFY(startService(t0)); }
    void cleanup() { stopService(); }

    void handshakesAreRefused_data()
    {
        QTest::addColumn<QString>("token"); // "valid" and "expired" stand for such a token
        QTest::addColumn<int>("faultStatus");
        QTest::addColumn<int>("status");
        QTest::newRow("no token") << QString() << 0 << 401;
        QTest::newRow("unknown token") << QStringLiteral("at_never-issued") << 0 << 401;
        QTest::newRow("expired token") << QStringLiteral("expired") << 0 << 401;
        QTest::newRow("injected fault") << QStringLiteral("valid") << 503 << 503;
    }
    void handshakesAreRefused()
    {
        QFETCH(QString, token);
        QFETCH(int, faultStatus);
        QFETCH(int, status);
        // The "valid" and "expired" rows need a token made at run time, so the word in the row is
        // swapped for a fresh user's access token.
        const bool expire = token == QLatin1String("expired");
        if (expire || token == QLatin1String("valid"))
            token = service->createSignedInUser().tokens.accessToken;
        // Advancing by exactly the lifetime is enough for the token to count as expired; this row
        // still expects 401.
        if (expire)
            service->advance(service->state().accessTokenLifetime());
        // A fault on the handshake route makes even a valid token fail, with the injected 503.
        if (faultStatus != 0)
            service->injectFault(QStringLiteral("GET"), QStringLiteral("/api/v1/ws"),
                Fault::error(faultStatus, QStringLiteral("DOWN")));
        SocketProbe client;
        QSignalSpy errors(&client.socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
        client.open(service->baseUrl(), token);
        QTRY_VERIFY(client.ended);
        QVERIFY(!client.connected);
        QVERIFY(!errors.isEmpty());
        // A refused handshake reaches the client only as a socket error, whose text is expected to
        // contain the HTTP status.
        QVERIFY2(client.socket.errorString().contains(QString::number(status)),
            qPrintable(client.socket.errorString()));
        // The log must hold exactly one handshake, answered with the row's status, and no socket
        // may be counted under user id 0.
        const auto handshakes = service->requests(QStringLiteral("GET"), QStringLiteral("/api/v1/ws"));
        QCOMPARE(handshakes.size(), 1);
        QCOMPARE(handshakes[0].status, status);
        QCOMPARE(service->openSocketCount(0), 0);
    }

    void framesInBothDirections()
    {
        const auto user = service->createSignedInUser();
        SocketProbe client;
        QSignalSpy opened(service.get(), &TestService::socketOpened);
        client.open(service->baseUrl(), user.tokens.accessToken);
        QTRY_VERIFY(client.connected);
        // QTRY waits because the hub adopts the socket only after the client already sees it open.
        QTRY_COMPARE(service->openSocketCount(user.userId), 1);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][0].toLongLong(), user.userId);

        // Four frames go out. The non-JSON one is dropped, so three are kept, with ping second.
        client.send(R"({"type":"presence.update","data":{"status":"WORKING","icon":"CODE"}})");
        client.send(R"({"type":"ping","data":{}})");
        client.send("not json at all");
        // This update is kept as a frame but not applied, so the status and icon checked below
        // come from the first update.
        client.send(R"({"type":"presence.update","data":{"status":"WORKING"}})"); // no "icon": ignored
        QTRY_COMPARE(service->framesFrom(user.userId).size(), 3);
        QCOMPARE(service->framesFrom(user.userId)[1].value(QStringLiteral("type")).toString(),
            QStringLiteral("ping"));
        QCOMPARE(service->user(user.userId)->presence.status, QStringLiteral("WORKING"));
        QCOMPARE(service->user(user.userId)->presence.icon, QStringLiteral("CODE"));

        QCOMPARE(service->pushFrame(user.userId, QStringLiteral("friend.added")), 1);
        // pushRaw with binary true sends the bytes as a binary message; the client still reads its
        // type.
        QCOMPARE(service->pushRaw(user.userId, R"({"type":"friend.removed"})", true), 1);
        QTRY_COMPARE(
            client.types(), (QStringList {QStringLiteral("friend.added"), QStringLiteral("friend.removed")}));

        // The close reaches one socket. The count falls to zero only after the queued disconnected
        // has reached the hub, hence the QTRY.
        QCOMPARE(service->closeSockets(user.userId, 4003, QStringLiteral("bye")), 1);
        QTRY_VERIFY(client.ended);
        QCOMPARE(int(client.socket.closeCode()), 4003);
        QTRY_COMPARE(service->openSocketCount(user.userId), 0);
    }

    void tokenExpiringIsSentBeforeTheTokenRunsOutAnd4001Closes()
    {
        // With a 300 s lifetime and a 60 s lead, the warning is due at 240 s and the close at 300
        // s.
        service->setAccessTokenLifetime(300);
        service->setTokenExpiringLead(60);
        const auto user = service->createSignedInUser();
        SocketProbe client;
        client.open(service->baseUrl(), user.tokens.accessToken);
        QTRY_VERIFY(client.connected);
        QTRY_COMPARE(service->openSocketCount(user.userId), 1);

        // At 239 s nothing is due. Once the marker arrives the client has caught up, which shows
        // that no token.expiring came before it.
        service->advance(239);
        QCOMPARE(service->pushFrame(user.userId, QStringLiteral("marker")), 1);
        QTRY_COMPARE(client.types(), QStringList {QStringLiteral("marker")});
        // The step to 240 s runs checkTokens through the clock's changed signal, and the warning
        // follows the marker.
        service->advance(1);
        QTRY_COMPARE(
            client.types(), (QStringList {QStringLiteral("marker"), QStringLiteral("token.expiring")}));
        // At 299 s the socket is still open; the last second reaches expiry and closes it with
        // 4001.
        service->advance(59);
        QCOMPARE(service->openSocketCount(user.userId), 1);
        service->advance(1);
        QTRY_VERIFY(client.ended);
        QCOMPARE(int(client.socket.closeCode()), RealtimeHub::tokenExpiredCloseCode);
        // No frame follows the close, and the warning came only once.
        QCOMPARE(client.types().size(), 2);
    }
};

KERPLIN_TEST(RealtimeTest)
#include "RealtimeTest.moc"
