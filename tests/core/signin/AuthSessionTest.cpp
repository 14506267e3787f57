/*
 * Runs whole sign-ins against a local TestService. signIn hands a page to the fixture's fake
 * browser, followSignInPage plays that page through to a callback URL, and handleCallback trades
 * the callback's code for tokens at the token path, which are then written through a
 * WatchedKeyring into the real Secret Service. init clears the stored item, starts a fresh service
 * and builds a fixture and session, and cleanup tears them down in reverse and clears the item
 * again, so no test sees another's tokens. Further tests forward a callback through SingleInstance
 * from a helper process, and cover replaced, stale, failed and cancelled attempts.
 */
#include "core/AuthSession.h"

#include "SecretToolView.h"
#include "SignInFixture.h"
#include "TestMain.h"
#include "TestService.h"
#include "WatchedKeyring.h"
#include "api/AuthAPI.h"
#include "api/PKCE.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"
#include "friends/URLRouter.h"
#include "platform/SecretServiceBackend.h"
#include "platform/SingleInstance.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {

const SecretQuery tokenItem {QStringLiteral("kerplin.auth"), QStringLiteral("tokens")};
// Every code exchange is a POST here, so counting requests to this path tells whether an exchange
// happened at all.
const QString tokenPath = QStringLiteral("/api/v1/auth/token");

// What a process of its own prints after `args`.
QString anotherProcess(const QStringList& args, const QString& settingsPath)
{
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the helper at the fixture's settings file, so it reads the same account and service
    // address as this test.
    env.insert(QStringLiteral("KERPLIN_SETTINGS"), settingsPath);
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(KERPLIN_SIGNIN_HELPER), args);
    // The event loop keeps running: this process may be the one the helper talks to.
    if (!QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 15000)) {
        helper.kill();
        helper.waitForFinished();
    }
    // Trimmed so callers can compare against the bare word without the helper's trailing newline.
    return QString::fromUtf8(helper.readAllStandardOutput()).trimmed();
}

} // namespace

// Sign-in against the local test service, the tokens in the session's real keyring.
class AuthSessionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestService> service;
    // Unlike the other members, this one lives across tests, so init must reset its hook.
    WatchedKeyring keyring;
    std::unique_ptr<SignInFixture> fixture;
    std::unique_ptr<AuthSession> session;

    // The service's code for a page the browser was given.
    QUrl callbackFor(const QUrl& page)
    {
        const QUrl callback = followSignInPage(page);
        // Only warns: the callback is returned anyway, so the failure shows up in the test's own
        // assertion.
        if (!AuthAPI::parseCallback(callback))
            qWarning() << "the sign-in page did not redirect to a callback:" << callback;
        return callback;
    }
    // Starts signing in with Google and plays the browser up to the callback.
    QUrl startAndApprove()
    {
        session->signIn(AuthProvider::google);
        // When signIn opened no page, an empty URL goes back to the caller instead of a callback.
        return fixture->browser.opened.isEmpty() ? QUrl() : callbackFor(fixture->browser.opened.constLast());
    }
    // Reads the item through viewWithTool rather than through the session's keyring object, so a
    // count of one means the tokens really reached the store.
    bool tokensAreStored() const { return viewWithTool(tokenItem).count > 0; }
    // Whether the service has answered every token request it received.
    bool exchangesAnswered() const
    {
        const auto sent = service->requests(QStringLiteral("POST"), tokenPath);
        return std::all_of(
            sent.begin(), sent.end(), [](const LoggedRequest& r) { return r.status != 0 || r.dropped; });
    }

