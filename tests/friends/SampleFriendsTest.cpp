#include "FriendStoreFixture.h"
#include "TestMain.h"
#include "core/SampleFriendsSwitch.h"

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {
QStringList idsOf(const QList<Friend>& friends)
{
    QStringList ids;
    for (const Friend& f : friends)
        ids << f.id;
    return ids;
}

QCoro::Task<> keep(QCoro::Task<std::optional<QString>> task, std::optional<QString>* answer)
{
    *answer = co_await std::move(task);
}

QCoro::Task<> keep(QCoro::Task<bool> task, bool* answer)
{
    *answer = co_await std::move(task);
}
} // namespace

// The store with the sample-friends switch on: twelve built-in friends, every operation's
// sample behaviour, and not one request to the service.
class SampleFriendsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FriendStoreFixture> f;

    FriendStore& makeSampleStore()
    {
        f->defaults.setBool(SampleFriendsSwitch::key, true);
        return f->makeStore();
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<FriendStoreFixture>();
        QVERIFY(f->serviceStarted);
        // Tokens are held, so any request would reach the service.
        f->signIn();
    }
    void cleanup()
    {
        QVERIFY(f->settle());
        QCOMPARE(f->service.requests().size(), 0);
        f.reset();
    }

    void createdWithTheSampleFriends()
    {
        FriendStore& store = makeSampleStore();
        QCOMPARE(idsOf(store.friends()),
            QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
        int working = 0;
        for (const Friend& friend_ : store.friends())
            working += friend_.presence.isWorking();
        QCOMPARE(working, 7);
        QCOMPARE(store.hiddenCount(), 0);
        QCOMPARE(store.mate()->id, QStringLiteral("1"));
        QCOMPARE(store.todayMate()->id, QStringLiteral("1"));
        QCOMPARE(store.together().size(), 12);
        QCOMPARE(store.together().value(QStringLiteral("1")),
            SampleFriends::together(0, f->clock.now(), f->calendar.timeZone()));
        QCOMPARE(store.inviteCode(), QStringLiteral("P3XW8D"));
    }

    void createdWithOneHiddenAndAStoredCode()
    {
        f->defaults.setStringList(FriendStore::hiddenIDsKey, {QStringLiteral("1")});
        f->defaults.setString(FriendStore::inviteCodeKey, QStringLiteral("K7PQ2M"));
        FriendStore& store = makeSampleStore();
        QCOMPARE(store.friends().size(), 11);
        QCOMPARE(store.friends()[0].id, QStringLiteral("2"));
        QCOMPARE(store.hiddenCount(), 1);
        QCOMPARE(store.mate()->id, QStringLiteral("2"));
        QVERIFY(store.together().contains(QStringLiteral("1")));
        QCOMPARE(store.inviteCode(), QStringLiteral("K7PQ2M"));
    }

    void everyOperation()
    {
        FriendStore& store = makeSampleStore();
        store.start();
        const QList<Friend> all = store.friends();

        // Loads, polls and realtime events do nothing.
        store.refresh();
        QVERIFY(finish(store.reload()));
        f->post(notifications::popoverDidOpen);
        f->scheduler.advanceSeconds(60);
        f->post(notifications::popoverDidClose);
        store.apply(RealtimeMessage::PresenceChanged {3, QStringLiteral("WORKING"), {}, {}}, f->clock.now());
        store.apply(RealtimeMessage::PresenceChanged {99, QStringLiteral("WORKING"), {}, {}}, f->clock.now());
        store.apply(RealtimeMessage::WorkStarted {3, QStringLiteral("BUTTER"), {}});
        QVERIFY(finish(store.loadTogether(all[2])));
        QCOMPARE(store.friends(), all);

        // Signing out empties nothing.
        f->isSignedIn = false;
        QCOMPARE(store.friends(), all);
        QCOMPARE(store.together().size(), 12);
        f->isSignedIn = true;

        // A squish only cools down.
        store.sendSquish(all[4]);
        QVERIFY(store.isCooling(QStringLiteral("5")));
        f->scheduler.advanceSeconds(10);
        QVERIFY(!store.isCooling(QStringLiteral("5")));

        // Hiding is kept in the settings; the hidden section shows the stored ones.
        store.hide(all[0]);
        store.hide(all[6]);
        QCOMPARE(store.friends().size(), 10);
        QCOMPARE(store.hiddenCount(), 2);
        QCOMPARE(QSet<QString>(store.hiddenIDs()), QSet<QString>({QStringLiteral("1"), QStringLiteral("7")}));
        const QStringList stored
            = f->defaults.stringListValue(FriendStore::hiddenIDsKey).value_or(QStringList());
        QCOMPARE(QSet<QString>(stored.begin(), stored.end()), store.hiddenIDs());
        bool loaded = false;
        QVERIFY(finish(keep(store.loadHidden(), &loaded)));
        QVERIFY(loaded);
        QCOMPARE(idsOf(store.hiddenFriends()), QStringList({"1", "7"}));

        // Unfriending lasts until the sample data load again, which showing a friend does.
        store.unfriend(all[1]);
        QCOMPARE(store.friends()[0].id, QStringLiteral("3"));
        QVERIFY(!store.together().contains(QStringLiteral("2")));
        store.unhide(store.hiddenFriends()[0]);
        QCOMPARE(idsOf(store.hiddenFriends()), QStringList({"7"}));
        QCOMPARE(store.hiddenCount(), 1);
        QCOMPARE(store.friends().size(), 11);
        QCOMPARE(store.friends()[1].id, QStringLiteral("2"));
        QCOMPARE(store.mate()->id, QStringLiteral("1"));
        QCOMPARE(store.together().size(), 12);
        QCOMPARE(f->defaults.stringListValue(FriendStore::hiddenIDsKey), QStringList({QStringLiteral("7")}));

        // Joining is refused for anything that yields a code.
        std::optional<QString> message;
        QVERIFY(
            finish(keep(store.join(QStringLiteral("  https://kerplin.app/invite/ab12cd?x=1 ")), &message)));
        QCOMPARE(
            message, std::optional<QString>(QStringLiteral("샘플 친구 모드에서는 친구를 추가할 수 없어요")));
        QVERIFY(finish(keep(store.join(QStringLiteral("https://kerplin.app/invite/")), &message)));
        QCOMPARE(message, std::nullopt);
    }

    // Real timers of this length may fire a little early, and the wall clock may move back:
    // a check before the end looks again at the end, so the button never stays cooling.
    void aCooldownCheckedEarlyLooksAgain()
    {
        f->defaults.setBool(SampleFriendsSwitch::key, true);
        VirtualScheduler timers; // not linked: the clock moves only when told
        FriendStore store({f->defaults, f->isSignedIn, f->api, timers, f->clock, f->calendar, {}},
            createFriendSource(f->defaults));
        store.sendSquish(store.friends()[0]);
        f->clock.advance(9.5);
        timers.advanceSeconds(10);
        QVERIFY(store.isCooling(QStringLiteral("1")));
        QCOMPARE(timers.pendingCount(), 1);
        f->clock.advance(0.5);
        timers.advanceSeconds(0.5);
        QVERIFY(!store.isCooling(QStringLiteral("1")));
        QCOMPARE(timers.pendingCount(), 0);
    }

    void daysTogetherThisWeekAreCounted_data()
    {
        QTest::addColumn<Qt::DayOfWeek>("firstDay");
        QTest::addColumn<int>("days");
        // Wednesday 4 March: Monday to Wednesday have minutes; Sunday the 1st too.
        QTest::newRow("weeks from Monday") << Qt::Monday << 3;
        QTest::newRow("weeks from Sunday") << Qt::Sunday << 4;
    }
    void daysTogetherThisWeekAreCounted()
    {
        QFETCH(Qt::DayOfWeek, firstDay);
        f->calendar.setFirstDayOfWeek(firstDay);
        FriendStore& store = makeSampleStore();
        store.serverTogetherDays = 6;
        QTEST(store.togetherDaysThisWeek(), "days");
    }

    // The switch is read once, when the store is built: turned on while a list is asked for,
    // it changes nothing, and the answer is applied.
    void theSwitchTurnedOnLater()
    {
        f->addFriend(QStringLiteral("모찌"));
        FriendStore& store = f->makeStore();
        f->service.injectFault(
            QStringLiteral("GET"), FriendStoreFixture::listRoute, Fault::delay(200).only(1));
        const auto reloaded = whenDone(store.reload());
        QTRY_COMPARE(f->listLoads(), 1);
        f->defaults.setBool(SampleFriendsSwitch::key, true);
        QTRY_VERIFY(*reloaded);
        QCOMPARE(f->names(), QStringList({QStringLiteral("모찌")}));
        QVERIFY(f->settle());
        f->service.clearRequests();
    }
};

KERPLIN_TEST(SampleFriendsTest)
#include "SampleFriendsTest.moc"
