/*
 * Drives FriendStore end to end against the local test service through FriendStoreFixture. The
 * covered behaviour is loading the list and today's mate, dropping answers from superseded
 * refreshes or earlier sessions, what sign-out clears and keeps, polling tied to popover
 * notifications and socket state, realtime events, and joining by invite code. Each test gets a
 * fresh fixture and signs in itself. Answers are slowed with injected delays, so a change made
 * while they wait, such as a new friend or a sign-out, shows whether a stale answer was applied.
 * FriendsLog captures the friends logging category to check how a refused join is logged.
 */
#include "FriendStoreFixture.h"
#include "RecordingFriendPetDirector.h"
#include "RecordingSquishInbox.h"
#include "TestMain.h"
#include "core/AppState.h"
#include "friends/RealtimeClient.h"
#include "platform/SleepWatcher.h"

#include <QJsonObject>
#include <QLoggingCategory>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {
// Adapts a task that returns an optional message to a Task<> that finish can run, writing the
// result into the caller's variable.
QCoro::Task<> keep(QCoro::Task<std::optional<QString>> task, std::optional<QString>* answer)
{
    *answer = co_await std::move(task);
}

// What the friends' logging category says while it lives, with its debug level on.
class FriendsLog
{
public:
    // Enables the category's debug level and installs the recorder, saving the previous handler
    // both for forwarding and for restoring.
    FriendsLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("kerplin.friends.debug=true"));
        s_previous = qInstallMessageHandler(record);
    }
    // Restores the handler and filter rules and empties the captured messages, since the storage
    // is static and would otherwise carry into the next instance.
    ~FriendsLog()
    {
        qInstallMessageHandler(s_previous);
        QLoggingCategory::setFilterRules(QString());
        s_seen.clear();
    }
    // The messages at `type`.
    static QStringList at(QtMsgType type) { return s_seen.value(type); }
    // The messages that reach stderr by default: information and above.
    static QStringList loud() { return at(QtInfoMsg) + at(QtWarningMsg) + at(QtCriticalMsg); }

private:
    // Captures only the friends category, so other output still reaches the handler that was
    // installed before.
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (QLatin1String(context.category) == QLatin1String("kerplin.friends"))
            s_seen[type] << message;
        else
            s_previous(type, context, message);
    }
    // Static because a message handler is a plain function pointer with no object to hold state,
    // so two live FriendsLog instances would share and overwrite these.
    static inline QtMessageHandler s_previous = nullptr;
    static inline QHash<QtMsgType, QStringList> s_seen;
};
} // namespace

