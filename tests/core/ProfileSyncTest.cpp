/*
 * Tests ProfileSync against a local TestService, with a FriendStore wired to receive the invite
 * codes it learns. Each test drives AppState fields or the sync's own operations, then checks four
 * things: the request log, the unsent values kept in DefaultsStore, the service's user record and
 * the local state. Faults injected on the service (error statuses, dropped connections, delays,
 * revoked tokens) decide which answers arrive. `settle` waits until the sync reports no load or
 * send under way, and `exchanges` turns the log into comparable strings. init builds a fresh
 * service, fixture, user and sync for every test, and cleanup waits for the sync before tearing
 * them down.
 */
#include "core/ProfileSync.h"

#include "FakeSecretBackend.h"
#include "SignInFixture.h"
#include "TestMain.h"
#include "TestService.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"

#include <QJsonDocument>

#include <memory>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {
// The one profile endpoint: loads GET it and every profile change PATCHes it, so most faults are
// injected on this path.
const QString mePath = QStringLiteral("/api/v1/me");

// What an operation of the profile page answers through `answered`, once it has.
template <typename Answered>
std::optional<QString> answerOf(ProfileSync& sync, Answered answered, const std::function<void()>& ask)
{
    // The outer optional records whether any answer came; the inner one is the message, and
    // nullopt there means success without a message.
    std::optional<std::optional<QString>> answer;
    // The connection is kept so it can be removed before returning, because the lambda holds a
    // reference to the local `answer`.
    const QMetaObject::Connection connection
        = QObject::connect(&sync, answered, [&answer](const std::optional<QString>& message) {
              // One answer an operation.
              QVERIFY(!answer);
              answer = message;
          });
    // The action runs only after connecting, so an answer emitted synchronously inside `ask` is
    // still caught.
    ask();
    // qWaitFor spins the event loop until the predicate holds or its timeout passes; on a timeout
    // only a warning is logged.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }))
        qWarning("the operation did not end");
    QObject::disconnect(connection);
    // Both outcomes collapse to nullopt here: no answer at all, and an answer carrying no message.
    return answer.value_or(std::nullopt);
}
} // namespace

