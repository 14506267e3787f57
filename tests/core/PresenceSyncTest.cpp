/*
 * Tests how presence reports reach the test service: as presence.update frames over the realtime
 * socket while it is connected, and as PUT requests carrying the access token otherwise. A
 * periodic report follows every 30 seconds of the fixture's scheduler. Each test gets a fresh
 * RealtimeFixture in init and drops it in cleanup, so the service's log starts empty. reports sums
 * both routes, and settle runs the real event loop briefly so that a check that nothing more
 * arrived means something. Icon choices go to a separate endpoint.
 */
#include "RealtimeFixture.h"
#include "TestMain.h"

#include <QJsonDocument>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {
const QString presencePath = QStringLiteral("/api/v1/presence");
const QString iconPath = QStringLiteral("/api/v1/me/status-icon");
} // namespace

// Presence reports, over the service's socket when it is open and by HTTP otherwise.
class PresenceSyncTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RealtimeFixture> f;

    // Only PUT bodies on that path, in the order the service logged them.
    QList<QByteArray> bodiesSent(const QString& path) const
    {
        QList<QByteArray> bodies;
        for (const LoggedRequest& request : f->service.requests(QStringLiteral("PUT"), path))
            bodies.append(request.body);
        return bodies;
    }
    // A report on either route counts once, so a test can check totals without caring which route
    // carried them.
    int reports() const
    {
        return f->service.requestCount(QStringLiteral("PUT"), presencePath)
            + int(f->framesFromUser(QStringLiteral("presence.update")).size());
    }
    // Lets started reports reach the service.
    void settle() { QTest::qWait(50); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<RealtimeFixture>();
        // Stops the test if the local service failed to start, before any presence is made.
        QVERIFY(f->serviceStarted);
        f->makePresence();
    }
    void cleanup() { f.reset(); }

    void overTheOpenSocketOnly()
    {
        // Presence starts before the client connects, so the sign-in's report goes out while the
        // socket is still closed.
        f->presence->start();
        f->client.start();
        f->signIn();
        QTRY_VERIFY(f->client.isConnected());
        // Signing in reported at once, before the socket was open; the open reported again.
        QTRY_COMPARE(f->framesFromUser(QStringLiteral("presence.update")).size(), 1);
        const QByteArray frame = QJsonDocument(f->framesFromUser(QStringLiteral("presence.update"))[0])
                                     .toJson(QJsonDocument::Compact);
        // QJsonObject keeps its keys sorted, so the compact text puts data before type and icon
        // before status, whatever order they were sent in.
        QCOMPARE(frame, R"({"data":{"icon":null,"status":"WORKING"},"type":"presence.update"})");
        // The sign-in's report, by HTTP, may reach the service after the socket: the first request
        // of a network manager takes its time on a busy machine.
        QTRY_COMPARE(bodiesSent(presencePath).size(), 1);

        f->scheduler.advanceSeconds(30);
        f->state.status = ActivityStatus::resting;
        // Thirty seconds on, the periodic report is the second frame; the change to resting is the
        // third.
        QTRY_COMPARE(f->framesFromUser(QStringLiteral("presence.update")).size(), 3);
        QCOMPARE(f->framesFromUser(QStringLiteral("presence.update"))[2].value(QStringLiteral("data")),
            QJsonObject({{QStringLiteral("status"), QStringLiteral("RESTING")},
                {QStringLiteral("icon"), QJsonValue::Null}}));
        settle();
        // With the socket open, neither the periodic report nor the change went by HTTP; the one
        // body is still the sign-in's.
        QCOMPARE(bodiesSent(presencePath).size(), 1);
    }

    void byHttpWhileTheSocketIsDown()
    {
        f->presence->start();
        f->signIn(); // the realtime client is not running
        QTRY_COMPARE(bodiesSent(presencePath), QList<QByteArray> {R"({"status":"WORKING","icon":null})"});
        // The header carries the access token of the signed-in user.
        QCOMPARE(f->service.requests(QStringLiteral("PUT"), presencePath)[0].header("Authorization"),
            "Bearer " + f->user.tokens.accessToken.toUtf8());

        // Every 30 s from the sign-in.
        f->scheduler.advanceSeconds(29.9);
        settle();
        QCOMPARE(bodiesSent(presencePath).size(), 1);
        f->scheduler.advanceSeconds(0.1);
        QTRY_COMPARE(bodiesSent(presencePath).size(), 2);
    }

    void awayWithAnIconClearsTheIconAndReports()
    {
        f->presence->start();
        f->signIn();
        QTRY_COMPARE(bodiesSent(presencePath).size(), 1);
        f->state.statusIcon = StatusIcon::code;
        // An icon choice goes to the icon endpoint, apart from presence.
        QTRY_COMPARE(bodiesSent(iconPath), QList<QByteArray> {R"({"icon":"CODE"})"});
        f->state.status = ActivityStatus::away;
        // Going away clears the icon with a null put, then reports AWAY with no icon.
        QTRY_COMPARE(bodiesSent(iconPath), (QList<QByteArray> {R"({"icon":"CODE"})", R"({"icon":null})"}));
        QTRY_COMPARE(bodiesSent(presencePath).size(), 2);
        QCOMPARE(bodiesSent(presencePath)[1], R"({"status":"AWAY","icon":null})");
    }

    void eachChangeReportsOnce()
    {
        f->presence->start();
        f->signIn();
        QTRY_COMPARE(reports(), 1);
        // The first assignment after start reports even when it repeats the value.
        f->state.status = ActivityStatus::working;
        QTRY_COMPARE(reports(), 2);
        f->state.status = ActivityStatus::working;
        f->state.status = ActivityStatus::resting;
        f->state.status = ActivityStatus::working;
        // The repeated working is no change; resting and working then give one report each, taking
        // the count from 2 to 4.
        QTRY_COMPARE(reports(), 4);
        settle();
        QCOMPARE(reports(), 4);
        // The last body shows the final status, working.
        QCOMPARE(bodiesSent(presencePath).last(), R"({"status":"WORKING","icon":null})");
    }

    void nothingWhileInactive_data()
    {
        // Each row lacks one of the two conditions for activity: being signed in and having stored
        // tokens.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("tokens");
        QTest::newRow("signed out with tokens") << false << true;
        QTest::newRow("signed in without tokens") << true << false;
    }
    void nothingWhileInactive()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, tokens);
        if (tokens)
            f->storeTokens();
        f->isSignedIn = signedIn;
        f->presence->start();
        QVERIFY(!f->presence->isActive());
        // A forced heartbeat, status and icon changes and 90 s of time all send nothing; the
        // service logs no request of any kind.
        f->presence->heartbeatNow();
        f->state.status = ActivityStatus::resting;
        f->state.statusIcon = StatusIcon::music;
        f->scheduler.advanceSeconds(90);
        settle();
        QCOMPARE(f->service.requests().size(), 0);
    }

    void signOutStopsAndSignInStartsAfresh()
    {
        f->presence->start();
        f->signIn();
        QTRY_COMPARE(bodiesSent(presencePath).size(), 1);
        // Signing out 20 s in, before the first periodic report, stops the period: 60 more seconds
        // send nothing.
        f->scheduler.advanceSeconds(20);
        f->isSignedIn = false;
        // Chosen while signed out: not sent on its own, but carried by the next report.
        f->state.statusIcon = StatusIcon::focus;
        f->scheduler.advanceSeconds(60);
        settle();
        QCOMPARE(bodiesSent(presencePath).size(), 1);

        f->isSignedIn = true;
        // Signing back in reports at once, carrying the icon chosen while out.
        QTRY_COMPARE(bodiesSent(presencePath).size(), 2);
        QCOMPARE(bodiesSent(presencePath)[1], R"({"status":"WORKING","icon":"FOCUS"})");
        // The period restarts from this sign-in: nothing after 29.9 s, the third report at 30 s.
        f->scheduler.advanceSeconds(29.9);
        settle();
        QCOMPARE(bodiesSent(presencePath).size(), 2);
        f->scheduler.advanceSeconds(0.1);
        QTRY_COMPARE(bodiesSent(presencePath).size(), 3);
        // The icon chosen while signed out never went to the icon endpoint.
        QCOMPARE(f->service.requestCount(QStringLiteral("PUT"), iconPath), 0);
    }
};

KERPLIN_TEST(PresenceSyncTest)
#include "PresenceSyncTest.moc"
