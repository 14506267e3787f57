#include "SignInFixture.h"
#include "TaskDone.h"
#include "TestMain.h"
#include "TestService.h"
#include "WatchedKeyring.h"
#include "api/AuthAPI.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "core/AuthSession.h"
#include "core/SampleFriendsSwitch.h"
#include "platform/SecretServiceBackend.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {

const SecretQuery tokenItem {QStringLiteral("kerplin.auth"), QStringLiteral("tokens")};
const QString segmentsPath = QStringLiteral("/api/v1/activity/segments");
const QString logoutPath = QStringLiteral("/api/v1/auth/logout");
const QString tokenPath = QStringLiteral("/api/v1/auth/token");

QString bearerOf(const LoggedRequest& request)
{
    return QString::fromUtf8(request.header("Authorization")).mid(7);
}

QStringList idsOf(const LoggedRequest& upload)
{
    QStringList ids;
    for (const QJsonValue& segment : upload.json().value(QStringLiteral("segments")).toArray())
        ids << segment.toObject().value(QStringLiteral("clientSegmentId")).toString();
    return ids;
}

} // namespace

// Signing out, by the user and when the service refuses the tokens, against the local test
// service with the tokens in the session's real keyring.
class SignOutTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestService> service;
    WatchedKeyring keyring;
    std::unique_ptr<SignInFixture> fixture;
    std::unique_ptr<AuthSession> session;
    std::unique_ptr<QObject> observer;
    TestService::SignedInUser first;
    QStringList events;

    void note(const QString& event)
    {
        if (events.isEmpty() || events.last() != event)
            events << event;
    }
    // Signs the first account in the way a start with stored tokens does, recording.
    void startSignedIn()
    {
        const IssuedTokens& issued = first.tokens;
        fixture->client.store({issued.accessToken, issued.refreshToken, issued.expiresIn});
        session = fixture->makeSession();
        QVERIFY(session->isSignedIn());
        fixture->activity.start();
        QVERIFY(fixture->activity.isRecording());
        // The service names the account the queue belongs to.
        QVERIFY(QTest::qWaitFor([&] { return fixture->activity.accountID() == first.userId; }));
    }
    // `count` one-second samples with input.
    void work(int count)
    {
        for (int i = 0; i < count; ++i) {
            fixture->clock.advance(1);
            fixture->activity.observe(0, fixture->clock.now());
        }
    }
    // A closed stretch and an open one.
    void workTwoStretches()
    {
        work(10);
        fixture->clock.advance(300);
        fixture->activity.observe(300, fixture->clock.now());
        work(5);
        QCOMPARE(fixture->activity.queue().size(), 2);
        service->setNow(fixture->clock.now());
    }
    QStringList queuedIds() const
    {
        QStringList ids;
        for (const PendingSegment& entry : fixture->activity.queue().entries())
            ids << entry.segment.clientSegmentId;
        return ids;
    }
    // Plays the browser of a sign-in up to its callback and hands that to the session.
    void signInThroughTheBrowser()
    {
        session->signIn(AuthProvider::github);
        const QUrl callback = followSignInPage(fixture->browser.opened.constLast());
        QVERIFY(AuthAPI::parseCallback(callback));
        QVERIFY(session->handleCallback(callback));
    }
    bool uploadsAnswered() const
    {
        const auto sent = service->requests(QStringLiteral("POST"), segmentsPath);
        return std::all_of(
            sent.begin(), sent.end(), [](const LoggedRequest& r) { return r.status != 0 || r.dropped; });
    }

