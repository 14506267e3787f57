#include "FakeDesktop.h"
#include "FakeSecretBackend.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "core/AppState.h"
#include "core/SampleFriendsSwitch.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"
#include "friends/views/DesktopFriendPetDirector.h"
#include "friends/views/FriendPetLineUp.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// What happened to one friend's pet window, kept after the window is gone.
struct PetRecord
{
    QString friendID;
    QDateTime madeAt;
    PetSize madeAt_size = PetSize::medium;
    QStringList events;
    bool presented = false;
    bool closed = false;
};

// A window that moves only when told: a walk lasts until the test calls arrive().
class RecordingPet final : public FriendPetOnScreen
{
public:
    RecordingPet(std::shared_ptr<PetRecord> record, PetSize size)
        : record(std::move(record))
        , size(size)
        , rect(0, 0, FriendPetLineUp::side(size), FriendPetLineUp::side(size))
    { }

    QRectF frame() const override { return rect; }
    bool isWalking() const override { return walking; }
    bool isRoaming() const override { return roaming; }
    void place(QPointF origin) override
    {
        rect.moveTo(origin);
        baseY = origin.y();
        log(QStringLiteral("place %1 %2").arg(origin.x()).arg(origin.y()));
    }
    void present() override { record->presented = true; }
    void walk(double x) override
    {
        log(QStringLiteral("walk %1").arg(x));
        roaming = false;
        walking = false;
        target = x;
        if (std::abs(x - rect.left()) < 0.5) {
            Q_EMIT arrived();
            return;
        }
        walking = true;
    }
    void resize(PetSize to, std::optional<double> x, std::optional<double> base) override
    {
        log(QStringLiteral("resize %1 %2 %3")
                .arg(rawValue(to), x ? QString::number(*x) : QStringLiteral("-"),
                    base ? QString::number(*base) : QStringLiteral("-")));
        if (to == size)
            return;
        size = to;
        const double side = FriendPetLineUp::side(to);
        if (base)
            baseY = *base;
        const double newX = x.value_or(rect.center().x() - side / 2);
        if (walking)
            target += newX - rect.left();
        rect = QRectF(newX, baseY, side, side);
    }
    void setRoaming(bool on) override
    {
        if (on == roaming)
            return;
        log(on ? QStringLiteral("roam") : QStringLiteral("settle"));
        if (on)
            walking = false;
        roaming = on;
    }
    void update(const Friend& shown) override
    {
        log(QStringLiteral("look %1 %2")
                .arg(rawValue(shown.petKind), shown.decoration ? shown.decoration->id : QStringLiteral("-")));
    }
    void close() override
    {
        walking = roaming = false;
        record->closed = true;
        log(QStringLiteral("close"));
    }

    // Ends the walk at its target.
    void arrive()
    {
        QVERIFY(walking);
        rect.moveTo(target, baseY);
        walking = false;
        Q_EMIT arrived();
    }

    std::shared_ptr<PetRecord> record;
    PetSize size;
    QRectF rect;
    double baseY = 0;
    double target = 0;
    bool walking = false;
    bool roaming = false;

private:
    void log(const QString& event) { record->events << event; }
};

const QDateTime nine(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

Friend person(const QString& id, std::optional<int> workingSinceMinute, PetKind kind = PetKind::choco)
{
    Friend f;
    f.id = id;
    f.name = QStringLiteral("friend ") + id;
    f.petKind = kind;
    f.presence = workingSinceMinute ? Friend::Presence::working(nine.addSecs(*workingSinceMinute * 60))
                                    : Friend::Presence::away(nine);
    return f;
}

} // namespace

// The director of friends' pets over recording windows, fake screens and virtual time: who
// comes, where pets stand, when they enter and leave.
class FriendPetDirectorTest : public QObject
{
    Q_OBJECT

    // The screen: 1440 × 900, a panel of 30 points along the bottom.
    const QRectF screenFrame {0, 0, 1440, 900};
    const QRectF visible {0, 30, 1440, 870};

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DefaultsStore> defaults;
    FakeSecretBackend keyring;
    TokenStore tokenStore {keyring};
    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<VirtualScheduler> scheduler;
    VirtualCalendar calendar;
    std::unique_ptr<APIClient> api;
    Published<bool> signedIn {false};
    std::unique_ptr<AppState> state;
    std::unique_ptr<FriendStore> store;
    FakeScreens screens;
    ScriptedRandom random;
    std::optional<QRectF> own;
    QList<std::shared_ptr<PetRecord>> made;
    std::unique_ptr<DesktopFriendPetDirector> director;