// The own profile kept in step with the local service: unsent local changes, the load and its
// pushes, the service's values copied in, the two operations of the profile page, sign-out.
class ProfileSyncTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestService> service;
    // Lives as long as the test object, across every test function, while the fixture that uses it
    // is rebuilt in init.
    FakeSecretBackend keyring;
    std::unique_ptr<SignInFixture> fx;
    qint64 userId = 0;
    // Shared by reference with FriendStore and ProfileSync; assigning false is how tests sign out.
    // init sets it back to true because a test may leave it false.
    Published<bool> signedIn {true};
    std::unique_ptr<FriendStore> friends;
    // Declared after `friends`, so it is destroyed first; that matches cleanup and the connection
    // in makeSync, which runs from the sync to the friend store.
    std::unique_ptr<ProfileSync> sync;

    DefaultsStore& defaults() { return fx->defaults; }
    AppState& state() { return fx->state; }
    // The pointer from user() is dereferenced unchecked, so this is only used after signIn has set
    // userId.
    ServiceUser& serviceUser() { return *service->state().user(userId); }

    // A signed-in account on the service named `nickname`, in the computer's zone.
    void signIn(const ServiceState::NewUser& newUser)
    {
        // The user is created on the service already signed in; its tokens go into the fixture's
        // client so the sync's requests are authorised.
        const auto user = service->createSignedInUser(newUser);
        userId = user.userId;
        fx->client.store({user.tokens.accessToken, user.tokens.refreshToken, user.tokens.expiresIn});
    }
    void makeSync()
    {
        // The friend store shares the fixture's defaults, client, scheduler, clock and calendar,
        // and the same signedIn flag as the sync.
        friends = std::make_unique<FriendStore>(FriendStore::Services {defaults(), signedIn, fx->client,
                                                    fx->scheduler, fx->clock, fx->calendar, {}},
            createFriendSource(defaults()));
        sync = std::make_unique<ProfileSync>(state(), signedIn, fx->client);
        // Invite codes that the sync gets from loads or regenerations reach the friend store only
        // through this connection, which also persists them under FriendStore::inviteCodeKey.
        connect(sync.get(), &ProfileSync::inviteCodeChanged, friends.get(), &FriendStore::takeInviteCode);
    }
    // Until no load or send is under way.
    bool settle()
    {
        // Returns false when the wait times out, so the QVERIFY around each call fails instead of
        // hanging.
        return QTest::qWaitFor([this] { return !sync->isSyncing(); });
    }
    void startAndSettle()
    {
        sync->start();
        QVERIFY(settle());
        // Clearing the log after the first load leaves only the requests that the test itself
        // causes for `exchanges`.
        service->clearRequests();
    }

    // Every request since the last clearing, in order: "GET /api/v1/me", or the PATCH's body.
    // The network stack sends a request whose connection was dropped once more by itself; that
    // copy is left out.
    QStringList exchanges() const
    {
        QStringList list;
        const LoggedRequest* previous = nullptr;
        for (const LoggedRequest& request : service->requests()) {
            // A request is a copy when the one before it was dropped and has the same method, path
            // and body. For example, a dropped PATCH followed by an identical PATCH yields one
            // entry.
            const bool retried = previous && previous->dropped && previous->method == request.method
                && previous->path == request.path && previous->body == request.body;
            // `previous` moves on even for a copy, so a second drop of the same request also hides
            // the next identical one.
            previous = &request;
            if (retried)
                continue;
            // PATCH bodies are rendered as compact JSON, so expectations must match the exact key
            // text, such as {"petKind":"BUTTER"}.
            if (request.method == u"PATCH")
                list << QString::fromUtf8(QJsonDocument(request.json()).toJson(QJsonDocument::Compact));
            else
                list << request.method + u' ' + request.path;
        }
        return list;
    }
    // Returns nullopt for an absent key, which tests keep apart from an empty string: an empty
    // unsent decoration means "wear nothing".
    std::optional<QString> stored(const QString& key) { return defaults().stringValue(key); }

