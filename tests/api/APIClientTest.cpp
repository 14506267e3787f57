/*
 * Tests the API client against a local test service, its tokens kept in the session's keyring.
 * Each test starts with a fresh service, a virtual client clock at the same time as the service,
 * an empty keyring item, a token store and a client, plus a user signed in on the service whose
 * tokens the client gets only when the test calls signIn. The service logs every request and can
 * hold back, drop or replace answers, which shows what was sent and with which token; refreshes()
 * counts refresh posts. Moving only the service's clock expires tokens unknown to the client,
 * while moving only the client's clock makes it renew before sending. Signed-out notices are
 * posted, so signedOutPosts is read only after settle().
 */
#include "api/APIClient.h"

#include "CallOutcome.h"
#include "FakeSecretBackend.h"
#include "TestMain.h"
#include "TestService.h"
#include "VirtualClock.h"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "platform/SecretServiceBackend.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <memory>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {

// The service and the client clock both start here, so they agree on when tokens expire until a
// test moves one of them.
const QDateTime t0(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
// The keyring item every store in these tests reads and writes; init and cleanup remove it so no
// test starts with another's tokens.
const SecretQuery tokenItem {QStringLiteral("kerplin.auth"), QStringLiteral("tokens")};
const QString me = QStringLiteral("/api/v1/me");
const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");

// The profile's id: enough of a record to tell a decoded answer.
struct Me
{
    qint64 id = 0;
    // Reads only the id; the tests compare it to the user's id, with 0 standing for no decoded
    // value.
    static Me decode(const JsonReader& reader) { return {reader.integer(QStringLiteral("id"))}; }
};

APIRequest<Me> getMe()
{
    return APIRequest<Me>(APIMethod::get, me);
}

// In the tables: the service's error body {"code": "BUSY", "message": "바빠요"}.
const QByteArray errorBody = "(error body)";

Fault answering(int status, const QByteArray& body)
{
    // The marker becomes the service's structured error with code BUSY; any other body is sent as
    // it stands, so one table can test both the service's errors and pages of something in
    // between.
    return body == errorBody ? Fault::error(status, QStringLiteral("BUSY"), QStringLiteral("바빠요"))
                             : Fault::rawAnswer(status, body);
}

QString bearerOf(const LoggedRequest& request)
{
    return QString::fromUtf8(request.header("Authorization"));
}

} // namespace