    void makeStore()
    {
        store = std::make_unique<FriendStore>(
            FriendStore::Services {*defaults, signedIn, *api, *scheduler, *clock, calendar, {}},
            createFriendSource(*defaults));
    }

    void makeDirector()
    {
        director = std::make_unique<DesktopFriendPetDirector>(
            DesktopFriendPetDirector::Services {*state, *store, screens, *scheduler, *clock, random,
                [this](const Friend& f, PetSize size) {
                    auto record = std::make_shared<PetRecord>();
                    record->friendID = f.id;
                    record->madeAt = clock->now();
                    record->madeAt_size = size;
                    made << record;
                    return std::make_unique<RecordingPet>(record, size);
                },
                [this] { return own; }});
        director->start();
        scheduler->runDue();
    }

    RecordingPet* pet(const QString& id) const { return static_cast<RecordingPet*>(director->pet(id)); }
    std::shared_ptr<PetRecord> record(const QString& id) const
    {
        for (auto it = made.crbegin(); it != made.crend(); ++it) {
            if ((*it)->friendID == id)
                return *it;
        }
        return nullptr;
    }
    QStringList madeIDs() const
    {
        QStringList ids;
        for (const auto& r : made)
            ids << r->friendID;
        return ids;
    }
    FriendPetLineUp lineUp() const { return FriendPetLineUp(visible, own, state->petSize()); }
    // Walks every walking pet to its target, as the real windows would in time.
    void arriveAll()
    {
        for (const auto& r : QList(made)) {
            if (RecordingPet* p = pet(r->friendID); p && p->walking)
                p->arrive();
        }
    }