// The friends list against the local service: loads and today's mate, what sign-out forgets,
// polling while the popover is open, and the realtime updates.
class FriendStoreServiceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FriendStoreFixture> f;

    // Two friends at work together with the user for ten minutes: the service names one mate.
    qint64 workTogether(qint64 friendID)
    {
        // Both start working on the service, and its clock moves ten minutes (600 s), after which
        // it names them mates. The id is returned so calls can be nested.
        f->service.startWorking(f->me);
        f->service.startWorking(friendID);
        f->service.advance(600);
        return friendID;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<FriendStoreFixture>();
        QVERIFY(f->serviceStarted);
    }
    void cleanup() { f.reset(); }

    // Three friends exist, but the hidden third is left out of the list and only counted. start
    // loads both the list and the mate. The mate is working because workTogether started it on the
    // service.
    void loadsTheListAndTodaysMate()
    {
        f->signIn();
        const qint64 mochi = f->addFriend(QStringLiteral("모찌"), QStringLiteral("HOBBANG"));
        const qint64 dubu = f->addFriend(QStringLiteral("두부"));
        f->service.state().setHidden(f->me, f->addFriend(QStringLiteral("숨김")), true);
        workTogether(mochi);
        FriendStore& store = f->makeStore();
        store.start();

        QTRY_COMPARE(f->names(), QStringList({QStringLiteral("모찌"), QStringLiteral("두부")}));
        QCOMPARE(store.hiddenCount(), 1);
        QTRY_VERIFY(store.mate().has_value());
        QCOMPARE(store.mate()->id, QString::number(mochi));
        QCOMPARE(store.todayMate()->presence.kind, Friend::Presence::Kind::working);
        QCOMPARE(store.friendWithID(dubu)->name, QStringLiteral("두부"));
        QCOMPARE(store.friendWithID(mochi)->petKind, PetKind::hobbang);
        QCOMPARE(store.friendWithID(12345), std::nullopt);

        // Hiding today's mate keeps the mate but shows none.
        store.hide(*store.todayMate());
        QVERIFY(store.mate().has_value());
        QCOMPARE(store.todayMate(), std::nullopt);
    }

    // A stale mate is planted first. An empty list skips the mate request entirely and clears the
    // mate.
    void anEmptyListAsksForNoMate()
    {
        f->signIn();
        FriendStore& store = f->makeStore();
        store.mate = Friend::fromMate({9, QStringLiteral("예전"), QStringLiteral("CHOCO"), {}}, f->start, {});
        QVERIFY(finish(store.reload()));
        QCOMPARE(f->listLoads(), 1);
        QCOMPARE(f->mateLoads(), 0);
        QCOMPARE(store.mate(), std::nullopt);
    }

    // With the list request failing, the old list is kept, yet the mate is still requested, which
    // makes the second mate load. When that request fails too, the previous mate is kept.
    void aFailedListStillAsksForTheMate_aFailedMateKeepsIt()
    {
        f->signIn();
        const qint64 mochi = workTogether(f->addFriend(QStringLiteral("모찌")));
        FriendStore& store = f->makeStore();
        QVERIFY(finish(store.reload()));
        QCOMPARE(store.mate()->id, QString::number(mochi));

        f->service.injectFault(
            QStringLiteral("GET"), FriendStoreFixture::listRoute, Fault::error(500, "BOOM").only(1));
        f->service.injectFault(
            QStringLiteral("GET"), FriendStoreFixture::mateRoute, Fault::error(503, "BOOM").only(1));
        QVERIFY(finish(store.reload()));
        QCOMPARE(f->mateLoads(), 2);
        QCOMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        QCOMPARE(store.mate()->id, QString::number(mochi));
    }

    // The latest refresh wins: an earlier load still waiting for its answer is not applied.
    void twoQuickRefreshes()
    {
        f->signIn();
        f->addFriend(QStringLiteral("모찌"));
        FriendStore& store = f->makeStore();
        // Only the first list request is delayed. The second refresh answers first, and its list
        // must survive the late first answer.
        f->service.injectFault(
            QStringLiteral("GET"), FriendStoreFixture::listRoute, Fault::delay(400).only(1));
        store.refresh();
        QTRY_COMPARE(f->listLoads(), 1);
        store.refresh();
        QTRY_COMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        // The slow answer is made only now, and would add this friend.
        f->addFriend(QStringLiteral("두부"));
        QVERIFY(f->settle());
        QCOMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        // Two list loads reached the service: the delayed answer arrived but was not applied.
        QCOMPARE(f->listLoads(), 2);
    }

    // Fills every piece of per-account state first: list, mate, together record, hidden list,
    // squish cooldown, week count, invite code and a pending code from a link.
    void signOutForgetsTheAccountsFriends()
    {
        f->signIn();
        const qint64 mochi = workTogether(f->addFriend(QStringLiteral("모찌")));
        f->service.state().setHidden(f->me, f->addFriend(QStringLiteral("숨김")), true);
        FriendStore& store = f->makeStore();
        store.start();
        QTRY_VERIFY(store.mate().has_value());
        QVERIFY(finish(store.loadTogether(*store.friendWithID(mochi))));
        QVERIFY(store.together().contains(QString::number(mochi)));
        QVERIFY(finish([](FriendStore& s) -> QCoro::Task<> { co_await s.loadHidden(); }(store)));
        QCOMPARE(store.hiddenFriends().size(), 1);
        store.sendSquish(*store.friendWithID(mochi));
        store.serverTogetherDays = 3;
        store.inviteCode = QStringLiteral("K7PQ2M");
        store.openInviteLink(QUrl(QStringLiteral("kerplin://invite/abc")));
        QVERIFY(f->settle());

        // A load already under way must not bring them back.
        f->service.injectFault(
            QStringLiteral("GET"), FriendStoreFixture::listRoute, Fault::delay(200).only(1));
        // Both loads are delayed, so they are still waiting when the sign-out below happens.
        const auto reloaded = whenDone(store.reload());
        f->service.injectFault(QStringLiteral("GET"), QStringLiteral("/api/v1/friends/{id}/together"),
            Fault::delay(200).only(1));
        const auto togetherLoaded = whenDone(store.loadTogether(*store.friendWithID(mochi)));
        QTRY_COMPARE(f->listLoads(), 2);
        QTRY_COMPARE(f->count(QStringLiteral("GET"), QStringLiteral("/api/v1/friends/{id}/together")), 2);
        f->isSignedIn = false;
        // Cleared the moment the fixture reports signed out, before the waiting answers arrive.
        QCOMPARE(store.friends(), QList<Friend>());
        QCOMPARE(store.together(), (QHash<QString, TogetherDays>()));
        QCOMPARE(store.hiddenCount(), 0);
        QCOMPARE(store.hiddenFriends(), QList<Friend>());
        QCOMPARE(store.mate(), std::nullopt);
        // Once both delayed loads have finished, their answers must not have refilled the state.
        QTRY_VERIFY(*reloaded && *togetherLoaded);
        QCOMPARE(store.friends(), QList<Friend>());
        QCOMPARE(store.mate(), std::nullopt);
        QCOMPARE(store.together(), (QHash<QString, TogetherDays>()));
        // Kept: the cooldown, the codes and the week's count.
        QCOMPARE(store.squishCooling(), QSet<QString> {QString::number(mochi)});
        QCOMPARE(store.serverTogetherDays(), 3);
        QCOMPARE(store.inviteCode(), QStringLiteral("K7PQ2M"));
        // The pending code comes from the opened link's last segment in upper case.
        QCOMPARE(store.pendingInviteCode(), std::optional<QString>(QStringLiteral("ABC")));

        // Signed out, nothing loads at all.
        const int loads = f->listLoads();
        store.refresh();
        QVERIFY(finish(store.reload()));
        QVERIFY(f->settle());
        QCOMPARE(f->listLoads(), loads);
    }

    // A load asked for before a sign-out answers after a new sign-in: it belongs to the old
    // session and is dropped; the new session's own load fills the list.
    void anAnswerOfAnEarlierSession()
    {
        f->signIn();
        const qint64 mochi = f->addFriend(QStringLiteral("모찌"));
        FriendStore& store = f->makeStore();
        store.start();
        QTRY_COMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        f->service.injectFault(
            QStringLiteral("GET"), FriendStoreFixture::listRoute, Fault::delay(300).only(1));
        // The reload waits longer than the together load, and both span the sign-out and the new
        // sign-in below.
        const auto reloaded = whenDone(store.reload());
        f->service.injectFault(QStringLiteral("GET"), QStringLiteral("/api/v1/friends/{id}/together"),
            Fault::delay(200).only(1));
        const auto togetherLoaded = whenDone(store.loadTogether(*store.friendWithID(mochi)));
        QTRY_COMPARE(f->listLoads(), 2);
        QTRY_COMPARE(f->count(QStringLiteral("GET"), QStringLiteral("/api/v1/friends/{id}/together")), 1);
        // Signing out and straight back in starts a new session, which makes its own list load,
        // the third in all.
        f->isSignedIn = false;
        f->isSignedIn = true;
        QTRY_COMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        // The slow answer is made only now, and would add this friend.
        f->addFriend(QStringLiteral("두부"));
        QTRY_VERIFY(*reloaded && *togetherLoaded);
        QVERIFY(f->settle());
        QCOMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        // The old session's together answer is dropped as well, leaving no record.
        QVERIFY(store.together().isEmpty());
        QCOMPARE(f->listLoads(), 3);
    }

    // An open popover loads once at once and then starts a repeating tick every 30 s. The tick
    // loads only while the socket is disconnected.
    void pollsWhileThePopoverIsOpen()
    {
        f->signIn();
        f->addFriend(QStringLiteral("모찌"));
        FriendStore& store = f->makeStore();
        store.start();
        QTRY_COMPARE(f->listLoads(), 1);
        QVERIFY(f->settle());

        // Opening loads once at once, also while the socket is connected; the ticks skip.
        f->isConnected = true;
        f->post(notifications::popoverDidOpen);
        QTRY_COMPARE(f->listLoads(), 2);
        f->scheduler.advanceSeconds(90);
        QVERIFY(f->settle());
        QCOMPARE(f->listLoads(), 2);

        // With the socket down every tick loads.
        f->isConnected = false;
        f->scheduler.advanceSeconds(30);
        QTRY_COMPARE(f->listLoads(), 3);
        f->scheduler.advanceSeconds(30);
        QTRY_COMPARE(f->listLoads(), 4);

        // Closing stops the ticks; opening again starts one timer, not a second.
        f->post(notifications::popoverDidClose);
        f->scheduler.advanceSeconds(120);
        QVERIFY(f->settle());
        QCOMPARE(f->listLoads(), 4);
        f->post(notifications::popoverDidOpen);
        f->post(notifications::popoverDidOpen);
        QTRY_COMPARE(f->listLoads(), 5);
        f->scheduler.advanceSeconds(30);
        QVERIFY(f->settle());
        QCOMPARE(f->listLoads(), 6);
        // After the double open, exactly one poll timer remains scheduled.
        QCOMPARE(f->scheduler.pendingCount(), 1);
    }

    // For presence changes, apply takes the arrival instant. WORKING with its own instant uses
    // that instant, and WORKING without one uses arrival. AWAY uses arrival even when the event
    // carries an instant. A lower-case icon code gives no icon, matching fromServer.
    void realtimeUpdates()
    {
        f->signIn();
        const qint64 mochi = f->addFriend(QStringLiteral("모찌"), QStringLiteral("HOBBANG"));
        FriendStore& store = f->makeStore();
        QVERIFY(finish(store.reload()));
        const QString id = QString::number(mochi);
        const QDateTime arrival = f->start.addSecs(90);

        // Working with its own instant and an icon; then resting from the event's arrival.
        store.apply(RealtimeMessage::PresenceChanged {mochi, QStringLiteral("WORKING"),
                        QStringLiteral("CODE"), f->start.addSecs(-300)},
            arrival);
        QCOMPARE(store.friends()[0].presence, Friend::Presence::working(f->start.addSecs(-300)));
        QCOMPARE(store.friends()[0].statusIcon, std::optional<StatusIcon>(StatusIcon::code));
        store.apply(
            RealtimeMessage::PresenceChanged {mochi, QStringLiteral("WORKING"), QStringLiteral("code"), {}},
            arrival);
        QCOMPARE(store.friends()[0].presence, Friend::Presence::working(arrival));
        QCOMPARE(store.friends()[0].statusIcon, std::nullopt);
        store.apply(RealtimeMessage::PresenceChanged {mochi, QStringLiteral("AWAY"), {}, f->start}, arrival);
        QCOMPARE(store.friends()[0].presence, Friend::Presence::away(arrival));

        // The pet changes; an unknown kind keeps the friend's; no decoration takes it off.
        store.apply(
            RealtimeMessage::WorkStarted {mochi, QStringLiteral("Butter"), QStringLiteral("unknown")});
        // The kind name is matched regardless of case in this event, and the unknown decoration id
        // leaves the friend without a decoration.
        QCOMPARE(store.friends()[0].petKind, PetKind::butter);
        QCOMPARE(store.friends()[0].decoration, std::nullopt);
        // DRAGON is not a known kind, so butter stays. A work-start event leaves the presence
        // untouched.
        store.apply(RealtimeMessage::WorkStarted {mochi, QStringLiteral("DRAGON"), {}});
        QCOMPARE(store.friends()[0].petKind, PetKind::butter);
        QCOMPARE(store.friends()[0].presence, Friend::Presence::away(arrival));

        // Strangers: a presence makes the list reload, a work start changes nothing.
        const QList<Friend> before = store.friends();
        store.apply(RealtimeMessage::WorkStarted {mochi + 1, QStringLiteral("CHOCO"), {}});
        QCOMPARE(store.friends(), before);
        QVERIFY(f->settle());
        QCOMPARE(f->listLoads(), 1);
        store.apply(RealtimeMessage::PresenceChanged {mochi + 1, QStringLiteral("WORKING"), {}, {}}, arrival);
        QTRY_COMPARE(f->listLoads(), 2);
    }

    // The real realtime client hands the service's events to the store, which updates the list.
    void eventsOverTheSocket()
    {
        AppState state(f->defaults, f->clock, f->calendar);
        SleepWatcher sleepWatcher;
        RecordingSquishInbox inbox;
        RecordingFriendPetDirector director(state);
        f->signIn();
        const qint64 mochi = f->addFriend(QStringLiteral("모찌"), QStringLiteral("PEANUT"));
        FriendStore& store = f->makeStore();
        store.start();
        // The store is the client's event sink next to the recording inbox. The director is
        // reached only through the friendStartedWork signal connected below.
        RealtimeClient client(
            {f->api, f->tokenStore, f->isSignedIn, sleepWatcher, f->scheduler, f->clock, store, inbox});
        QObject::connect(&client, &RealtimeClient::friendStartedWork,
            [&director](const QString& friendID) { director.friendStartedWork(friendID); });
        client.start();
        QTRY_VERIFY(client.isConnected());
        QTRY_COMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        QVERIFY(!store.friends()[0].presence.isWorking());

        // Starting work on the service reaches the store as a working presence, and the director
        // as one visit for that friend's id.
        f->service.startWorking(mochi);
        QTRY_VERIFY(store.friends()[0].presence.isWorking());
        QCOMPARE(director.visits, QStringList {QString::number(mochi)});

        // A new friend is announced, and the list reloads.
        f->addFriend(QStringLiteral("두부"));
        QTRY_COMPARE(f->names().size(), 2);
    }

    // The join text is cut down to the code: surrounding space, the invite URL prefix, its query
    // and the trailing newline are dropped. The lower-cased code is sent back in the case the
    // service issued it. A friend befriended earlier and hidden is shown after joining again.
    void join()
    {
        f->signIn();
        FriendStore& store = f->makeStore();
        const qint64 mochi = f->service.createUser({QStringLiteral("모찌")});
        const QString code = f->service.user(mochi)->inviteCode;
        // Befriended before and hidden: joining again shows the friend.
        f->service.makeFriends(f->me, mochi);
        f->service.state().setHidden(f->me, mochi, true);

        // Preset so that a nullopt afterwards proves the call wrote its result.
        std::optional<QString> message = QStringLiteral("unset");
        QVERIFY(finish(keep(store.join(QStringLiteral(" https://kerplin.app/invite/") + code.toLower()
                                + QStringLiteral("?ref=1\n")),
            &message)));
        QCOMPARE(message, std::nullopt);
        QCOMPARE(f->names(), QStringList {QStringLiteral("모찌")});
        const QList<LoggedRequest> joins
            = f->service.requests(QStringLiteral("POST"), FriendStoreFixture::listRoute);
        QCOMPARE(joins.size(), 1);
        QCOMPARE(joins[0].json().value(QStringLiteral("inviteCode")).toString(), code);

        // The service's refusal is shown as it says it; nothing to join sends nothing.
        QVERIFY(finish(keep(store.join(QStringLiteral("NOPE42")), &message)));
        QVERIFY(message.has_value() && !message->isEmpty());
        // An invite path with no code sends nothing and returns no message, so the POST count
        // stays at two.
        QVERIFY(finish(keep(store.join(QStringLiteral("  invite/ ")), &message)));
        QCOMPARE(message, std::nullopt);
        QCOMPARE(f->service.requests(QStringLiteral("POST"), FriendStoreFixture::listRoute).size(), 2);
    }

    // After a successful join the store sends, in order, the POST, then a DELETE on the friend's
    // hidden route, then a GET of the list. The lower-case code is posted upper-case.
    void joinAsksThenShowsTheFriendThenReloads()
    {
        f->signIn();
        FriendStore& store = f->makeStore();
        const qint64 mochi = f->service.createUser({QStringLiteral("모찌")});
        f->service.state().user(mochi)->inviteCode = QStringLiteral("ABC");
        f->service.clearRequests();

        std::optional<QString> message = QStringLiteral("unset");
        QVERIFY(finish(keep(store.join(QStringLiteral("abc")), &message)));
        QCOMPARE(message, std::nullopt);
        QStringList asked;
        for (const LoggedRequest& request : f->service.requests())
            asked << request.method + u' ' + request.path;
        const QString friendPath = QStringLiteral("/api/v1/friends/%1/hidden").arg(mochi);
        QCOMPARE(asked.mid(0, 3),
            (QStringList {
                u"POST /api/v1/friends"_qs, u"DELETE "_qs + friendPath, u"GET /api/v1/friends"_qs}));
        QCOMPARE(f->service.requests()[0].json(),
            (QJsonObject {{QStringLiteral("inviteCode"), QStringLiteral("ABC")}}));
        QCOMPARE(f->names(), QStringList {QStringLiteral("모찌")});
    }

    // The expected text per refusal: one for an unknown code and one for the user's own code.
    void aRefusedJoinAnswersTheServicesMessage_data()
    {
        QTest::addColumn<bool>("ownCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown code")
            << false << QStringLiteral("초대 코드를 찾을 수 없어요. 다시 확인해 주세요");
        QTest::newRow("own code") << true << QStringLiteral("내 초대 코드로는 친구를 추가할 수 없어요");
    }
    void aRefusedJoinAnswersTheServicesMessage()
    {
        QFETCH(bool, ownCode);
        f->signIn();
        FriendStore& store = f->makeStore();
        const QString code = ownCode ? f->service.user(f->me)->inviteCode : QStringLiteral("NOPE42");
        std::optional<QString> message;
        // Captures only while in scope; its destructor restores logging when the test ends.
        const FriendsLog log;
        QVERIFY(finish(keep(store.join(code), &message)));
        QTEST(message.value_or(QString()), "message");
        // The page shows it: logged for debugging only, nothing on stderr.
        QCOMPARE(log.loud(), QStringList());
        QCOMPARE(log.at(QtDebugMsg).size(), 1);
        QVERIFY(log.at(QtDebugMsg).first().startsWith(QLatin1String("Not joined")));
        // Nothing else was asked, and the list stayed as it was.
        QCOMPARE(f->service.requests().size(), 1);
        QVERIFY(store.friends().isEmpty());
    }
};

KERPLIN_TEST(FriendStoreServiceTest)
#include "FriendStoreServiceTest.moc"