private Q_SLOTS:
    void init()
    {
        // Clears tokens left over from an earlier run before the session is built, so every test
        // starts signed out.
        SecretServiceBackend().remove(tokenItem);
        service = std::make_unique<TestService>();
        QVERIFY(service->start());
        // cancelWhileTheTokensAreStored installs a hook that must not fire in later tests.
        keyring.onWrite = nullptr;
        fixture = std::make_unique<SignInFixture>(keyring, service->baseUrl());
        session = fixture->makeSession();
    }
    void cleanup()
    {
        session.reset();
        fixture.reset();
        service.reset();
        SecretServiceBackend().remove(tokenItem);
    }

    void signInOpensTheProvidersPage()
    {
        // Sent in the page's query as the upper-case "HONEYCOMB".
        fixture->state.petKind = PetKind::honeycomb;
        session->signIn(AuthProvider::google);
        QCOMPARE(fixture->browser.opened.size(), 1);
        const QUrl page = fixture->browser.opened.first();
        QCOMPARE(page.adjusted(QUrl::RemoveQuery),
            service->baseUrl().resolved(QUrl("/api/v1/auth/oauth2/google")));
        const auto query = QUrlQuery(page).queryItems();
        // Exactly two items, in this order. The challenge has 43 characters, the length of 32
        // bytes in unpadded base64url (32 × 4 / 3 rounds up to 43).
        QCOMPARE(query.size(), 2);
        QCOMPARE(query[0].first, QStringLiteral("challenge"));
        QCOMPARE(query[0].second.size(), 43);
        QCOMPARE(query[1], std::pair(QStringLiteral("petKind"), QStringLiteral("HONEYCOMB")));
        QCOMPARE(session->pendingProvider(), std::optional(AuthProvider::google));
        QCOMPARE(session->message(), std::nullopt);
        QCOMPARE(session->isSignedIn(), false);
    }

    void theCodeIsTradedForTokensInTheKeyring()
    {
        // 120 characters go in; the exchange body below carries only the first 100.
        fixture->deviceName.name = QString(120, u'n');
        const QUrl callback = startAndApprove();
        QVERIFY(session->handleCallback(callback));
        // handleCallback returns before the exchange finishes, and the provider stays pending
        // until the tokens are in.
        QCOMPARE(session->pendingProvider(), std::optional(AuthProvider::google));
        QVERIFY(QTest::qWaitFor([&] { return session->isSignedIn(); }));
        QCOMPARE(session->pendingProvider(), std::nullopt);
        QCOMPARE(session->message(), std::nullopt);

        const auto exchanges = service->requests(QStringLiteral("POST"), tokenPath);
        QCOMPARE(exchanges.size(), 1);
        const QJsonObject body = exchanges[0].json();
        // QJsonObject::keys returns its keys sorted, so this checks the exact set of three fields.
        QCOMPARE(body.keys(), QStringList({"code", "codeVerifier", "deviceName"}));
        QCOMPARE(body.value("code").toString(), QUrlQuery(callback).queryItemValue("code"));
        QCOMPARE(body.value("deviceName").toString(), QString(100, u'n'));
        QCOMPARE(exchanges[0].status, 200);

        // In the keyring for every later start: a new session, and a new process.
        const ToolView item = viewWithTool(tokenItem);
        QCOMPARE(item.count, 1);
        QVERIFY(item.secret.contains(QStringLiteral("accessToken")));
        // A separate SecretServiceBackend, not the WatchedKeyring, so the new session can only
        // find tokens the store really holds.
        SecretServiceBackend freshKeyring;
        SignInFixture later(freshKeyring, service->baseUrl());
        QCOMPARE(later.makeSession()->isSignedIn(), true);
        QCOMPARE(
            anotherProcess({QStringLiteral("session")}, fixture->settingsPath), QStringLiteral("signed in"));

        // The tokens are the ones in use: a signed-in call goes through.
        const APIRequest<EmptyResponse> me(APIMethod::get, QStringLiteral("/api/v1/me"));
        bool answered = false;
        // The arguments are coroutine parameters rather than captures, so they stay alive in the
        // coroutine's frame after the temporary lambda is gone; the flag is set only when send
        // completes without throwing.
        [](APIClient& client, APIRequest<EmptyResponse> request, bool& done) -> QCoro::Task<> {
            co_await client.send(request);
            done = true;
        }(fixture->client, me, answered);
        QVERIFY(QTest::qWaitFor([&] { return answered; }));
    }

    // The start of the application that was given the callback hands it to this one.
    void aCallbackForwardedByALaterStart()
    {
        QTemporaryDir profile; // the instance belongs to its settings file
        const QString key = profile.filePath(QStringLiteral("Kerplin.json"));
        SingleInstance instance(key);
        // This process takes the key first, so the helper's forward arrives here through
        // urlsReceived.
        QCOMPARE(instance.start({}), SingleInstance::Outcome::primary);
        FriendStore friends({fixture->defaults, session->isSignedIn, fixture->client, fixture->scheduler,
                                fixture->clock, fixture->calendar, {}},
            createFriendSource(fixture->defaults));
        URLRouter router(*session, friends);
        connect(&instance, &SingleInstance::urlsReceived, this,
            [&](const QStringList& urls) { router.open(urls); });

        // Fully encoded, so the callback passes as one intact command-line argument.
        const QString callback = startAndApprove().toString(QUrl::FullyEncoded);
        QCOMPARE(anotherProcess({QStringLiteral("forward"), key, callback}, fixture->settingsPath),
            QStringLiteral("forwarded"));
        // The helper only hands over the URL; the exchange then runs here, through the router into
        // the session.
        QVERIFY(QTest::qWaitFor([&] { return session->isSignedIn(); }));
        QCOMPARE(viewWithTool(tokenItem).count, 1);
        // The forwarded callback goes to the session and is not taken as a friend invite.
        QCOMPARE(friends.pendingInviteCode(), std::nullopt);
    }

    void aNewAttemptReplacesTheWaitingOne()
    {
        session->signIn(AuthProvider::google);
        const QUrl first = callbackFor(fixture->browser.opened.constLast());
        session->signIn(AuthProvider::github);
        QCOMPARE(fixture->browser.opened.size(), 2);
        // Each attempt makes its own challenge, so the two pages differ.
        QVERIFY(fixture->browser.opened[0].query() != fixture->browser.opened[1].query());
        QCOMPARE(session->pendingProvider(), std::optional(AuthProvider::github));

        const QUrl second = callbackFor(fixture->browser.opened.constLast());
        QVERIFY(session->handleCallback(second));
        QVERIFY(QTest::qWaitFor([&] { return session->isSignedIn(); }));
        // The first attempt's callback comes late: nobody waits for it any more.
        QVERIFY(session->handleCallback(first));
        QCOMPARE(service->requestCount(QStringLiteral("POST"), tokenPath), 1);
    }

    void aFailedExchangeSaysWhy_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        // A structured error shows the service's own text; a non-JSON 502 and a 200 without a
        // refresh token both fall back to the generic try-later text; a dropped connection asks
        // the user to check the network.
        QTest::newRow("the service's message")
            << Fault::error(400, QStringLiteral("INVALID_GRANT"), QStringLiteral("코드가 만료됐어요"))
            << QStringLiteral("코드가 만료됐어요");
        QTest::newRow("no error body") << Fault::rawAnswer(502, "<html>bad gateway</html>")
                                       << QStringLiteral("잠시 뒤에 다시 시도해 주세요");
        QTest::newRow("no tokens in the answer") << Fault::rawAnswer(200, R"({"accessToken":"a"})")
                                                 << QStringLiteral("잠시 뒤에 다시 시도해 주세요");
        QTest::newRow("connection lost")
            << Fault::dropConnection() << QStringLiteral("인터넷 연결을 확인해 주세요");
    }
    void aFailedExchangeSaysWhy()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        service->injectFault(QStringLiteral("POST"), tokenPath, fault);
        QVERIFY(session->handleCallback(startAndApprove()));
        // The exchange is asynchronous, so the test waits for a message to appear before comparing
        // it.
        QVERIFY(QTest::qWaitFor([&] { return session->message().has_value(); }));
        QCOMPARE(session->message(), std::optional(message));
        QCOMPARE(session->pendingProvider(), std::nullopt);
        QCOMPARE(session->isSignedIn(), false);
        QVERIFY(!tokensAreStored());
    }

    void aCallbackWithoutCodeFails()
    {
        session->signIn(AuthProvider::github);
        // A callback with an error and no code ends the attempt at once with the failure message.
        QVERIFY(session->handleCallback(QUrl("kerplin://auth/callback?error=access_denied")));
        QCOMPARE(session->message(),
            std::optional<QString>(QStringLiteral("로그인하지 못했어요. 다시 시도해 주세요")));
        QCOMPARE(session->pendingProvider(), std::nullopt);
        // The attempt is over: its real callback now finds no one waiting.
        QVERIFY(session->handleCallback(callbackFor(fixture->browser.opened.constLast())));
        QCOMPARE(service->requestCount(QStringLiteral("POST"), tokenPath), 0);
    }

    void aStaleCallbackChangesNothing()
    {
        // Builds a login page from a fresh PKCE pair that the session never made, so the callback
        // matches no attempt of its own.
        const QUrl callback = followSignInPage(*AuthAPI::loginURL(AuthProvider::google,
            PKCE::make(SecureRandom::system())->challenge, PetKind::choco, service->baseUrl()));
        int changes = 0;
        connect(session.get(), &AuthSession::changed, this, [&] { ++changes; });
        QVERIFY(session->handleCallback(callback));
        QVERIFY(session->handleCallback(QUrl("kerplin://auth/callback")));
        // Neither the foreign callback nor a bare one with no query emits changed.
        QCOMPARE(changes, 0);
        QCOMPARE(session->isSignedIn(), false);
        QCOMPARE(session->message(), std::nullopt);
        QCOMPARE(service->requestCount(QStringLiteral("POST"), tokenPath), 0);
    }

    void theBrowserCannotStart()
    {
        fixture->browser.starts = false;
        session->signIn(AuthProvider::google);
        QCOMPARE(session->message(),
            std::optional<QString>(QStringLiteral("로그인 창을 열지 못했어요. 다시 시도해 주세요")));
        QCOMPARE(session->pendingProvider(), std::nullopt);
        // The fake browser still records the page it could not open, so that page's callback can
        // be played; it finds no attempt waiting.
        QVERIFY(session->handleCallback(callbackFor(fixture->browser.opened.constLast())));
        QCOMPARE(service->requestCount(QStringLiteral("POST"), tokenPath), 0);
    }

    void cancelBeforeTheCallback()
    {
        const QUrl callback = startAndApprove();
        session->cancelSignIn();
        QCOMPARE(session->pendingProvider(), std::nullopt);
        QVERIFY(session->handleCallback(callback));
        QCOMPARE(service->requestCount(QStringLiteral("POST"), tokenPath), 0);
        QCOMPARE(session->isSignedIn(), false);
        QVERIFY(!tokensAreStored());
    }

    void cancelDuringTheExchange()
    {
        // The 300 ms delay keeps the exchange in flight, and the wait below makes sure the request
        // reached the service before the cancel.
        service->injectFault(QStringLiteral("POST"), tokenPath, Fault::delay(300));
        QVERIFY(session->handleCallback(startAndApprove()));
        QVERIFY(
            QTest::qWaitFor([&] { return service->requestCount(QStringLiteral("POST"), tokenPath) == 1; }));
        session->cancelSignIn();
        QVERIFY(QTest::qWaitFor([&] { return exchangesAnswered(); }));
        // Time for a late answer to arrive, were the exchange still waiting for it.
        QTest::qWait(50);
        QCOMPARE(session->isSignedIn(), false);
        QCOMPARE(session->pendingProvider(), std::nullopt);
        QCOMPARE(session->message(), std::nullopt);
        QVERIFY(!tokensAreStored());
    }

    // The answer came and the tokens are being written when the user cancels: the attempt keeps
    // nothing, in the keyring or in the client.
    void cancelWhileTheTokensAreStored()
    {
        // The hook runs while the tokens are being written, so the cancel lands between the answer
        // and the end of the store.
        keyring.onWrite = [&] { session->cancelSignIn(); };
        QVERIFY(session->handleCallback(startAndApprove()));
        QVERIFY(QTest::qWaitFor([&] { return session->pendingProvider() == std::nullopt; }));
        QCOMPARE(session->isSignedIn(), false);
        QCOMPARE(session->message(), std::nullopt);
        QVERIFY(!tokensAreStored());
        // Nothing is held in memory either, not only in the keyring.
        QCOMPARE(fixture->tokenStore.load(), std::nullopt);
        bool refused = false;
        [](APIClient& client, bool& signedOut) -> QCoro::Task<> {
            try {
                co_await client.accessToken(0);
            } catch (const APIError& error) {
                signedOut = error.kind() == APIError::Kind::signedOut;
            }
        }(fixture->client, refused);
        // Checked without running the event loop: accessToken refuses with signedOut before the
        // coroutine ever waits.
        QVERIFY(refused);
    }
};

KERPLIN_TEST(AuthSessionTest)
#include "AuthSessionTest.moc"