    // Five friends who started working at 9:00, 9:05, 9:10, 9:15 and 9:20, listed latest first.
    QList<Friend> fiveWorking() const
    {
        return {person("920", 20), person("915", 15), person("910", 10), person("905", 5), person("900", 0)};
    }

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        defaults = std::make_unique<DefaultsStore>(dir->filePath(QStringLiteral("Kerplin.json")));
        clock = std::make_unique<VirtualClock>(nine.addSecs(30 * 60)); // launched at 9:30
        scheduler = std::make_unique<VirtualScheduler>(clock.get());
        api = std::make_unique<APIClient>(QUrl(QStringLiteral("http://127.0.0.1:9")), tokenStore, *clock);
        state = std::make_unique<AppState>(*defaults, *clock, calendar);
        state->showPet = true;
        state->keepFriendsNearby = false;
        state->wander = false;
        state->petSize = PetSize::medium;
        makeStore();
        screens.list = {{screenFrame, visible}};
        screens.mainIndex = 0;
        // Right of the centre, with room for every place on its left.
        own = QRectF(1000, 34, 128, 128);
        made.clear();
    }
    void cleanup()
    {
        director.reset();
        store.reset();
        state.reset();
    }

    void theFirstFourToStartWorkingStay()
    {
        state->keepFriendsNearby = true;
        store->friends = fiveWorking();
        makeDirector();
        QCOMPARE(director->stayers(), (QStringList {"900", "905", "910", "915"}));
        // From the right edge (the own pet's side), one second apart, the one bound for the
        // leftmost place first.
        scheduler->advanceSeconds(3);
        QCOMPARE(madeIDs(), (QStringList {"915", "910", "905", "900"}));
        for (int n = 0; n < made.size(); ++n) {
            QCOMPARE(made.at(n)->madeAt, nine.addSecs(30 * 60 + n));
            QVERIFY(made.at(n)->presented);
            QCOMPARE(made.at(n)->events.first(), QStringLiteral("place 1440 34"));
        }
        QCOMPARE(pet("915")->target, 1000.0 - 4 * 56);
        QCOMPARE(pet("900")->target, 1000.0 - 56);
        QVERIFY(!director->pet("920"));
        arriveAll();

        // The 9:00 friend stops: the 9:20 friend enters and the 9:00 friend's pet walks off to
        // the nearer (right) edge, then closes.
        QList<Friend> friends = fiveWorking();
        friends[4].presence = Friend::Presence::away(nine.addSecs(40 * 60));
        store->friends = friends;
        scheduler->runDue();
        QCOMPARE(director->stayers(), (QStringList {"905", "910", "915", "920"}));
        QCOMPARE(pet("900")->target, 1440.0);
        QVERIFY(director->isEntering("920"));
        scheduler->advanceSeconds(1);
        QVERIFY(director->pet("920"));
        QCOMPARE(pet("920")->target, 1000.0 - 4 * 56);
        // The others walk up one place.
        QCOMPARE(pet("905")->target, 1000.0 - 56);
        const auto leaving = record("900");
        pet("900")->arrive();
        QVERIFY(leaving->closed);
        QVERIFY(!director->pet("900"));
        QCOMPARE(director->petCount(), 4);
    }

    void entrancesStayASecondApartAcrossArrangements()
    {
        state->keepFriendsNearby = true;
        store->friends = {person("a", 0), person("b", 1)};
        makeDirector();
        scheduler->advanceSeconds(0.2);
        store->friends = {person("a", 0), person("b", 1), person("c", 2), person("d", 3)};
        scheduler->advanceSeconds(5);
        QCOMPARE(made.size(), 4);
        for (int n = 1; n < made.size(); ++n)
            QCOMPARE(made.at(n - 1)->madeAt.msecsTo(made.at(n)->madeAt), 1000);
    }

    void aStayerWhoLeavesBeforeItsEntranceNeverComes()
    {
        state->keepFriendsNearby = true;
        store->friends = {person("a", 0), person("b", 1)};
        makeDirector();
        // "b", bound for the place farther from the entrance edge, is in at once; "a" would come
        // a second later but stops working first.
        QCOMPARE(madeIDs(), QStringList {"b"});
        QVERIFY(director->isEntering("a"));
        store->friends = {person("a", std::nullopt), person("b", 1)};
        scheduler->advanceSeconds(3);
        QCOMPARE(madeIDs(), QStringList {"b"});
        QVERIFY(!director->isEntering("a"));
        QCOMPARE(director->stayers(), QStringList {"b"});
    }

    void visitsStayTwentyToFortySeconds_data()
    {
        QTest::addColumn<std::optional<int>>("workingSince"); // minutes after 9:00; none: away
        QTest::addColumn<double>("stay");
        QTest::newRow("away") << std::optional<int>() << 20.0;
        QTest::newRow("working 30 minutes") << std::optional(0) << 30.0;
        QTest::newRow("working an hour") << std::optional(-30) << 40.0;
    }
    void visitsStayTwentyToFortySeconds()
    {
        QFETCH(std::optional<int>, workingSince);
        QFETCH(double, stay);
        store->friends = {person("7", workingSince)};
        makeDirector();
        director->visit("7");
        RecordingPet* visitor = pet("7");
        QVERIFY(visitor);
        // In from the own pet's side, to the first place on its left.
        QCOMPARE(visitor->record->events.first(), QStringLiteral("place 1440 34"));
        QCOMPARE(visitor->target, 1000.0 - 56);
        QCOMPARE(director->seat("7"), std::optional(0));
        visitor->arrive();
        scheduler->advanceSeconds(stay - 0.001);
        QVERIFY(!visitor->walking);
        scheduler->advanceSeconds(0.001);
        // Out across the screen, by the far edge.
        QVERIFY(visitor->walking);
        QCOMPARE(visitor->target, -128.0);
        const auto gone = visitor->record;
        visitor->arrive();
        QVERIFY(gone->closed);
        QVERIFY(!director->pet("7"));
        QCOMPARE(director->seat("7"), std::nullopt);
    }

    void visitsAreRefusedWhenThereIsNoRoom()
    {
        store->friends = {person("1", 0), person("2", 0), person("3", 0), person("away", std::nullopt)};
        makeDirector();
        director->visit("1");
        director->visit("1");
        director->visit("2");
        // Two are out: a third waits.
        director->visit("3");
        QCOMPARE(madeIDs(), (QStringList {"1", "2"}));
        QCOMPARE(director->seat("2"), std::optional(1));
        QCOMPARE(pet("2")->target, 1000.0 - 112);
        // Not in the list, no screen, or show-pet off: nothing.
        pet("1")->arrive();
        scheduler->advanceSeconds(40);
        pet("1")->arrive();
        QVERIFY(!director->pet("1"));
        director->visit("stranger");
        state->showPet = false;
        scheduler->runDue();
        QCOMPARE(director->petCount(), 0);
        director->visit("3");
        state->showPet = true;
        screens.list.clear();
        director->visit("3");
        QCOMPARE(madeIDs(), (QStringList {"1", "2"}));
    }

    void theFirstRevisitComesAnHourAfterLaunch()
    {
        // Working since before launch, never visited.
        store->friends = {person("7", 0), person("8", std::nullopt)};
        makeDirector();
        scheduler->advanceSeconds(3599);
        QVERIFY(made.isEmpty());
        scheduler->advanceSeconds(1);
        QCOMPARE(madeIDs(), QStringList {"7"});
        QCOMPARE(made.first()->madeAt, nine.addSecs(30 * 60 + 3600));
        // Gone again after its stay; due again an hour after that visit began.
        pet("7")->arrive();
        scheduler->advanceSeconds(40);
        pet("7")->arrive();
        scheduler->advanceSeconds(3600 - 60 - 1);
        QCOMPARE(made.size(), 1);
        scheduler->advanceSeconds(60);
        QCOMPARE(made.size(), 2);
        // Not while the friends stay nearby.
        state->keepFriendsNearby = true;
        scheduler->advanceSeconds(2 * 3600);
        QCOMPARE(record("8"), nullptr);
    }

    void aVisitorWhoBecomesAStayerStays()
    {
        store->friends = {person("7", 0)};
        makeDirector();
        director->visit("7");
        pet("7")->arrive();
        state->keepFriendsNearby = true;
        scheduler->runDue();
        QCOMPARE(director->stayers(), QStringList {"7"});
        scheduler->advanceSeconds(40);
        // Still at its place: the end of the stay does not send it off.
        QCOMPARE(pet("7")->rect.left(), 1000.0 - 56);
        QVERIFY(!pet("7")->walking);
        QCOMPARE(made.size(), 1);
    }

    void aVisitorChosenOnItsWayOutIsNotClosed()
    {
        store->friends = {person("7", 0)};
        makeDirector();
        director->visit("7");
        pet("7")->arrive();
        scheduler->advanceSeconds(30);
        QCOMPARE(pet("7")->target, -128.0);
        state->keepFriendsNearby = true;
        scheduler->runDue();
        pet("7")->arrive();
        QVERIFY(!record("7")->closed);
        // Taken up again as a stayer: back to its place beside the own pet.
        scheduler->advanceSeconds(1);
        QCOMPARE(pet("7")->target, 1000.0 - 56);
        QCOMPARE(made.size(), 1);
    }

    void friendsLeavingTheListCloseAtOnce()
    {
        store->friends = {person("7", 0, PetKind::choco), person("8", 0)};
        makeDirector();
        director->visit("7");
        director->visit("8");
        QList<Friend> changed {person("7", 0, PetKind::peanut)};
        store->friends = changed;
        QVERIFY(record("8")->closed);
        QCOMPARE(record("7")->events.last(), QStringLiteral("look peanut -"));
        // The window it was walking in with is gone, its seat free.
        QCOMPARE(director->seat("8"), std::nullopt);
        store->friends = QList<Friend>();
        QVERIFY(record("7")->closed);
        QCOMPARE(director->petCount(), 0);
    }

    void stayersLeaveByTheNearerEdge()
    {
        state->keepFriendsNearby = true;
        store->friends = {person("a", 0), person("b", 1)};
        own = QRectF(300, 34, 128, 128); // left of the centre
        makeDirector();
        scheduler->advanceSeconds(2);
        // From the left edge, the one bound for the rightmost place first.
        QCOMPARE(madeIDs(), (QStringList {"a", "b"}));
        QCOMPARE(record("b")->events.first(), QStringLiteral("place -128 34"));
        arriveAll();
        QCOMPARE(pet("a")->rect.left(), 300.0 - 56);
        QCOMPARE(pet("b")->rect.left(), 300.0 - 112);
        // Now stand them far apart: each goes to its own nearer edge.
        pet("b")->place({1200, 34});
        state->keepFriendsNearby = false;
        scheduler->runDue();
        QCOMPARE(pet("a")->target, -128.0);
        QCOMPARE(pet("b")->target, 1440.0);
        arriveAll();
        QCOMPARE(director->petCount(), 0);
        // Without a screen a stayer closes at once.
        state->keepFriendsNearby = true;
        scheduler->advanceSeconds(3);
        QCOMPARE(director->petCount(), 2);
        screens.list.clear();
        state->keepFriendsNearby = false;
        scheduler->runDue();
        QCOMPARE(director->petCount(), 0);
    }

    void linedUpPetsFollowTheOwnPet()
    {
        state->keepFriendsNearby = true;
        store->friends = {person("a", 0)};
        makeDirector();
        scheduler->advanceSeconds(1);
        arriveAll();
        // The own pet is dragged up and to the left.
        own = QRectF(600, 200, 128, 128);
        scheduler->advanceSeconds(1);
        QCOMPARE(pet("a")->record->events.mid(pet("a")->record->events.size() - 2),
            (QStringList {"place 944 200", "walk 544"}));
    }

    void wanderingStayersRoam()
    {
        state->keepFriendsNearby = true;
        state->wander = true;
        store->friends = {person("a", 0), person("b", 1)};
        random.push(0.25);
        makeDirector();
        // Just placed at the edge, off the visible frame: first onto it, then roaming.
        QCOMPARE(madeIDs(), QStringList {"b"});
        QCOMPARE(pet("b")->target, (1440.0 - 128) * 0.25);
        pet("b")->arrive();
        QVERIFY(pet("b")->roaming);
        scheduler->advanceSeconds(1);
        pet("a")->arrive();
        QVERIFY(pet("a")->roaming);
        // Wander off: back in line at once.
        state->wander = false;
        scheduler->runDue();
        QVERIFY(!pet("a")->roaming);
        QCOMPARE(pet("a")->target, 1000.0 - 56);
        QCOMPARE(pet("b")->target, 1000.0 - 112);
        // Wander on while standing on the visible frame: roams where it stands.
        arriveAll();
        state->wander = true;
        scheduler->runDue();
        QVERIFY(pet("a")->roaming);
        QCOMPARE(pet("a")->record->events.last(), QStringLiteral("roam"));
    }

    void showPetOffClosesEverything()
    {
        state->keepFriendsNearby = true;
        store->friends = fiveWorking();
        makeDirector();
        scheduler->advanceSeconds(1.5);
        QCOMPARE(made.size(), 2);
        state->showPet = false;
        QCOMPARE(director->petCount(), 0);
        QVERIFY(director->stayers().isEmpty());
        scheduler->advanceSeconds(5);
        QCOMPARE(made.size(), 2);
        // On again: the stayers come back one after another.
        state->showPet = true;
        scheduler->advanceSeconds(3);
        QCOMPARE(director->petCount(), 4);
    }

    void sampleFriendsStay()
    {
        defaults->setBool(SampleFriendsSwitch::key, true);
        makeStore();
        QCOMPARE(store->friends().size(), 12);
        state->keepFriendsNearby = true;
        makeDirector();
        scheduler->advanceSeconds(4);
        // The four sample friends who have been working longest.
        QCOMPARE(director->stayers(), (QStringList {"9", "4", "1", "7"}));
        QCOMPARE(director->petCount(), 4);
        // A press squishes that friend (the sample store only cools down).
        Q_EMIT pet("4")->squished();
        QVERIFY(store->isCooling("4"));
    }

    void sizeChanges_data()
    {
        QTest::addColumn<bool>("keepNearby");
        QTest::addColumn<bool>("wander");
        QTest::addColumn<bool>("walking");
        QTest::addColumn<QStringList>("events");
        // The new places at large: own minX − 70.
        QTest::newRow("lined-up stayer at rest")
            << true << false << false << QStringList {"resize large 930 34"};
        QTest::newRow("lined-up stayer walking")
            << true << false << true << QStringList {"resize large - -", "walk 930"};
        QTest::newRow("roaming stayer") << true << true << false << QStringList {"resize large - -"};
        QTest::newRow("visitor at its place")
            << false << false << false << QStringList {"resize large 930 34"};
        QTest::newRow("visitor walking") << false << false << true << QStringList {"resize large - -"};
    }
    void sizeChanges()
    {
        QFETCH(bool, keepNearby);
        QFETCH(bool, wander);
        QFETCH(bool, walking);
        QFETCH(QStringList, events);
        state->keepFriendsNearby = keepNearby;
        state->wander = wander;
        store->friends = {person("7", 0)};
        makeDirector();
        if (keepNearby)
            scheduler->advanceSeconds(1);
        else
            director->visit("7");
        RecordingPet* p = pet("7");
        QVERIFY(p);
        if (!walking)
            p->arrive();
        if (wander)
            QVERIFY(p->roaming);
        const qsizetype before = p->record->events.size();
        state->petSize = PetSize::large;
        director->petSizeChanged(PetSize::large);
        QCOMPARE(p->record->events.mid(before), events);
        QCOMPARE(p->size, PetSize::large);
    }

    void sizeChangesWithoutPetsOrScreen()
    {
        store->friends = {person("7", 0)};
        makeDirector();
        // Nothing out: the next pet comes at the new size.
        director->petSizeChanged(PetSize::huge);
        director->visit("7");
        QCOMPARE(made.first()->madeAt_size, PetSize::huge);
        // No screen: nothing changes.
        screens.list.clear();
        director->petSizeChanged(PetSize::small);
        QCOMPARE(pet("7")->size, PetSize::huge);
    }
};

KERPLIN_TEST(FriendPetDirectorTest)
#include "FriendPetDirectorTest.moc"