private Q_SLOTS:
    void init()
    {
        service = std::make_unique<TestService>();
        QVERIFY(service->start());
        fx = std::make_unique<SignInFixture>(keyring, service->baseUrl());
        fx->calendar.setTimeZone(QTimeZone("Asia/Seoul"));
        signedIn = true;
        signIn({QStringLiteral("모찌"), QStringLiteral("CHOCO"), QStringLiteral("Asia/Seoul")});
        makeSync();
    }
    void cleanup()
    {
        // sync is null only if init stopped before makeSync. Settling first keeps any request from
        // being in flight while the service is destroyed.
        if (sync)
            QVERIFY(settle());
        // The teardown order follows the dependencies: the sync before the friend store it
        // signals, and the fixture before the service its client points at.
        sync.reset();
        friends.reset();
        fx.reset();
        service.reset();
    }

    void choiceMadeOfflineGoesFirstAtTheNextLoad()
    {
        startAndSettle();
        // This fault has no only() limit, so the PATCH and the network stack's own resend are both
        // dropped.
        service->injectFault(QStringLiteral("PATCH"), mePath, Fault::dropConnection());
        state().petKind = PetKind::butter;
        // The unsent value is written synchronously by the assignment, before any request leaves.
        QCOMPARE(stored(ProfileSync::unsentPetKindKey), QStringLiteral("butter"));
        QVERIFY(settle());
        QCOMPARE(exchanges(), QStringList {R"({"petKind":"BUTTER"})"});
        QCOMPARE(stored(ProfileSync::unsentPetKindKey), QStringLiteral("butter"));

        service->clearFaults();
        service->clearRequests();
        sync->refresh();
        QVERIFY(settle());
        QCOMPARE(exchanges(), QStringList({R"({"petKind":"BUTTER"})", "GET /api/v1/me"}));
        QCOMPARE(stored(ProfileSync::unsentPetKindKey), std::nullopt);
        QCOMPARE(serviceUser().petKind, QStringLiteral("BUTTER"));
        QCOMPARE(state().petKind(), PetKind::butter);
    }

    // The second choice waits for the first answer, so the service can't end on the first.
    void laterChoiceWinsOverADelayedAnswer()
    {
        startAndSettle();
        // Only the first PATCH is delayed by 300 ms, so the second one is answered at once.
        service->injectFault(QStringLiteral("PATCH"), mePath, Fault::delay(300).only(1));
        state().petKind = PetKind::butter;
        // This waits until the first PATCH has reached the service, so the next assignment is made
        // while it is still unanswered.
        QVERIFY(
            QTest::qWaitFor([this] { return service->requestCount(QStringLiteral("PATCH"), mePath) == 1; }));
        state().petKind = PetKind::peanut;
        // The unsent slot now holds the newer choice, overwriting the one whose answer is still
        // pending.
        QCOMPARE(stored(ProfileSync::unsentPetKindKey), QStringLiteral("peanut"));
        QVERIFY(settle());
        QCOMPARE(exchanges(), QStringList({R"({"petKind":"BUTTER"})", R"({"petKind":"PEANUT"})"}));
        QCOMPARE(stored(ProfileSync::unsentPetKindKey), std::nullopt);
        QCOMPARE(serviceUser().petKind, QStringLiteral("PEANUT"));

        // A reload after both answers confirms that the service kept the later choice, so the
        // state is not set back to butter.
        sync->refresh();
        QVERIFY(settle());
        QCOMPARE(state().petKind(), PetKind::peanut);
    }

    // `kept` says whether the unsent value survives the send. A definitive answer removes it:
    // success, 400, or tokens the service no longer accepts. 429, 503 and a dropped connection
    // keep it for a later load.
    void unsentValueLeavesOnlyWhenAnswered_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("revoked");
        QTest::addColumn<bool>("kept");
        QTest::newRow("taken") << 0 << false << false << false;
        QTest::newRow("refused") << 400 << false << false << false;
        QTest::newRow("signed out elsewhere") << 0 << false << true << false;
        QTest::newRow("too many requests") << 429 << false << false << true;
        QTest::newRow("service down") << 503 << false << false << true;
        QTest::newRow("no answer") << 0 << true << false << true;
    }
    void unsentValueLeavesOnlyWhenAnswered()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(bool, revoked);
        QFETCH(bool, kept);
        startAndSettle();
        if (status)
            service->injectFault(
                QStringLiteral("PATCH"), mePath, Fault::error(status, QStringLiteral("INJECTED")));
        if (drop)
            service->injectFault(QStringLiteral("PATCH"), mePath, Fault::dropConnection());
        // The tokens are revoked on the service side only; the client still holds them and sends
        // them.
        if (revoked)
            service->revokeTokens(userId);

        state().petKind = PetKind::hobbang;
        QVERIFY(settle());
        // Every row shows exactly one PATCH; in the dropped row the resend is filtered out by
        // `exchanges`.
        QCOMPARE(exchanges(), QStringList {R"({"petKind":"HOBBANG"})"});
        QCOMPARE(stored(ProfileSync::unsentPetKindKey),
            kept ? std::optional<QString>(QStringLiteral("hobbang")) : std::nullopt);
        // The local choice stays whatever the answer was, even when the service refused it.
        QCOMPARE(state().petKind(), PetKind::hobbang);
    }

    // Picking again what is already shown goes up the first time: the service may hold another
    // choice, made on another computer. Only a repeat of the previous assignment is dropped.
    void currentValueChosenAfterStartIsSent()
    {
        // The service holds a different choice from the local default, which stands for a pick
        // made on another computer.
        serviceUser().petKind = QStringLiteral("PEANUT");
        sync->start();
        state().petKind = PetKind::choco; // before the profile came in
        QCOMPARE(stored(ProfileSync::unsentPetKindKey), QStringLiteral("choco"));
        QVERIFY(settle());
        // The waiting choice goes up before the GET, so the load then reads CHOCO back instead of
        // PEANUT.
        QCOMPARE(exchanges(), QStringList({R"({"petKind":"CHOCO"})", "GET /api/v1/me"}));
        QCOMPARE(serviceUser().petKind, QStringLiteral("CHOCO"));
        QCOMPARE(state().petKind(), PetKind::choco);
        service->clearRequests();

        // The service gains a decoration behind the sync's back, while locally none is worn.
        serviceUser().decoration = QStringLiteral("snowflake");
        // Assigning nullopt is stored as an empty string: "take off", which is distinct from
        // having nothing unsent.
        state().wornDecorationID = std::nullopt;
        QCOMPARE(stored(ProfileSync::unsentDecorationKey), QString());
        // This repeats the previous assignment, so it is dropped; the same holds for the pet kind
        // on the next line, which the load applied. Only one PATCH follows.
        state().wornDecorationID = std::nullopt;
        state().petKind = PetKind::choco; // the value the load applied
        QVERIFY(settle());
        // The empty decoration clears the service's value to nullopt, as the next check shows.
        QCOMPARE(exchanges(), QStringList {R"({"decoration":""})"});
        QCOMPARE(serviceUser().decoration, std::nullopt);
        QCOMPARE(stored(ProfileSync::unsentDecorationKey), std::nullopt);
    }

    void wornDecorationIsSentOnlyWhileSignedIn()
    {
        startAndSettle();
        state().wornDecorationID = QStringLiteral("snowflake");
        QCOMPARE(stored(ProfileSync::unsentDecorationKey), QStringLiteral("snowflake"));
        QVERIFY(settle());
        state().wornDecorationID = std::nullopt;
        QCOMPARE(stored(ProfileSync::unsentDecorationKey), QString());
        QVERIFY(settle());
        QCOMPARE(exchanges(), QStringList({R"({"decoration":"snowflake"})", R"({"decoration":""})"}));
        QCOMPARE(stored(ProfileSync::unsentDecorationKey), std::nullopt);
        QCOMPARE(serviceUser().decoration, std::nullopt);

        // Once signed out, an assignment is neither stored as unsent nor sent; the request count
        // stays at the two sent before.
        signedIn = false;
        state().wornDecorationID = QStringLiteral("snowflake");
        QVERIFY(settle());
        QCOMPARE(stored(ProfileSync::unsentDecorationKey), std::nullopt);
        QCOMPARE(exchanges().size(), 2);
    }

    void loadSendsUnsentValuesThenPushesThenApplies()
    {
        serviceUser().nickname = QStringLiteral("서버 이름");
        serviceUser().petKind = QStringLiteral("HOBBANG");
        serviceUser().timezone = QStringLiteral("UTC");
        // Values left unsent from an earlier run; the empty decoration means "take off".
        defaults().setString(ProfileSync::unsentPetKindKey, QStringLiteral("butter"));
        defaults().setString(ProfileSync::unsentDecorationKey, QString());
        // Worn locally before start, so after the GET it is pushed as a change, separately from
        // the unsent empty decoration sent before the load.
        state().wornDecorationID = QStringLiteral("snowflake");
        // Answers after the profile's carry a later nickname: the last answer is the one applied.
        connect(service.get(), &TestService::requestAnswered, this, [this](const LoggedRequest& request) {
            if (request.method == u"GET")
                serviceUser().nickname = QStringLiteral("나중 이름");
        });

        sync->start();
        QVERIFY(settle());
        // The order is: unsent values first, then the GET, then pushes of local values that differ
        // from the loaded profile (decoration, then the calendar's zone against the service's
        // UTC).
        QCOMPARE(exchanges(),
            QStringList({R"({"petKind":"BUTTER"})", R"({"decoration":""})", "GET /api/v1/me",
                R"({"decoration":"snowflake"})", R"({"timezone":"Asia/Seoul"})"}));
        QCOMPARE(state().nickname(), QStringLiteral("나중 이름"));
        // The unsent choice wins over the service's HOBBANG, because it is sent before the profile
        // is read.
        QCOMPARE(state().petKind(), PetKind::butter);
        QCOMPARE(friends->inviteCode(), serviceUser().inviteCode);
        QCOMPARE(stored(FriendStore::inviteCodeKey), serviceUser().inviteCode);
        QCOMPARE(stored(ProfileSync::unsentPetKindKey), std::nullopt);
        QCOMPARE(stored(ProfileSync::unsentDecorationKey), std::nullopt);
        QCOMPARE(serviceUser().decoration, QStringLiteral("snowflake"));
    }

    void failedLoadAppliesNothing_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("wearing");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QStringList>("exchanged");
        // When the GET itself fails, nothing follows it.
        QTest::newRow("profile") << "GET" << false << "Asia/Seoul" << QStringList {"GET /api/v1/me"};
        // Only the worn decoration differs, so that push is the only PATCH; the zone matches.
        QTest::newRow("decoration push") << "PATCH" << true << "Asia/Seoul"
                                         << QStringList({"GET /api/v1/me", R"({"decoration":"snowflake"})"});
        // Nothing is worn, and the service's UTC differs from the calendar's zone, so only the
        // zone push is made.
        QTest::newRow("time-zone push")
            << "PATCH" << false << "UTC" << QStringList({"GET /api/v1/me", R"({"timezone":"Asia/Seoul"})"});
    }
    void failedLoadAppliesNothing()
    {
        QFETCH(QString, failing);
        QFETCH(bool, wearing);
        QFETCH(QString, zone);
        QFETCH(QStringList, exchanged);
        serviceUser().timezone = zone;
        if (wearing)
            state().wornDecorationID = QStringLiteral("snowflake");
        state().nickname = QStringLiteral("내 이름");
        serviceUser().petKind = QStringLiteral("PEANUT");
        // The fault has no only() limit, so it hits every matching request.
        service->injectFault(failing, mePath, Fault::error(503, QStringLiteral("INJECTED")));

        sync->start();
        QVERIFY(settle());
        QCOMPARE(exchanges(), exchanged);
        // Even when the GET succeeded and only a push failed, nothing from the profile is applied:
        // not the nickname, not PEANUT, not the invite code. The pet kind stays at choco.
        QCOMPARE(state().nickname(), QStringLiteral("내 이름"));
        QCOMPARE(state().petKind(), PetKind::choco);
        QCOMPARE(friends->inviteCode(), QString());
        QCOMPARE(stored(FriendStore::inviteCodeKey), std::nullopt);
    }

    void zoneWithoutAnIdIsNotPushed()
    {
        serviceUser().timezone = QStringLiteral("UTC");
        // A zone with no id to send, so the load pushes nothing although the service holds UTC.
        fx->calendar.setTimeZone(QTimeZone("KST-9"));
        sync->start();
        QVERIFY(settle());
        QCOMPARE(exchanges(), QStringList {"GET /api/v1/me"});
        QCOMPARE(friends->inviteCode(), serviceUser().inviteCode);
    }

    void serviceValuesComeInWithoutEcho_data()
    {
        QTest::addColumn<QString>("serverKind");
        QTest::addColumn<std::optional<QString>>("serverNickname");
        QTest::addColumn<std::optional<QString>>("unsent");
        QTest::addColumn<PetKind>("kind");
        const std::optional<QString> none;
        const std::optional<QString> name = QStringLiteral("서버 이름");
        QTest::newRow("capitals") << "PEANUT" << name << none << PetKind::peanut;
        // A pet kind in mixed case still maps to peanut.
        QTest::newRow("mixed case") << "Peanut" << name << none << PetKind::peanut;
        QTest::newRow("unknown kind, no nickname") << "DRAGON" << none << none << PetKind::choco;
        // While a local choice waits, the service's PEANUT is not applied, and the waiting value
        // does not enter the state either, so choco stays.
        QTest::newRow("local choice waiting")
            << "PEANUT" << name << std::optional<QString>(QStringLiteral("sherbet")) << PetKind::choco;
    }
    void serviceValuesComeInWithoutEcho()
    {
        QFETCH(QString, serverKind);
        QFETCH(std::optional<QString>, serverNickname);
        QFETCH(std::optional<QString>, unsent);
        QFETCH(PetKind, kind);
        serviceUser().petKind = serverKind;
        serviceUser().nickname = serverNickname;
        state().nickname = QStringLiteral("내 이름");
        if (unsent) {
            // Its send fails for now, so it is still waiting when the profile comes in.
            defaults().setString(ProfileSync::unsentPetKindKey, *unsent);
            service->injectFault(
                QStringLiteral("PATCH"), mePath, Fault::error(503, QStringLiteral("INJECTED")).only(1));
        }

        sync->start();
        QVERIFY(settle());
        QCOMPARE(state().petKind(), kind);
        QCOMPARE(state().nickname(), serverNickname.value_or(QString()));
        QCOMPARE(friends->inviteCode(), serviceUser().inviteCode);
        QCOMPARE(stored(FriendStore::inviteCodeKey), serviceUser().inviteCode);
        QCOMPARE(stored(ProfileSync::unsentPetKindKey), unsent);
        QCOMPARE(stored(ProfileSync::unsentDecorationKey), std::nullopt);
        // Nothing goes back: the only PATCH is the waiting choice's.
        QCoreApplication::processEvents();
        QCOMPARE(service->requestCount(QStringLiteral("PATCH"), mePath), unsent ? 1 : 0);
    }

    void saveNickname_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QStringList>("exchanged");
        const std::optional<QString> none;
        // The typed text is trimmed before comparing; it then equals the current nickname, so
        // nothing is sent and no message comes back.
        QTest::newRow("unchanged, blanks around") << " 모찌\n"
                                                  << 0 << false << none << "모찌" << QStringList();
        QTest::newRow("new") << "\t새 이름 " << 0 << false << none << "새 이름"
                             << QStringList {R"({"nickname":"새 이름"})"};
        // On a refusal, the service's own message is what nicknameAnswered delivers, and the local
        // nickname stays unchanged.
        QTest::newRow("refused") << "새 이름" << 400 << false
                                 << std::optional<QString>(QStringLiteral("이름이 너무 길어요")) << "모찌"
                                 << QStringList {R"({"nickname":"새 이름"})"};
        // A dropped connection yields a fixed local message instead of one from the service.
        QTest::newRow("network down")
            << "새 이름" << 0 << true << std::optional<QString>(QStringLiteral("인터넷 연결을 확인해 주세요"))
            << "모찌" << QStringList {R"({"nickname":"새 이름"})"};
    }
    void saveNickname()
    {
        QFETCH(QString, typed);
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, nickname);
        QFETCH(QStringList, exchanged);
        state().nickname = QStringLiteral("모찌");
        if (status)
            service->injectFault(QStringLiteral("PATCH"), mePath,
                Fault::error(status, QStringLiteral("INVALID_INPUT"), QStringLiteral("이름이 너무 길어요")));
        if (drop)
            service->injectFault(QStringLiteral("PATCH"), mePath, Fault::dropConnection());
        QList<bool> saving;
        sync->isSavingNickname.subscribe(this, [&saving](const bool& v) { saving << v; });

        QCOMPARE(
            answerOf(*sync, &ProfileSync::nicknameAnswered, [&] { sync->saveNickname(typed); }), message);
        QCOMPARE(state().nickname(), nickname);
        QCOMPARE(exchanges(), exchanged);
        // The flag goes true then false only when a request is made; the unchanged row leaves it
        // untouched.
        QCOMPARE(saving, exchanged.isEmpty() ? QList<bool>() : QList<bool>({true, false}));
    }

    void regenerateInviteCode_data()
    {
        QTest::addColumn<bool>("down");
        QTest::newRow("success") << false;
        QTest::newRow("network down") << true;
    }
    void regenerateInviteCode()
    {
        QFETCH(bool, down);
        // The friend store and its stored key are preset, so the test can see whether they are
        // replaced.
        friends->inviteCode = QStringLiteral("OLD123");
        defaults().setString(FriendStore::inviteCodeKey, QStringLiteral("OLD123"));
        const QString path = QStringLiteral("/api/v1/me/invite-code/regenerate");
        if (down)
            service->injectFault(QStringLiteral("POST"), path, Fault::dropConnection());
        QList<bool> regenerating;
        sync->isRegenerating.subscribe(this, [&regenerating](const bool& v) { regenerating << v; });

        const std::optional<QString> message
            = answerOf(*sync, &ProfileSync::inviteCodeAnswered, [&] { sync->regenerateInviteCode(); });
        QCOMPARE(regenerating, QList<bool>({true, false}));
        // A single POST appears even when the connection drops, because the resend is filtered
        // out.
        QCOMPARE(exchanges(), QStringList {"POST " + path});
        const QString code = down ? QStringLiteral("OLD123") : serviceUser().inviteCode;
        QCOMPARE(message,
            down ? std::optional<QString>(QStringLiteral("인터넷 연결을 확인해 주세요")) : std::nullopt);
        // This guards the success row from passing by chance if the service happened to issue the
        // preset code again.
        QVERIFY(code != QStringLiteral("OLD123") || down);
        // On failure the old code stays, both in the friend store and in defaults.
        QCOMPARE(friends->inviteCode(), code);
        QCOMPARE(stored(FriendStore::inviteCodeKey), code);
    }

    void signOutCancelsTheLoadAndForgets()
    {
        startAndSettle();
        QVERIFY(!friends->inviteCode().isEmpty());
        serviceUser().nickname = QStringLiteral("바뀐 이름");
        // No only() limit, so the refresh's GET is held back by 300 ms.
        service->injectFault(QStringLiteral("GET"), mePath, Fault::delay(300));
        sync->refresh();
        QVERIFY(
            QTest::qWaitFor([this] { return service->requestCount(QStringLiteral("GET"), mePath) == 1; }));
        // Unsent values are written straight into defaults while the load is pending, so signing
        // out has something to forget.
        defaults().setString(ProfileSync::unsentPetKindKey, QStringLiteral("butter"));
        defaults().setString(ProfileSync::unsentDecorationKey, QStringLiteral("snowflake"));

        // Signing out clears the unsent values and the invite code synchronously, before the
        // delayed answer arrives.
        signedIn = false;
        QCOMPARE(stored(ProfileSync::unsentPetKindKey), std::nullopt);
        QCOMPARE(stored(ProfileSync::unsentDecorationKey), std::nullopt);
        QCOMPARE(friends->inviteCode(), QString());
        QCOMPARE(stored(FriendStore::inviteCodeKey), std::nullopt);
        QVERIFY(settle());
        // After the late answer lands, the changed nickname is not applied and no invite code
        // comes back.
        QCOMPARE(state().nickname(), QStringLiteral("모찌"));
        QCOMPARE(friends->inviteCode(), QString());
    }
};

KERPLIN_TEST(ProfileSyncTest)
#include "ProfileSyncTest.moc"