// The client against the local test service, its tokens in the session's real keyring.
class APIClientTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestService> service;
    test::VirtualClock clock;
    SecretServiceBackend keyring;
    std::unique_ptr<TokenStore> store;
    std::unique_ptr<APIClient> client;
    TestService::SignedInUser user;
    // Reset in init; the observer that counts it is registered once for the whole run.
    int signedOutPosts = 0;

    std::unique_ptr<APIClient> makeClient(TokenStore& tokenStore, const QUrl& base = QUrl())
    {
        // An empty base means the test service's own URL; every client shares the test's virtual
        // clock.
        return std::make_unique<APIClient>(base.isEmpty() ? service->baseUrl() : base, tokenStore, clock);
    }
    static TokenResponse responseOf(const IssuedTokens& issued)
    {
        return {issued.accessToken, issued.refreshToken, issued.expiresIn};
    }
    // Hands the user's tokens to the client as a sign-in would; through its store they also reach
    // the keyring.
    void signIn(APIClient& target) { target.store(responseOf(user.tokens)); }
    int refreshes() const { return service->requestCount(QStringLiteral("POST"), refreshPath); }
    QList<LoggedRequest> profileRequests() const { return service->requests(QStringLiteral("GET"), me); }
    // Reads the keyring item directly, not through the store, so the tests see what a later start
    // would find.
    bool keyringHoldsTokens() { return keyring.copy(tokenItem).status == SecretStatus::success; }
    // Lets a posted notice arrive.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        NotificationCenter::shared().observe(notifications::signedOut, this, [this](const QVariantMap& info) {
            // Every signed-out notice carries no information.
            QVERIFY(info.isEmpty());
            ++signedOutPosts;
        });
    }

    void init()
    {
        // A run that stopped early may have left tokens behind.
        keyring.remove(tokenItem);
        service = std::make_unique<TestService>();
        QVERIFY(service->start());
        service->setNow(t0);
        clock.set(t0);
        store = std::make_unique<TokenStore>(keyring);
        client = makeClient(*store);
        // The user exists on the service from here on; the client still holds no tokens.
        user = service->createSignedInUser();
        signedOutPosts = 0;
    }

    void cleanup()
    {
        // The client goes before the store it was made with, and both before the service they talk
        // to.
        client.reset();
        store.reset();
        service.reset();
        keyring.remove(tokenItem);
    }

    void concurrentExpiredRequestsShareOneRefresh_data()
    {
        QTest::addColumn<int>("callers");
        QTest::newRow("two") << 2;
        QTest::newRow("ten") << 10;
    }
    void concurrentExpiredRequestsShareOneRefresh()
    {
        QFETCH(int, callers);
        signIn(*client);
        // The service's clock runs past the token's life; ours does not know yet.
        service->advance(3601);
        // Each caller sends the old token, gets a 401, and all of them wait on one refresh.
        QList<std::shared_ptr<Outcome<Me>>> outcomes;
        for (int i = 0; i < callers; ++i)
            outcomes << start(client->send(getMe()));
        QVERIFY(finish(outcomes));

        for (const auto& outcome : outcomes)
            QCOMPARE(outcome->value ? outcome->value->id : 0, user.userId);
        QCOMPARE(refreshes(), 1);
        const QString renewed = store->load()->accessToken;
        QVERIFY(renewed != user.tokens.accessToken);
        const QList<LoggedRequest> sent = profileRequests();
        // Each caller's first try plus its retry: with ten callers, twenty GETs, the first ten
        // refused with the old token and the last ten answered with the renewed one.
        QCOMPARE(sent.size(), 2 * callers);
        for (int i = 0; i < callers; ++i) {
            QCOMPARE(bearerOf(sent.at(i)), "Bearer " + user.tokens.accessToken);
            QCOMPARE(sent.at(i).status, 401);
            QCOMPARE(bearerOf(sent.at(callers + i)), "Bearer " + renewed);
            QCOMPARE(sent.at(callers + i).status, 200);
        }
        // The keyring holds exactly the tokens the store hands out.
        QCOMPARE(Tokens::fromItemJson(keyring.copy(tokenItem).data), store->load());
        settle();
        QCOMPARE(signedOutPosts, 0);
    }

    void refreshOutcomes_data()
    {
        QTest::addColumn<int>("status"); // 0: the service's own refusal of a revoked token
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("503 keeps the tokens") << 503 << errorBody << false;
        QTest::newRow("429 keeps the tokens") << 429 << errorBody << false;
        // Pages of something in between (a proxy, a captive portal), not the service's refusal.
        QTest::newRow("404 html keeps the tokens") << 404 << QByteArray("<html>Not Found</html>") << false;
        QTest::newRow("401 without an error body keeps the tokens") << 401 << QByteArray("no") << false;
        QTest::newRow("400 signs out") << 400 << errorBody << true;
        // A 2xx answer the client cannot read as tokens counts as a refusal.
        QTest::newRow("undecodable 2xx signs out") << 200 << QByteArray(R"({"accessToken":"a"})") << true;
        QTest::newRow("revoked refresh token signs out") << 0 << errorBody << true;
    }
    void refreshOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, signsOut);
        signIn(*client);
        // Status 0 makes the service refuse the refresh itself; otherwise the fault answers only
        // the first refresh, so the later one goes through.
        if (status == 0)
            service->revokeTokens(user.userId);
        else
            service->injectFault("POST", refreshPath, answering(status, body).only(1));
        clock.advance(3600 - 10); // inside the leeway: both callers need the refresh first

        // Both callers wait on one refresh, and since it fails, no GET is sent at all.
        const QList outcomes {start(client->send(getMe())), start(client->send(getMe()))};
        QVERIFY(finish(outcomes));
        QCOMPARE(refreshes(), 1);
        QCOMPARE(profileRequests().size(), 0);
        for (const auto& outcome : outcomes) {
            QVERIFY(outcome->error);
            if (signsOut) {
                QCOMPARE(outcome->kind(), APIError::Kind::signedOut);
            } else if (body == errorBody) {
                QCOMPARE(outcome->error->status(), status);
                QCOMPARE(outcome->error->code(), QStringLiteral("BUSY"));
                QVERIFY(outcome->error->isRetryable());
            } else {
                QCOMPARE(outcome->kind(), APIError::Kind::unexpectedStatus);
                QCOMPARE(outcome->error->status(), status);
            }
        }
        settle();
        QCOMPARE(signedOutPosts, signsOut ? 1 : 0);
        QCOMPARE(keyringHoldsTokens(), !signsOut);
        QCOMPARE(store->load().has_value(), !signsOut);

        // Kept tokens are renewed by the next request that finds them near their end.
        const Outcome<Me> next = await(client->send(getMe()));
        // With tokens kept, the next request makes the second refresh, which the spent fault no
        // longer stops, and Kind(-1) here stands for an outcome with no error kind; without tokens
        // nothing is sent and the count stays at 1.
        QCOMPARE(refreshes(), signsOut ? 1 : 2);
        QCOMPARE(next.kind(), signsOut ? APIError::Kind::signedOut : APIError::Kind(-1));
    }

    void rotatedRefreshTokenAdoptsWhatAnotherProcessStored()
    {
        // Two processes share the keyring item; the other one refreshes first.
        signIn(*client);
        // A second store on the same keyring item stands for another process.
        TokenStore otherStore(keyring);
        const auto other = makeClient(otherStore);
        // Both clients share the clock, so the other one renews first and rotates the refresh
        // token.
        clock.advance(3600 - 10);
        QVERIFY(await(other->send(getMe())).value);
        const Tokens theirs = *otherStore.load();
        QCOMPARE(Tokens::fromItemJson(keyring.copy(tokenItem).data), std::optional(theirs));

        // This client's refresh goes out with the replaced refresh token and is refused with a
        // 401; it then finds newer tokens in the keyring and uses them without a sign-out.
        const Outcome<Me> mine = await(client->send(getMe()));
        QCOMPARE(mine.value ? mine.value->id : 0, user.userId);
        const QList<LoggedRequest> refreshCalls = service->requests(QStringLiteral("POST"), refreshPath);
        QCOMPARE(refreshCalls.size(), 2);
        QCOMPARE(refreshCalls.at(1).status, 401);
        QCOMPARE(bearerOf(profileRequests().last()), "Bearer " + theirs.accessToken);
        QCOMPARE(store->load(), std::optional(theirs));
        settle();
        QCOMPARE(signedOutPosts, 0);
    }

    void rotatedRefreshTokenStillInTheKeyringSignsOut()
    {
        signIn(*client);
        // The keyring still holds the very refresh token that is refused, so there is nothing
        // newer to adopt.
        service->injectFault(
            "POST", refreshPath, Fault::error(401, "REFRESH_TOKEN_ROTATED", "다시 로그인해 주세요").only(1));
        // Asking for a token that must live 3601 s, longer than its 3600 s life, forces a refresh.
        QCOMPARE(await(client->accessToken(3600 + 1)).kind(), APIError::Kind::signedOut);
        settle();
        QCOMPARE(signedOutPosts, 1);
        QVERIFY(!keyringHoldsTokens());
    }

    void leewayBeforeSending_data()
    {
        QTest::addColumn<double>("secondsLeft");
        QTest::addColumn<int>("refreshCount");
        // The leeway is 30 s: exactly 30 s left still sends the token, 29.9 s renews it first.
        QTest::newRow("30 s left: sent as it is") << 30.0 << 0;
        QTest::newRow("29.9 s left: renewed first") << 29.9 << 1;
        QTest::newRow("already expired: renewed first") << -5.0 << 1;
    }
    void leewayBeforeSending()
    {
        QFETCH(double, secondsLeft);
        QFETCH(int, refreshCount);
        signIn(*client);
        // With -5 the clock moves 3605 s, past the token's end.
        clock.advance(3600 - secondsLeft);
        QVERIFY(await(client->send(getMe())).value);
        QCOMPARE(refreshes(), refreshCount);
        // The old token is in the last GET exactly when no refresh took place.
        QCOMPARE(
            bearerOf(profileRequests().last()) == "Bearer " + user.tokens.accessToken, refreshCount == 0);
    }

    void accessTokenForALifetime_data()
    {
        QTest::addColumn<double>("secondsLeft");
        QTest::addColumn<bool>("renewed");
        // The argument is the life the caller needs: 90 s left is enough for 90, 89 s is not.
        QTest::newRow("90 s left") << 90.0 << false;
        QTest::newRow("89 s left") << 89.0 << true;
    }
    void accessTokenForALifetime()
    {
        QFETCH(double, secondsLeft);
        QFETCH(bool, renewed);
        // Without tokens it answers signed out and sends nothing.
        QCOMPARE(await(client->accessToken(90)).kind(), APIError::Kind::signedOut);
        signIn(*client);
        clock.advance(3600 - secondsLeft);
        const Outcome<QString> token = await(client->accessToken(90));
        QVERIFY(token.value);
        QCOMPARE(*token.value == user.tokens.accessToken, !renewed);
        QCOMPARE(refreshes(), renewed ? 1 : 0);
        if (renewed)
            QCOMPARE(*token.value, store->load()->accessToken);
        // Handing the token out keeps it: asked again, and on the next request, it is the same.
        QCOMPARE(await(client->accessToken(90)).value, token.value);
        QVERIFY(await(client->send(getMe())).value);
        QCOMPARE(bearerOf(profileRequests().last()), QStringLiteral("Bearer ") + *token.value);
    }

    // An expired answer that arrives after another caller's refresh is retried with the
    // renewed token, which the client then still holds.
    void lateExpiredAnswerTakesTheRenewedToken()
    {
        signIn(*client);
        service->advance(3601);
        // Only the first GET is held back 300 ms; the service already finds the old token expired.
        service->injectFault("GET", me, Fault::delay(300).only(1));
        const auto late = start(client->send(getMe()));
        // Waits until the first request has reached the service, so its answer is still on its
        // way.
        QVERIFY(QTest::qWaitFor([&] { return profileRequests().size() == 1; }));
        // The second caller's 401 starts the refresh, and its retry succeeds before the late
        // answer arrives.
        QVERIFY(await(client->send(getMe())).value);
        QVERIFY(finish(QList {late}));
        QVERIFY(late->value);
        // The late 401 is retried with the renewed token and starts no refresh of its own.
        QCOMPARE(refreshes(), 1);
        QVERIFY(await(client->send(getMe())).value);
        const QString renewed = QStringLiteral("Bearer ") + store->load()->accessToken;
        QCOMPARE(bearerOf(profileRequests().last()), renewed);
        QCOMPARE(signedOutPosts, 0);
    }

    // A refusal that arrives after a refresh replaced the refused token says nothing about the
    // tokens in use: the request goes again with them and succeeds; nobody is signed out.
    void lateRefusalOfAReplacedTokenIsSentAgain()
    {
        signIn(*client);
        Fault refusal
            = Fault::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("다시 로그인해 주세요"));
        // A refusal that is not about expiry, held back 300 ms.
        refusal.delayMs = 300;
        service->injectFault("GET", me, refusal.only(1));
        const auto late = start(client->send(getMe()));
        QVERIFY(QTest::qWaitFor([&] { return profileRequests().size() == 1; }));
        // Another caller renews the tokens while the first answer is on its way.
        const Outcome<QString> renewed = await(client->accessToken(3600 + 1));
        QVERIFY(renewed.value && *renewed.value != user.tokens.accessToken);
        QVERIFY(finish(QList {late}));
        QCOMPARE(late->value ? late->value->id : 0, user.userId);
        const QList<LoggedRequest> sent = profileRequests();
        // The refused GET and its one retry with the renewed token, nothing more.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(bearerOf(sent.at(1)), "Bearer " + *renewed.value);
        settle();
        QCOMPARE(signedOutPosts, 0);
        QCOMPARE(store->load()->accessToken, *renewed.value);
    }

    // A refusal that arrives after the sign-in it was sent under has ended (signed out, another
    // account signed in) is never sent again, least of all with the new account's token.
    void lateRefusalAfterAnotherSignInGoesNoFurther_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("expired") << QStringLiteral("TOKEN_EXPIRED");
        QTest::newRow("refused") << QStringLiteral("UNAUTHORIZED");
    }
    void lateRefusalAfterAnotherSignInGoesNoFurther()
    {
        QFETCH(QString, code);
        signIn(*client);
        Fault refusal = Fault::error(401, code, QStringLiteral("다시 로그인해 주세요"));
        refusal.delayMs = 300;
        service->injectFault("GET", me, refusal.only(1));
        const auto late = start(client->send(getMe()));
        QVERIFY(QTest::qWaitFor([&] { return profileRequests().size() == 1; }));
        // While the refusal is held back, the tokens are dropped and another user's are stored.
        client->clearTokens();
        const TestService::SignedInUser other = service->createSignedInUser();
        client->store(responseOf(other.tokens));
        QVERIFY(finish(QList {late}));
        // The late caller is told it is signed out, yet no notice is posted, since the new sign-in
        // stands.
        QCOMPARE(late->kind(), APIError::Kind::signedOut);
        // Gives any retry time to reach the service before the requests are counted.
        QTest::qWait(50);
        QCOMPARE(profileRequests().size(), 1);
        QCOMPARE(refreshes(), 0);
        settle();
        QCOMPARE(signedOutPosts, 0);
        // The new account's tokens are left as they are.
        QCOMPARE(store->load()->accessToken, other.tokens.accessToken);
    }

    // Tokens renewed while the keyring is locked stay in use; the requests offer them to the
    // keyring again every 30 s until it takes them, and the way out offers them once more, so
    // the next start does not find the refresh token the service has already replaced.
    void renewedTokensTheKeyringRefusesAreStoredLater()
    {
        // A fake backend, so writes can be made to fail and counted.
        FakeSecretBackend locked;
        TokenStore lockedStore(locked);
        const auto lockedClient = makeClient(lockedStore);
        signIn(*lockedClient);
        // The sign-in above was written; from here the keyring refuses updates.
        locked.force(FakeSecretBackend::updateOp, SecretStatus::failure);
        // The warning is expected, and the test fails if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("keyring did not take the tokens"));
        const Outcome<QString> renewed = await(lockedClient->accessToken(3600 + 1));
        QVERIFY(renewed.value && *renewed.value != user.tokens.accessToken);
        // The keyring still holds the tokens from before the refresh.
        QCOMPARE(Tokens::fromItemJson(locked.item(tokenItem)->data)->accessToken, user.tokens.accessToken);
        QVERIFY(lockedStore.hasUnsavedTokens());

        const int writes = locked.calls(FakeSecretBackend::updateOp);
        locked.force(FakeSecretBackend::updateOp, std::nullopt);
        // 29 s after the failed write no new attempt is made; at 30 s the next request writes.
        clock.advance(29);
        QVERIFY(await(lockedClient->send(getMe())).value);
        QCOMPARE(locked.calls(FakeSecretBackend::updateOp), writes);
        clock.advance(1);
        QVERIFY(await(lockedClient->send(getMe())).value);
        QCOMPARE(bearerOf(profileRequests().last()), "Bearer " + *renewed.value);
        QCOMPARE(Tokens::fromItemJson(locked.item(tokenItem)->data), lockedStore.load());
        QVERIFY(!lockedStore.hasUnsavedTokens());

        // Still locked at the end: nothing said it, and the way out tries once more.
        locked.force(FakeSecretBackend::updateOp, SecretStatus::failure);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("keyring did not take the tokens"));
        QVERIFY(await(lockedClient->accessToken(3600 + 1)).value);
        // Fails while the keyring refuses and succeeds once it takes the tokens.
        QVERIFY(!lockedClient->storeUnsavedTokens());
        locked.force(FakeSecretBackend::updateOp, std::nullopt);
        QVERIFY(lockedClient->storeUnsavedTokens());
        QCOMPARE(Tokens::fromItemJson(locked.item(tokenItem)->data), lockedStore.load());
        settle();
        QCOMPARE(signedOutPosts, 0);
    }

    // The keyring item holds the built-in service's tokens (an item of an older version, or a
    // profile sharing it): a client pointed at another service holds no tokens and sends none.
    void tokensOfAnotherServiceAreNeverSent()
    {
        FakeSecretBackend shared;
        // Tokens valid for an hour, under the store's own label.
        shared.setItem(tokenItem, TokenStore::label,
            Tokens {user.tokens.accessToken, user.tokens.refreshToken, t0.addSecs(3600)}.itemJson());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("holds tokens of"));
        // A store bound to the test service's origin does not take this item as its own, warns,
        // and holds no tokens.
        TokenStore elsewhere(shared, TokenStore::account, APIConfig::originOf(service->baseUrl()));
        const auto catcher = makeClient(elsewhere);
        QCOMPARE(await(catcher->send(getMe())).kind(), APIError::Kind::signedOut);
        QCOMPARE(await(catcher->accessToken(10)).kind(), APIError::Kind::signedOut);
        // Nothing reached the service, no notice is posted, and the item itself is left in place.
        QCOMPARE(service->requests().size(), 0);
        settle();
        QCOMPARE(signedOutPosts, 0);
        QVERIFY(shared.item(tokenItem));
    }

    // A refresh still on its way when the tokens are dropped or replaced must not bring its
    // tokens in.
    void refreshOvertakenByClearOrSignIn_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("cleared") << true << false;
        QTest::newRow("cleared, then signed in again") << true << true;
        QTest::newRow("signed in again") << false << true;
    }
    void refreshOvertakenByClearOrSignIn()
    {
        QFETCH(bool, clear);
        QFETCH(bool, signInAgain);
        signIn(*client);
        // Only the refresh answer is held back 300 ms.
        service->injectFault("POST", refreshPath, Fault::delay(300).only(1));
        // Zero seconds left is inside the leeway, so the GET waits on a refresh first.
        clock.advance(3600);
        const auto waiting = start(client->send(getMe()));
        QVERIFY(QTest::qWaitFor([&] { return refreshes() == 1; }));

        if (clear)
            client->clearTokens();
        // Every row creates the user; only rows that sign in again store its tokens.
        const TestService::SignedInUser again = service->createSignedInUser();
        if (signInAgain)
            client->store(responseOf(again.tokens));
        QVERIFY(finish<Me>({waiting}));
        // The waiting request ends as cancelled rather than taking the refresh's tokens.
        QCOMPARE(waiting->kind(), APIError::Kind::network);
        QCOMPARE(waiting->error->networkError(), QNetworkReply::OperationCanceledError);
        // Let the held-back answer arrive, if it still can.
        QVERIFY(QTest::qWaitFor([&] {
            // The refresh's log entry gets a status once answered, or is marked dropped when its
            // connection went first.
            const LoggedRequest refresh = service->requests(QStringLiteral("POST"), refreshPath).constFirst();
            return refresh.status != 0 || refresh.dropped;
        }));
        settle();

        const std::optional<Tokens> held = store->load();
        // Tokens are held only where the test signed in again, and they are the new sign-in's, not
        // the refresh's.
        QCOMPARE(held.has_value(), signInAgain);
        QCOMPARE(keyringHoldsTokens(), signInAgain);
        if (signInAgain) {
            QCOMPARE(held->accessToken, again.tokens.accessToken);
            QCOMPARE(Tokens::fromItemJson(keyring.copy(tokenItem).data), held);
        }
        QCOMPARE(signedOutPosts, 0);
    }

    void refusedTokensSignOutOnce()
    {
        signIn(*client);
        // Revoked tokens draw a refusal that is not about expiry, so no refresh is tried.
        service->revokeTokens(user.userId);
        const QList outcomes {start(client->send(getMe())), start(client->send(getMe()))};
        QVERIFY(finish(outcomes));
        for (const auto& outcome : outcomes) {
            QCOMPARE(outcome->kind(), APIError::Kind::signedOut);
            QCOMPARE(outcome->error->errorDescription(), QStringLiteral("다시 로그인해 주세요"));
        }
        QCOMPARE(refreshes(), 0);
        settle();
        // Two refused callers, one notice.
        QCOMPARE(signedOutPosts, 1);
        QVERIFY(!keyringHoldsTokens());

        // Without tokens nothing is sent at all.
        service->clearRequests();
        QCOMPARE(await(client->send(getMe())).kind(), APIError::Kind::signedOut);
        QCOMPARE(service->requests().size(), 0);
        settle();
        QCOMPARE(signedOutPosts, 1);
    }

    void secondRefusalAfterRenewalSignsOut()
    {
        signIn(*client);
        // The first expired answer starts a refresh; the retry is refused again and signs out
        // instead of refreshing a second time.
        service->injectFault("GET", me, Fault::error(401, "TOKEN_EXPIRED", "만료").only(2));
        QCOMPARE(await(client->send(getMe())).kind(), APIError::Kind::signedOut);
        QCOMPARE(refreshes(), 1);
        QCOMPARE(profileRequests().size(), 2);
        settle();
        QCOMPARE(signedOutPosts, 1);
    }

    void failuresOfAuthorisedRequests_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection is dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QString later = QStringLiteral("잠시 뒤에 다시 시도해 주세요");
        QTest::newRow("401 without an error body")
            << 401 << QByteArray("Unauthorized") << int(APIError::Kind::unexpectedStatus) << later;
        QTest::newRow("404 with an error body")
            << 404 << errorBody << int(APIError::Kind::server) << "바빠요";
        QTest::newRow("502 html") << 502 << QByteArray("<html>Bad Gateway</html>")
                                  << int(APIError::Kind::unexpectedStatus) << later;
        QTest::newRow("undecodable 2xx")
            << 200 << QByteArray(R"({"nickname":"x"})") << int(APIError::Kind::decoding) << later;
        QTest::newRow("empty 2xx") << 200 << QByteArray("") << int(APIError::Kind::decoding) << later;
        QTest::newRow("dropped connection")
            << 0 << QByteArray() << int(APIError::Kind::network) << "인터넷 연결을 확인해 주세요";
    }
    void failuresOfAuthorisedRequests()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, text);
        signIn(*client);
        service->injectFault(
            "GET", me, status == 0 ? Fault::dropConnection() : answering(status, body).only(1));
        const Outcome<Me> outcome = await(client->send(getMe()));
        QCOMPARE(int(outcome.kind()), kind);
        // Only errors from an answer carry its status; a decoding or network error reports 0.
        const bool carriesStatus = outcome.error->kind() == APIError::Kind::server
            || outcome.error->kind() == APIError::Kind::unexpectedStatus;
        QCOMPARE(outcome.error->status(), carriesStatus ? status : 0);
        QCOMPARE(outcome.error->errorDescription(), text);
        // None of these starts a refresh, not even a 401 without the service's error body.
        QCOMPARE(refreshes(), 0);
        settle();
        QCOMPARE(signedOutPosts, 0);
        QVERIFY(keyringHoldsTokens());
    }

    void unauthorisedRequestsPassFailuresThrough_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::newRow("401 with an error body") << errorBody << int(APIError::Kind::server);
        QTest::newRow("401 without one") << QByteArray("no") << int(APIError::Kind::unexpectedStatus);
    }
    void unauthorisedRequestsPassFailuresThrough()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        signIn(*client);
        const QString tokenPath = QStringLiteral("/api/v1/auth/token");
        // Even "TOKEN_EXPIRED" starts no refresh here.
        service->injectFault("POST", tokenPath,
            body == errorBody ? Fault::error(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("만료"))
                              : Fault::rawAnswer(401, body));
        const APIRequest<TokenResponse> exchange(
            APIMethod::post, tokenPath, JsonWriter().add(QStringLiteral("code"), QStringLiteral("c")), false);
        const Outcome<TokenResponse> outcome = await(client->send(exchange));
        QCOMPARE(int(outcome.kind()), kind);
        QCOMPARE(outcome.error->status(), 401);
        const LoggedRequest sent = service->requests().constLast();
        // Headers were logged, so a missing Authorization header means it was not sent.
        QVERIFY(!sent.headers.isEmpty());
        QVERIFY(sent.header("Authorization").isNull());
        QCOMPARE(refreshes(), 0);
        settle();
        QCOMPARE(signedOutPosts, 0);
        QVERIFY(keyringHoldsTokens());
    }

    void headersQueryAndBody()
    {
        signIn(*client);
        const APIRequest<EmptyResponse> days(APIMethod::get, QStringLiteral("/api/v1/me/days"),
            {{"from", "2026-01-01"}, {"flag", std::nullopt}, {"q", "a b&c=d"}});
        await(client->send(days));
        LoggedRequest sent = service->requests().constLast();
        QCOMPARE(sent.method, QStringLiteral("GET"));
        QCOMPARE(sent.path, QStringLiteral("/api/v1/me/days"));
        QCOMPARE(
            sent.query.toString(QUrl::FullyEncoded), QStringLiteral("from=2026-01-01&flag&q=a%20b%26c%3Dd"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.header("Authorization"), "Bearer " + user.tokens.accessToken.toUtf8());
        // A request without a body carries no Content-Type.
        QVERIFY(sent.header("Content-Type").isNull());

        const QByteArray heartbeat = R"({"status":"WORKING","icon":null})";
        APIRequest<EmptyResponse> presence(APIMethod::put, QStringLiteral("/api/v1/presence"));
        presence.body = heartbeat;
        QVERIFY(await(client->send(presence)).value); // 204: any 2xx will do
        sent = service->requests().constLast();
        QCOMPARE(sent.status, 204);
        QCOMPARE(sent.method, QStringLiteral("PUT"));
        QCOMPARE(sent.body, heartbeat);
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(sent.query.isEmpty());
    }

    void baseURLWithAPathPrefix()
    {
        QUrl base = service->baseUrl();
        // The trailing slash keeps the prefix, so the API path goes after it; the service has no
        // such path and answers 404.
        base.setPath(QStringLiteral("/prefix/"));
        const auto prefixed = makeClient(*store, base);
        signIn(*prefixed);
        const Outcome<Me> outcome = await(prefixed->send(getMe()));
        QCOMPARE(outcome.kind(), APIError::Kind::server);
        QCOMPARE(outcome.error->status(), 404);
        QCOMPARE(service->requests().constLast().path, QStringLiteral("/prefix/api/v1/me"));
    }

    void unreachableServiceIsANetworkError()
    {
        const auto nowhere = makeClient(*store, QUrl(QStringLiteral("http://127.0.0.1:1")));
        signIn(*nowhere);
        const Outcome<Me> outcome = await(nowhere->send(getMe()));
        QCOMPARE(outcome.kind(), APIError::Kind::network);
        QCOMPARE(outcome.error->networkError(), QNetworkReply::ConnectionRefusedError);
        // A refused connection is a network error that may be tried again.
        QVERIFY(outcome.error->isRetryable());
    }

    void cancellingACallAbortsIt()
    {
        signIn(*client);
        // Held back far longer than the test waits.
        service->injectFault("GET", me, Fault::delay(5000).only(1));
        CancelToken cancel;
        const auto outcome = start(client->send(getMe(), cancel));
        QVERIFY(QTest::qWaitFor([&] { return profileRequests().size() == 1; }));
        // Cancelled once the request has reached the service.
        cancel.cancel();
        QVERIFY(finish<Me>({outcome}));
        QCOMPARE(outcome->error->networkError(), QNetworkReply::OperationCanceledError);
        // Cancelling keeps the tokens.
        QVERIFY(keyringHoldsTokens());
    }

    void logout()
    {
        // Without tokens logging out still finishes, and sends nothing.
        QVERIFY(await(client->logout()).done);
        QCOMPARE(service->requests().size(), 0);

        signIn(*client);
        clock.advance(7200); // long expired: sent as it is all the same
        QVERIFY(await(client->logout()).done);
        QVERIFY(!keyringHoldsTokens());
        QCOMPARE(store->load(), std::nullopt);
        const LoggedRequest sent = service->requests().constLast();
        QCOMPARE(sent.path, QStringLiteral("/api/v1/auth/logout"));
        // The expired access token goes out as it is, with no refresh before it.
        QCOMPARE(bearerOf(sent), "Bearer " + user.tokens.accessToken);
        QCOMPARE(sent.status, 204);
        QCOMPARE(refreshes(), 0);
        settle();
        QCOMPARE(signedOutPosts, 0);
    }
};

KERPLIN_TEST(APIClientTest)
#include "APIClientTest.moc"
