/*
 * Tests the demo world on a test service that runs on virtual time. Before each test, `init`
 * starts a fresh service at the fixed instant `t0`, and `cleanup` stops it afterwards. Each test
 * builds a `DemoWorld` over that service with a scripted random source and seeds it. It then
 * drives the world either by advancing the service clock and calling `step`, or through the timer
 * that `start` runs. The checks cover three paths: the friends list that the browser-signed-in
 * user reads over HTTP, the events pushed to an open socket, and a timer that must not move a held
 * clock.
 */
#include "DemoWorld.h"
#include "ScriptedRandom.h"
#include "ServiceProbe.h"
#include "SocketProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

using namespace kerplin::testservice;
using namespace kerplin::testservice::test;

namespace {
// Passed to `startService` in `init`, so every test seeds its world at the same service time.
const QDateTime t0(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

// Reads the status of each demo friend in `friendIds` order, so two snapshots can be compared
// element by element. `user(id)` is dereferenced unchecked, so every id must exist in the given
// service.
QStringList statusesOf(const TestService& service, const DemoWorld& demo)
{
    QStringList statuses;
    for (const qint64 id : demo.friendIds())
        statuses.append(service.user(id)->presence.status);
    return statuses;
}
} // namespace

// The demo world of kerplin-test-service --demo, in virtual time.
class DemoTest : public ServiceTestCase
{
    Q_OBJECT
    kerplin::test::ScriptedRandom random;

private Q_SLOTS:
    // QtTest runs these around every test slot, so no test sees another's users, faults or
    // sockets.
    void init() { QVERIFY(startService(t0)); }
    void cleanup() { stopService(); }

    void theBrowserSignsInTheDemoUserWithFriendsOfEveryKind()
    {
        DemoWorld demo(*service, random);
        demo.seed();
        // The sign-in uses PKCE: the challenge goes to the browser sign-in, and the matching
        // verifier is sent at the exchange that yields the access token.
        const PkcePair pkce = PkcePair::make();
        const QString token = probe->exchange(probe->browserSignIn(pkce.challenge), pkce.verifier)
                                  .json()
                                  .value(QStringLiteral("accessToken"))
                                  .toString();
        // The token must belong to the demo user, because `seed` made that user the one the
        // browser sign-in signs in as.
        QCOMPARE(
            probe->get(QStringLiteral("/api/v1/me"), token).json().value(QStringLiteral("id")).toInteger(),
            demo.userId());

        const QJsonArray friends = probe->get(QStringLiteral("/api/v1/friends"), token)
                                       .json()
                                       .value(QStringLiteral("friends"))
                                       .toArray();
        // One entry per row of the demo friend table, none hidden, so all six come back without
        // `includeHidden`.
        QCOMPARE(friends.size(), 6);
        QSet<QString> kinds;
        int decorated = 0;
        int withIcon = 0;
        int working = 0;
        int togetherBefore = 0;
        for (const QJsonValue& value : friends) {
            const QJsonObject entry = value.toObject();
            kinds.insert(entry.value(QStringLiteral("petKind")).toString());
            // Each nickname must consist only of Hangul syllables, from start to end.
            QVERIFY(entry.value(QStringLiteral("nickname"))
                        .toString()
                        .contains(QRegularExpression(QStringLiteral("^[가-힣]+$"))));
            decorated += entry.value(QStringLiteral("decoration")).isString() ? 1 : 0;
            const QJsonObject presence = entry.value(QStringLiteral("presence")).toObject();
            withIcon += presence.value(QStringLiteral("icon")).isString() ? 1 : 0;
            working
                += presence.value(QStringLiteral("status")) == QJsonValue(QStringLiteral("WORKING")) ? 1 : 0;
            const Answer together = probe->get(QStringLiteral("/api/v1/friends/%1/together")
                                                   .arg(entry.value(QStringLiteral("id")).toInteger()),
                token);
            togetherBefore += together.json().value(QStringLiteral("totalDays")).toInt() > 0 ? 1 : 0;
        }
        QCOMPARE(kinds.size(), 6);
        // These bounds mean some friends have the feature and some do not. From the seed table,
        // three rows carry a decoration and four an icon, and the friends at indexes 0, 2 and 4
        // start out working; no time passes before this request.
        QVERIFY(decorated > 0 && decorated < 6);
        QVERIFY(withIcon > 0 && withIcon < 6);
        QVERIFY(working > 0 && working < 6);
        // Every friend must share at least one day of work with the user in the seeded history.
        QCOMPARE(togetherBefore, 6);
    }

    // Twelve steps of 5 seconds cover one minute. Friend 0's first change is due 20 to 55 s after
    // seeding, and friend 2's first squish 15 to 45 s after, so both land inside the loop.
    void friendsComeAndGoAndSquishWithinAMinute()
    {
        DemoWorld demo(*service, random);
        demo.seed();
        SocketProbe socket;
        socket.open(service->baseUrl(), service->issueTokens(demo.userId()).accessToken);
        // Waits until the service counts the socket, so that no event is pushed before it can be
        // received.
        QTRY_COMPARE(service->openSocketCount(demo.userId()), 1);

        for (int elapsed = 0; elapsed < 60; elapsed += 5) {
            service->advance(5);
            demo.step();
        }
        // Frames arrive asynchronously over the socket, hence the retrying checks.
        QTRY_VERIFY(socket.types().contains(QStringLiteral("presence.changed")));
        QTRY_VERIFY(socket.types().contains(QStringLiteral("squish.received")));
        const QJsonObject squish = socket.data(QStringLiteral("squish.received")).first();
        // The squish must come from one of the seeded friends.
        QVERIFY(demo.friendIds().contains(squish.value(QStringLiteral("fromFriendId")).toInteger()));
    }

    // The test relies on the clock that `startService` sets up being stopped. The timer then fires
    // roughly every millisecond during `qWait`, but its handler skips `step`, so even an hour of
    // advance leaves every status unchanged.
    void theTimerLeavesAHeldClockAlone()
    {
        DemoWorld held(*service, random);
        held.seed();
        const QStringList before = statusesOf(*service, held);
        held.start(1);
        service->advance(3600);
        QTest::qWait(30);
        QCOMPARE(statusesOf(*service, held), before);

        // A clock that follows the wall clock moves the demo on at the next tick.
        TestService running;
        DemoWorld demo(running, random);
        demo.seed();
        const QStringList first = statusesOf(running, demo);
        demo.start(1);
        // Moving the clock 120 s passes friend 0's first change (due within 20 to 55 s), so the
        // next tick flips at least one status.
        running.advance(120);
        QTRY_VERIFY(statusesOf(running, demo) != first);
    }
};

KERPLIN_TEST(DemoTest)
#include "DemoTest.moc"
