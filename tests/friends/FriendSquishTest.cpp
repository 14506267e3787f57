/*
 * Exercises per-friend actions of FriendStore against the local test service through
 * FriendStoreFixture. The actions are squishes under their cooldown, hiding, showing again,
 * unfriending, and loading the together record. Each test starts from init's signed-in account
 * with two friends and a loaded store, with the service's request log emptied. The store changes
 * its lists at once, before the request goes out. The tests then check that the request reached
 * the service and, when a fault is injected, that the list is restored. Cooldowns run on the
 * fixture's scheduler, while the service keeps its own separate clock.
 */
#include "FriendStoreFixture.h"
#include "TestMain.h"

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {
// Route patterns as the service log records them, with the friend id as a placeholder. Requests
// are counted by method plus route.
const QString squishRoute = QStringLiteral("/api/v1/friends/{id}/squishes");
const QString hiddenRoute = QStringLiteral("/api/v1/friends/{id}/hidden");
const QString friendRoute = QStringLiteral("/api/v1/friends/{id}");
const QString post = QStringLiteral("POST");
const QString put = QStringLiteral("PUT");
const QString del = QStringLiteral("DELETE");
const QString get = QStringLiteral("GET");

// Adapts the boolean result to a Task<> that finish can drive, writing the answer through the
// pointer.
QCoro::Task<> loadHidden(FriendStore& store, bool* answer)
{
    *answer = co_await store.loadHidden();
}
} // namespace

// The operations on one friend against the local service: squishes under their cooldown,
// hiding, showing again and unfriending, each with the service refusing.
class FriendSquishTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FriendStoreFixture> f;
    // Service ids of the two friends init creates. Every action targets mochi; dubu is the friend
    // left in the list.
    qint64 mochi = 0;
    qint64 dubu = 0;

    FriendStore& store() { return *f->store; }
    // Fetched fresh on each call because reloads replace the store's copy. It dereferences without
    // a check, so the friend must still be listed.
    Friend mochiNow() { return *store().friendWithID(mochi); }
    int squishes() { return f->count(post, squishRoute); }
    bool cooling() { return store().isCooling(QString::number(mochi)); }
    bool loadHiddenNow()
    {
        bool answer = false;
        // QVERIFY returns from the function it sits in on failure, so it is wrapped in a void
        // lambda, letting this helper still return a bool.
        [&] { QVERIFY(finish(loadHidden(store(), &answer))); }();
        return answer;
    }