private Q_SLOTS:
    void init()
    {
        SecretServiceBackend().remove(tokenItem);
        keyring.onRemove = nullptr;
        service = std::make_unique<TestService>();
        QVERIFY(service->start());
        fixture = std::make_unique<SignInFixture>(keyring, service->baseUrl());
        service->setNow(fixture->clock.now());
        first = service->createSignedInUser();
        observer = std::make_unique<QObject>();
        events.clear();
    }
    void cleanup()
    {
        observer.reset();
        session.reset();
        fixture.reset();
        service.reset();
        SecretServiceBackend().remove(tokenItem);
    }

    // The flag falls first; the queued stretches then go up with the tokens still held, even
    // when that fails the queue is emptied, and only then are the tokens dropped and the
    // service told.
    void signOutKeepsItsOrder_data()
    {
        QTest::addColumn<int>("uploadStatus");
        QTest::newRow("the upload is accepted") << 200;
        QTest::newRow("the upload fails") << 500;
    }
    void signOutKeepsItsOrder()
    {
        QFETCH(int, uploadStatus);
        startSignedIn();
        workTwoStretches();
        const QStringList ids = queuedIds();
        if (uploadStatus != 200)
            service->injectFault(QStringLiteral("POST"), segmentsPath, Fault::error(uploadStatus, "BOOM"));

        session->isSignedIn.subscribe(
            observer.get(), [&](const bool& on) { note(on ? "flag on" : "flag off"); });
        connect(service.get(), &TestService::requestAnswered, observer.get(), [&](const LoggedRequest& r) {
            const QString who = bearerOf(r) == first.tokens.accessToken ? "old token" : "another token";
            note(QStringLiteral("%1 %2 %3").arg(r.path.section('/', -1)).arg(r.status).arg(who));
        });
        connect(&fixture->defaults, &DefaultsStore::valueChanged, observer.get(), [&](const QString& key) {
            if (key == ActivitySync::pendingSegmentsKey && fixture->activity.queue().isEmpty())
                note("queue emptied");
        });
        keyring.onRemove = [&] { note("tokens dropped"); };
        fixture->scheduler.clearRequestedDelays();

        session->signOut();
        QCOMPARE(events, QStringList({"flag off"}));
        QCOMPARE(session->message(), std::nullopt);
        QVERIFY(QTest::qWaitFor([&] {
            return service->requestCount(QStringLiteral("POST"), logoutPath) == 1
                && events.last().startsWith("logout");
        }));
        QCOMPARE(events,
            QStringList({"flag off", QStringLiteral("segments %1 old token").arg(uploadStatus),
                "queue emptied", "tokens dropped", "logout 204 old token"}));
        QVERIFY(fixture->scheduler.requestedDelays().contains(std::chrono::milliseconds(3000)));
        QCOMPARE(idsOf(service->requests(QStringLiteral("POST"), segmentsPath).constLast()), ids);
        QCOMPARE(service->user(first.userId)->activity.segmentCount(), uploadStatus == 200 ? 2 : 0);
        QVERIFY(fixture->activity.loadedDays().isEmpty());
        QCOMPARE(fixture->tokenStore.reload(), std::nullopt);
        QVERIFY(!session->isSignedIn());
    }

    // A service that does not answer holds the sign-out up for three seconds, no longer.
    void theSignOutFlushEndsAfterThreeSeconds()
    {
        startSignedIn();
        workTwoStretches();
        service->injectFault(QStringLiteral("POST"), segmentsPath, Fault::delay(600'000));
        session->signOut();
        QVERIFY(QTest::qWaitFor(
            [&] { return service->requestCount(QStringLiteral("POST"), segmentsPath) == 1; }));
        fixture->scheduler.advance(std::chrono::milliseconds(2999));
        QTest::qWait(50);
        QCOMPARE(service->requestCount(QStringLiteral("POST"), logoutPath), 0);
        QVERIFY(fixture->tokenStore.load());
        fixture->scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(
            QTest::qWaitFor([&] { return service->requestCount(QStringLiteral("POST"), logoutPath) == 1; }));
        // What was not acknowledged by then is discarded.
        QVERIFY(fixture->activity.queue().isEmpty());
        QCOMPARE(fixture->tokenStore.reload(), std::nullopt);
    }

    // The service refused the tokens: signed out once, with the message, the queue set aside for
    // the account without an upload.
    void tokensGivenUpSignOutWithAMessage()
    {
        startSignedIn();
        workTwoStretches();
        int messages = 0;
        session->message.subscribe(observer.get(), [&](const std::optional<QString>&) { ++messages; });
        service->revokeTokens(first.userId);
        bool refused = false;
        [](APIClient& client, bool& done) -> QCoro::Task<> {
            try {
                co_await client.send(APIRequest<EmptyResponse>(APIMethod::get, QStringLiteral("/api/v1/me")));
            } catch (const APIError&) { }
            done = true;
        }(fixture->client, refused);
        QVERIFY(QTest::qWaitFor([&] { return !session->isSignedIn(); }));
        QCOMPARE(
            session->message(), std::optional(QStringLiteral("로그인이 만료됐어요. 다시 로그인해 주세요")));
        QVERIFY(fixture->activity.queue().isEmpty());
        QCOMPARE(fixture->activity.keptSegments().size(), 2);
        QVERIFY(!fixture->activity.isRecording());
        QCOMPARE(messages, 1);

        NotificationCenter::shared().post(notifications::signedOut);
        QTest::qWait(20);
        QCOMPARE(messages, 1);
        QCOMPARE(service->requestCount(QStringLiteral("POST"), segmentsPath), 0);
        QVERIFY(refused);
    }

    // One refusal (a code other than an expiry) signs the user out, but the work queued then is
    // kept under the account's id: it goes up when that account signs in again, never under
    // another account, which leaves it kept.
    void refusedSignInKeepsItsWorkForItsAccount_data()
    {
        QTest::addColumn<bool>("sameAccount");
        QTest::newRow("the same account signs in again") << true;
        QTest::newRow("another account signs in") << false;
    }
    void refusedSignInKeepsItsWorkForItsAccount()
    {
        QFETCH(bool, sameAccount);
        startSignedIn();
        workTwoStretches();
        const QStringList ids = queuedIds();
        service->injectFault(QStringLiteral("POST"), segmentsPath,
            Fault::error(401, QStringLiteral("SESSION_ENDED"), QStringLiteral("다시 로그인해 주세요"))
                .only(1));
        QVERIFY(finish(fixture->activity.flush(std::chrono::hours(1), false)));
        QVERIFY(QTest::qWaitFor([&] { return !session->isSignedIn(); }));
        QVERIFY(fixture->activity.queue().isEmpty());
        QCOMPARE(fixture->activity.keptSegments().accounts(), QList<qint64>({first.userId}));
        QCOMPARE(fixture->activity.keptSegments().size(), 2);
        QCOMPARE(fixture->tokenStore.reload(), std::nullopt);

        // Kept across a restart: a later run reads them back.
        {
            ActivitySync later({fixture->state, fixture->client, fixture->tokenStore, fixture->scheduler,
                fixture->isSignedIn});
            QCOMPARE(later.keptSegments().size(), 2);
            QVERIFY(later.queue().isEmpty());
        }

        const qint64 second = service->createUser();
        service->setSignInUser(sameAccount ? first.userId : second);
        service->setNow(fixture->clock.now());
        signInThroughTheBrowser();
        QVERIFY(QTest::qWaitFor([&] { return session->isSignedIn(); }));
        QVERIFY(QTest::qWaitFor([&] { return fixture->activity.accountID().has_value(); }));
        QVERIFY(QTest::qWaitFor([&] { return uploadsAnswered(); }));
        if (sameAccount) {
            QVERIFY(
                QTest::qWaitFor([&] { return service->user(first.userId)->activity.segmentCount() == 2; }));
            for (const QString& id : ids)
                QVERIFY(service->user(first.userId)->activity.contains(id));
            QVERIFY(fixture->activity.keptSegments().isEmpty());
            QVERIFY(!fixture->defaults.contains(ActivitySync::keptSegmentsKey));
        } else {
            work(5);
            QVERIFY(finish(fixture->activity.flush(std::chrono::hours(1), false)));
            for (const LoggedRequest& upload : service->requests(QStringLiteral("POST"), segmentsPath)) {
                if (bearerOf(upload) != first.tokens.accessToken) {
                    for (const QString& id : ids)
                        QVERIFY(!idsOf(upload).contains(id));
                }
            }
            QCOMPARE(service->user(second)->activity.segmentCount(), 1);
            QCOMPARE(service->user(first.userId)->activity.segmentCount(), 0);
            QCOMPARE(fixture->activity.keptSegments().accounts(), QList<qint64>({first.userId}));
            QCOMPARE(fixture->activity.keptSegments().size(), 2);
        }
    }

    void aNoticeWhileSignedOutChangesNothing()
    {
        session = fixture->makeSession();
        int changes = 0;
        connect(session.get(), &AuthSession::changed, observer.get(), [&] { ++changes; });
        NotificationCenter::shared().post(notifications::signedOut);
        QCOMPARE(changes, 0);
        QCOMPARE(session->message(), std::nullopt);
    }

    // A sign-in that finishes while the sign-out before it still runs waits for it: the old
    // queue goes up under the old tokens only, the new tokens survive the old logout and a late
    // refusal of the old ones, and the new account's stretches stay queued for it.
    void signingInAgainDuringASlowSignOut_data()
    {
        QTest::addColumn<bool>("earlierRunOut");
        QTest::newRow("the sign-out's own upload is slow") << false;
        QTest::newRow("an earlier upload is still out") << true;
    }
    void signingInAgainDuringASlowSignOut()
    {
        QFETCH(bool, earlierRunOut);
        const qint64 second = service->createUser();
        service->setSignInUser(second);
        startSignedIn();
        workTwoStretches();
        const QStringList oldIds = queuedIds();
        service->injectFault(QStringLiteral("POST"), segmentsPath, Fault::delay(800).only(1));
        std::shared_ptr<bool> earlierRunEnded;
        if (earlierRunOut) {
            earlierRunEnded = whenDone(fixture->activity.flush(std::chrono::hours(1), false));
            QVERIFY(QTest::qWaitFor(
                [&] { return service->requestCount(QStringLiteral("POST"), segmentsPath) == 1; }));
        }

        session->signOut();
        signInThroughTheBrowser();
        QVERIFY(QTest::qWaitFor([&] {
            const auto exchanges = service->requests(QStringLiteral("POST"), tokenPath);
            return !exchanges.isEmpty() && exchanges.last().status == 200;
        }));
        if (!earlierRunOut) {
            // The new tokens wait for the old upload.
            QTest::qWait(50);
            QVERIFY(!uploadsAnswered());
            QVERIFY(!session->isSignedIn());
            QCOMPARE(fixture->tokenStore.load()->accessToken, first.tokens.accessToken);
        }
        QVERIFY(QTest::qWaitFor([&] { return session->isSignedIn(); }));
        QVERIFY(QTest::qWaitFor([&] { return uploadsAnswered(); }));
        QTest::qWait(50);

        // The old account's queue went up under its token and was logged out with it.
        const QList<LoggedRequest> uploads = service->requests(QStringLiteral("POST"), segmentsPath);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(bearerOf(uploads[0]), first.tokens.accessToken);
        QCOMPARE(idsOf(uploads[0]), oldIds);
        const QList<LoggedRequest> logouts = service->requests(QStringLiteral("POST"), logoutPath);
        QCOMPARE(logouts.size(), 1);
        QCOMPARE(bearerOf(logouts[0]), first.tokens.accessToken);
        QCOMPARE(service->user(first.userId)->activity.segmentCount(), earlierRunOut ? 0 : 2);
        if (earlierRunOut)
            QCOMPARE(uploads[0].status, 401);

        // Still signed in with the new tokens, in memory and in the keyring.
        QVERIFY(session->isSignedIn());
        QCOMPARE(session->message(), std::nullopt);
        const std::optional<Tokens> held = fixture->tokenStore.load();
        QVERIFY(held && held->accessToken != first.tokens.accessToken);
        QCOMPARE(fixture->tokenStore.reload(), held);

        // The new account records, and its stretches go up under its own token.
        QVERIFY(fixture->activity.isRecording());
        QVERIFY(fixture->activity.queue().isEmpty());
        work(5);
        const QStringList newIds = queuedIds();
        QCOMPARE(newIds.size(), 1);
        QTest::qWait(50);
        QCOMPARE(queuedIds(), newIds);
        QVERIFY(finish(fixture->activity.flush(std::chrono::hours(1), false)));
        const LoggedRequest last = service->requests(QStringLiteral("POST"), segmentsPath).constLast();
        QCOMPARE(bearerOf(last), held->accessToken);
        QCOMPARE(idsOf(last), newIds);
        QVERIFY(service->user(second)->activity.contains(newIds[0]));
        if (earlierRunOut)
            QVERIFY(QTest::qWaitFor([&] { return *earlierRunEnded; }));
    }

    // A sign-out during the token exchange: the answer, even a success, is not kept.
    void signOutDuringTheExchange()
    {
        session = fixture->makeSession();
        service->injectFault(QStringLiteral("POST"), tokenPath, Fault::delay(300));
        signInThroughTheBrowser();
        QVERIFY(
            QTest::qWaitFor([&] { return service->requestCount(QStringLiteral("POST"), tokenPath) == 1; }));
        session->signOut();
        QVERIFY(QTest::qWaitFor([&] {
            const LoggedRequest exchange = service->requests(QStringLiteral("POST"), tokenPath)[0];
            return exchange.status != 0 || exchange.dropped;
        }));
        QTest::qWait(50);
        QVERIFY(!session->isSignedIn());
        QCOMPARE(session->pendingProvider(), std::nullopt);
        QCOMPARE(fixture->tokenStore.reload(), std::nullopt);
    }

    // The sample friends sign in without an account; signing out ends that the same way.
    void signOutOfTheSampleFriends()
    {
        fixture->defaults.setBool(SampleFriendsSwitch::key, true);
        session = fixture->makeSession();
        QVERIFY(session->isSignedIn());
        session->signOut();
        QVERIFY(!session->isSignedIn());
        QTest::qWait(20);
        QCOMPARE(service->requestCount(QStringLiteral("POST"), logoutPath), 0);
    }
};

KERPLIN_TEST(SignOutTest)
#include "SignOutTest.moc"