private Q_SLOTS:
    // Clearing requests last means every count in a test covers only that test's own calls, not
    // init's reload.
    void init()
    {
        f = std::make_unique<FriendStoreFixture>();
        QVERIFY(f->serviceStarted);
        f->signIn();
        mochi = f->addFriend(QStringLiteral("모찌"));
        dubu = f->addFriend(QStringLiteral("두부"));
        f->makeStore();
        QVERIFY(finish(store().reload()));
        QCOMPARE(f->names().size(), 2);
        f->service.clearRequests();
    }
    // Requires the fixture to settle before it is torn down, so a test that leaves work in flight
    // fails.
    void cleanup()
    {
        if (f)
            QVERIFY(f->settle());
        f.reset();
    }

    // The first press starts a 10 s cooldown from the fixture's start instant and sends. The
    // second press lands while cooling and is dropped, so exactly one request goes out, even after
    // everything settles.
    void twoQuickPressesSendOneSquish()
    {
        store().sendSquish(mochiNow());
        store().sendSquish(mochiNow());
        QVERIFY(cooling());
        QCOMPARE(store().coolingUntil(QString::number(mochi)), f->start.addSecs(10));
        QTRY_COMPARE(squishes(), 1);
        QVERIFY(f->settle());
        QCOMPARE(squishes(), 1);

        // Free again after ten seconds, not before; then the next press goes out.
        f->scheduler.advanceSeconds(9.9);
        QVERIFY(cooling());
        f->scheduler.advanceSeconds(0.1);
        QVERIFY(!cooling());
        QCOMPARE(store().squishCooling(), QSet<QString>());
        // Moves the service's clock by the same ten seconds, since the scheduler advances only the
        // store's time.
        f->service.advance(10);
        store().sendSquish(mochiNow());
        QTRY_COMPARE(squishes(), 2);
    }

    // The service's own wait lengthens the cooldown; a shorter one or none changes nothing.
    void theServiceLengthensTheCooldown_data()
    {
        // coolingFor is the total time until the friend is free. A Retry-After of 30 lengthens the
        // 10 s local cooldown to 30. A wait of 5, no wait or a negative wait leaves it at 10. int
        // max, beyond what a timer can hold, is capped at 86400 s.
        QTest::addColumn<std::optional<int>>("retryAfter");
        QTest::addColumn<double>("coolingFor");
        QTest::newRow("30 s") << std::optional<int>(30) << 30.0;
        QTest::newRow("5 s") << std::optional<int>(5) << 10.0;
        QTest::newRow("absent") << std::optional<int>() << 10.0;
        QTest::newRow("negative") << std::optional<int>(-100) << 10.0;
        QTest::newRow("beyond a timer") << std::optional<int>(std::numeric_limits<int>::max()) << 86400.0;
    }
    void theServiceLengthensTheCooldown()
    {
        QFETCH(std::optional<int>, retryAfter);
        QFETCH(double, coolingFor);
        // Only the first squish is refused, with a 429 that carries the Retry-After under test.
        Fault cooldown = Fault::error(429, QStringLiteral("SQUISH_COOLDOWN"));
        cooldown.retryAfterSeconds = retryAfter;
        f->service.injectFault(post, squishRoute, cooldown.only(1));
        store().sendSquish(mochiNow());
        QTRY_COMPARE(squishes(), 1);
        QVERIFY(f->settle());
        // Still cooling one second before the expected end, and free exactly at it.
        f->scheduler.advanceSeconds(coolingFor - 1);
        QVERIFY(cooling());
        f->scheduler.advanceSeconds(1);
        QVERIFY(!cooling());
    }

    // The service enforces 30 s, and its clock is never advanced. The local 10 s cooldown expires,
    // so the second press does reach the service. The service refuses with its full 30 s wait,
    // which becomes the new local cooldown.
    void squishCooldownOfTheRealService()
    {
        f->service.setSquishCooldown(30);
        store().sendSquish(mochiNow());
        QTRY_COMPARE(squishes(), 1);
        QVERIFY(f->settle());
        f->scheduler.advanceSeconds(10);
        QVERIFY(!cooling());
        // The service's clock stood still: it asks for all of its 30 s.
        store().sendSquish(mochiNow());
        QTRY_COMPARE(squishes(), 2);
        QVERIFY(f->settle());
        f->scheduler.advanceSeconds(29);
        QVERIFY(cooling());
        f->scheduler.advanceSeconds(1);
        QVERIFY(!cooling());
    }

    // The friendship is removed only on the service side, so the store still lists the friend when
    // the squish goes out. After the service's refusal the list loses that friend, while the local
    // cooldown still runs its usual 10 s.
    void aSquishToAFormerFriendReloadsTheList()
    {
        f->service.state().unfriend(f->me, mochi);
        store().sendSquish(mochiNow());
        QTRY_COMPARE(f->names(), QStringList {QStringLiteral("두부")});
        QVERIFY(cooling());
        f->scheduler.advanceSeconds(10);
        QVERIFY(!cooling());
    }

    // A 500 on the squish neither reloads the list nor changes the cooldown, which ends after the
    // usual 10 s.
    void otherFailuresAreDropped()
    {
        f->service.injectFault(post, squishRoute, Fault::error(500, QStringLiteral("BOOM")).only(1));
        store().sendSquish(mochiNow());
        QTRY_COMPARE(squishes(), 1);
        QVERIFY(f->settle());
        QCOMPARE(f->listLoads(), 0);
        f->scheduler.advanceSeconds(10);
        QVERIFY(!cooling());
    }

    // An id that does not parse as a number stops all four actions before any request is made. The
    // squish still puts that id into cooldown.
    void anIDThatIsNoNumberSendsNothing()
    {
        Friend odd = mochiNow();
        odd.id = QStringLiteral("12a");
        store().sendSquish(odd);
        store().hide(odd);
        store().unhide(odd);
        store().unfriend(odd);
        QVERIFY(store().isCooling(QStringLiteral("12a")));
        QVERIFY(f->settle());
        QCOMPARE(f->service.requests().size(), 0);
    }

    // Hiding removes the friend from the list and counts it at once, before the PUT is sent. A
    // successful PUT needs no list reload.
    void hide()
    {
        store().hide(mochiNow());
        QCOMPARE(f->names(), QStringList {QStringLiteral("두부")});
        QCOMPARE(store().hiddenCount(), 1);
        QTRY_COMPARE(f->count(put, hiddenRoute), 1);
        QVERIFY(f->settle());
        QVERIFY(f->service.state().friendships().isHidden(f->me, mochi));
        QCOMPARE(f->listLoads(), 0);
        QCOMPARE(store().hiddenFriends(), QList<Friend>()); // loaded when the section opens
    }

    // When the PUT is refused, the friend reappears in its former place and the hidden count drops
    // back to zero.
    void hideRefused()
    {
        f->service.injectFault(put, hiddenRoute, Fault::error(500, QStringLiteral("BOOM")).only(1));
        store().hide(mochiNow());
        QCOMPARE(f->names(), QStringList {QStringLiteral("두부")});
        QTRY_COMPARE(f->names(), QStringList({QStringLiteral("모찌"), QStringLiteral("두부")}));
        QCOMPARE(store().hiddenCount(), 0);
    }

    // The friend is hidden on the service, then the store reloads and loads the hidden list, so it
    // starts with one hidden friend and a count of one. Unhiding empties both at once. The friend
    // rejoins the main list only with the reload that follows, which the QTRY waits for.
    void showAgain()
    {
        f->service.state().setHidden(f->me, mochi, true);
        QVERIFY(finish(store().reload()));
        QVERIFY(loadHiddenNow());
        QCOMPARE(store().hiddenFriends().size(), 1);
        QCOMPARE(store().hiddenCount(), 1);

        store().unhide(store().hiddenFriends()[0]);
        QCOMPARE(store().hiddenFriends(), QList<Friend>());
        QCOMPARE(store().hiddenCount(), 0);
        QCOMPARE(f->names(), QStringList {QStringLiteral("두부")}); // back with the reload
        QTRY_COMPARE(f->names(), QStringList({QStringLiteral("모찌"), QStringLiteral("두부")}));
        QVERIFY(!f->service.state().friendships().isHidden(f->me, mochi));

        // Never below zero.
        store().unhide(mochiNow());
        QCOMPARE(store().hiddenCount(), 0);
    }

    // A refused unhide drops the count to zero at once. Recovery is two loads: first the hidden
    // list, requested with includeHidden=true, and then the main list without that item. The
    // friend ends up hidden again and absent from the main list.
    void showAgainRefused()
    {
        f->service.state().setHidden(f->me, mochi, true);
        QVERIFY(finish(store().reload()));
        QVERIFY(loadHiddenNow());
        // Cleared here so that lists[0] and lists[1] below are exactly the two recovery loads.
        f->service.clearRequests();
        f->service.injectFault(del, hiddenRoute, Fault::error(500, QStringLiteral("BOOM")).only(1));
        store().unhide(store().hiddenFriends()[0]);
        QCOMPARE(store().hiddenCount(), 0);
        // The hidden list comes back first, then the list.
        QTRY_COMPARE(store().hiddenFriends().size(), 1);
        QTRY_COMPARE(f->listLoads(), 2);
        QVERIFY(f->settle());
        QCOMPARE(store().hiddenCount(), 1);
        QCOMPARE(f->names(), QStringList {QStringLiteral("두부")});
        const QList<LoggedRequest> lists = f->service.requests(get, FriendStoreFixture::listRoute);
        QCOMPARE(lists[0].query.queryItemValue(QStringLiteral("includeHidden")), QStringLiteral("true"));
        QVERIFY(!lists[1].query.hasQueryItem(QStringLiteral("includeHidden")));
    }

    // Loading the hidden list keeps only entries the answer marks hidden. Neither entry carries
    // hidden true, so the list is empty, and the count follows it to 0, ignoring the answer's
    // hiddenCount of 4.
    void hiddenListWithoutHiddenFlags()
    {
        f->service.injectFault(get, FriendStoreFixture::listRoute,
            Fault::rawAnswer(200,
                R"({"friends": [{"id": 5, "petKind": "CHOCO", "presence": {"status": "AWAY"}},
                                {"id": 6, "petKind": "CHOCO", "presence": {"status": "AWAY"}, "hidden": false}],
                    "hiddenCount": 4})")
                .only(1));
        // Set beforehand so the check below shows the load replaced the value rather than leaving
        // it.
        store().hiddenCount = 3;
        QVERIFY(loadHiddenNow());
        QCOMPARE(store().hiddenFriends(), QList<Friend>());
        QCOMPARE(store().hiddenCount(), 0);

        // A failure answers false and keeps what was there.
        f->service.state().setHidden(f->me, mochi, true);
        // This load succeeds with one hidden friend, the state the failing load that follows must
        // keep.
        QVERIFY(loadHiddenNow());
        f->service.injectFault(
            get, FriendStoreFixture::listRoute, Fault::error(503, QStringLiteral("BOOM")).only(1));
        QVERIFY(!loadHiddenNow());
        QCOMPARE(store().hiddenFriends().size(), 1);
    }

    // Unfriending drops the friend and its together record at once and leaves the hidden count
    // alone. It sends one DELETE, and success needs no list reload.
    void unfriend()
    {
        QVERIFY(finish(store().loadTogether(mochiNow())));
        QVERIFY(store().together().contains(QString::number(mochi)));
        store().hiddenCount = 2;
        store().unfriend(mochiNow());
        QCOMPARE(f->names(), QStringList {QStringLiteral("두부")});
        QVERIFY(!store().together().contains(QString::number(mochi)));
        QCOMPARE(store().hiddenCount(), 2);
        QTRY_COMPARE(f->count(del, friendRoute), 1);
        QVERIFY(f->settle());
        QVERIFY(!f->service.state().friendships().contains(f->me, mochi));
        QCOMPARE(f->listLoads(), 0);
    }

    void unfriendRefused()
    {
        // When the DELETE is refused, the friend is dropped at first and then restored in its
        // former place.
        f->service.injectFault(del, friendRoute, Fault::error(500, QStringLiteral("BOOM")).only(1));
        store().unfriend(mochiNow());
        QCOMPARE(f->names(), QStringList {QStringLiteral("두부")});
        QTRY_COMPARE(f->names(), QStringList({QStringLiteral("모찌"), QStringLiteral("두부")}));
    }

    void togetherRecord()
    {
        // Sets the calendar zone to UTC+9 so the record's plain dates map to that zone's
        // midnights, matching the keys built below.
        f->calendar.setTimeZone(QTimeZone(9 * 3600));
        // The answer repeats one day with two values and includes an invalid date, and its
        // totalDays is not used in the check.
        f->service.injectFault(get, QStringLiteral("/api/v1/friends/{id}/together"),
            Fault::rawAnswer(200,
                R"({"from": "2025-11-01", "to": "2026-03-04", "totalDays": 99,
                    "days": [{"date": "2026-03-03", "minutes": 30}, {"date": "2026-03-04", "minutes": 15},
                             {"date": "2026-03-03", "minutes": 50}, {"date": "2026-02-31", "minutes": 5}]})")
                .only(1));
        QVERIFY(finish(store().loadTogether(mochiNow())));
        const QTimeZone seoul(9 * 3600);
        // The larger of two entries of a day; February 31st counts on into March 3rd.
        const TogetherDays expected {
            {QDate(2026, 3, 3).startOfDay(seoul), 50}, {QDate(2026, 3, 4).startOfDay(seoul), 15}};
        QCOMPARE(store().together().value(QString::number(mochi)), expected);
        const QList<LoggedRequest> asked
            = f->service.requests(get, QStringLiteral("/api/v1/friends/{id}/together"));
        // 17 weeks is 119 days, the same span as the sample together-days window.
        QCOMPARE(asked[0].query.queryItemValue(QStringLiteral("weeks")), QStringLiteral("17"));

        // A failure keeps the map; an empty record replaces it whole.
        f->service.injectFault(get, QStringLiteral("/api/v1/friends/{id}/together"),
            Fault::error(500, QStringLiteral("BOOM")).only(1));
        QVERIFY(finish(store().loadTogether(mochiNow())));
        QCOMPARE(store().together().value(QString::number(mochi)), expected);
        f->service.injectFault(get, QStringLiteral("/api/v1/friends/{id}/together"),
            Fault::rawAnswer(200, R"({"from": "2026-01-01", "to": "2026-03-04", "days": [], "totalDays": 0})")
                .only(1));
        QVERIFY(finish(store().loadTogether(mochiNow())));
        // An empty answer stores an empty map under the friend's id rather than removing the key.
        QVERIFY(store().together().contains(QString::number(mochi)));
        QCOMPARE(store().together().value(QString::number(mochi)), TogetherDays());
        // Outside the sample mode the week's count is the service's.
        store().serverTogetherDays = 4;
        QCOMPARE(store().togetherDaysThisWeek(), 4);
    }
};

KERPLIN_TEST(FriendSquishTest)
#include "FriendSquishTest.moc"
