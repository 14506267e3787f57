/*
 * Exercises the sign-in routes over plain HTTP, as a client would. Each test function gets a fresh
 * service with its clock stopped at t0, and the service is torn down afterwards. The tests cover
 * PKCE code exchange and single use, the chosen sign-in account, rejection of malformed requests,
 * refresh-token rotation, access-token expiry, revocation, and logout with an expired token.
 */
#include "ServiceProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace kerplin::testservice;
using namespace kerplin::testservice::test;

namespace {
// The example of RFC 7636, appendix B.
const QString rfcVerifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
// This challenge is the S256 of the verifier above, so the pair passes the service's own check.
const QString rfcChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
// A fixed start instant makes expiry arithmetic in the tests exact.
const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
} // namespace

class SignInTest : public ServiceTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A failed start fails the test function before any probe call is made.
    void init() { QVERIFY(startService(t0)); }
    void cleanup() { stopService(); }

    void pkceSignInGivesTokensOnceForTheRightVerifier()
    {
        // A pet kind other than the default shows that the sign-in page's petKind reaches the new
        // account.
        const QString code = probe->browserSignIn(rfcChallenge, QStringLiteral("HONEYCOMB"));
        QVERIFY(!code.isEmpty());

        const Answer tokens = probe->exchange(code, rfcVerifier);
        QCOMPARE(tokens.status, 200);
        const QJsonObject record = tokens.json();
        // 3600 is the service state's default access lifetime.
        QCOMPARE(record.value(QStringLiteral("expiresIn")).toInt(), 3600);
        const QString access = record.value(QStringLiteral("accessToken")).toString();
        QVERIFY(!access.isEmpty());
        QVERIFY(!record.value(QStringLiteral("refreshToken")).toString().isEmpty());

        const Answer me = probe->get(QStringLiteral("/api/v1/me"), access);
        QCOMPARE(me.status, 200);
        QCOMPARE(me.json().value(QStringLiteral("petKind")).toString(), QStringLiteral("HONEYCOMB"));

        // The code was erased by the first exchange, so the same pair is now refused.
        const Answer again = probe->exchange(code, rfcVerifier);
        QCOMPARE(again.status, 400);
        QCOMPARE(again.code(), QStringLiteral("INVALID_GRANT"));
    }

    void aWrongVerifierFailsAndUsesTheCodeUp()
    {
        const PkcePair pkce = PkcePair::make();
        const QString code = probe->browserSignIn(pkce.challenge);
        // A second random verifier does not hash to pkce.challenge, so the first attempt is a
        // mismatch.
        const Answer wrong = probe->exchange(code, PkcePair::make().verifier);
        QCOMPARE(wrong.status, 400);
        QCOMPARE(wrong.code(), QStringLiteral("INVALID_GRANT"));
        // Even the right verifier is refused now, because the wrong attempt used the code up.
        QCOMPARE(probe->exchange(code, pkce.verifier).status, 400);
    }

    void theSignInUserIsTheOneChosen()
    {
        const qint64 id
            = service->createUser({QStringLiteral("초코"), QStringLiteral("BUTTER"), QStringLiteral("UTC")});
        // With a sign-in user set, the browser page signs in this account instead of creating one;
        // the id and BUTTER confirm it.
        service->setSignInUser(id);
        const PkcePair pkce = PkcePair::make();
        const Answer tokens = probe->exchange(probe->browserSignIn(pkce.challenge), pkce.verifier);
        const Answer me = probe->get(
            QStringLiteral("/api/v1/me"), tokens.json().value(QStringLiteral("accessToken")).toString());
        QCOMPARE(me.json().value(QStringLiteral("id")).toInteger(), id);
        QCOMPARE(me.json().value(QStringLiteral("petKind")).toString(), QStringLiteral("BUTTER"));
    }

    void badSignInRequests_data()
    {
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString page = QStringLiteral("/api/v1/auth/oauth2/");
        // An unknown provider is a missing route, 404, not an input error.
        QTest::newRow("unknown provider")
            << page + QStringLiteral("apple?challenge=") + rfcChallenge + QStringLiteral("&petKind=CHOCO")
            << QByteArray() << 404 << QStringLiteral("NOT_FOUND");
        QTest::newRow("no challenge") << page + QStringLiteral("github?petKind=CHOCO") << QByteArray() << 400
                                      << QStringLiteral("INVALID_INPUT");
        // "abc" fails the 43-character challenge shape.
        QTest::newRow("challenge too short") << page + QStringLiteral("github?challenge=abc&petKind=CHOCO")
                                             << QByteArray() << 400 << QStringLiteral("INVALID_INPUT");
        // Pet kinds must be upper case, as the service stores them.
        QTest::newRow("lower-case pet kind")
            << page + QStringLiteral("google?challenge=") + rfcChallenge + QStringLiteral("&petKind=choco")
            << QByteArray() << 400 << QStringLiteral("INVALID_INPUT");
        QTest::newRow("exchange without verifier")
            << QStringLiteral("/api/v1/auth/token") << QByteArray(R"({"code":"x"})") << 400
            << QStringLiteral("INVALID_INPUT");
        QTest::newRow("exchange with a short verifier")
            << QStringLiteral("/api/v1/auth/token") << QByteArray(R"({"code":"x","codeVerifier":"short"})")
            << 400 << QStringLiteral("INVALID_INPUT");
        // A well-formed but never-issued code is a grant error, not an input error.
        QTest::newRow("exchange of an unknown code")
            << QStringLiteral("/api/v1/auth/token")
            << QJsonDocument(QJsonObject {{QStringLiteral("code"), QStringLiteral("nope")},
                                 {QStringLiteral("codeVerifier"), rfcVerifier}})
                   .toJson()
            << 400 << QStringLiteral("INVALID_GRANT");
        // A form-encoded body is refused as input before any code lookup.
        QTest::newRow("exchange body not JSON")
            << QStringLiteral("/api/v1/auth/token") << QByteArray("code=x") << 400
            << QStringLiteral("INVALID_INPUT");
    }
    void badSignInRequests()
    {
        QFETCH(QString, pathAndQuery);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        // Rows with no body are page GETs and rows with a body are token POSTs; every error must
        // also carry a non-empty message.
        const Answer answer = probe->send(body.isEmpty() ? "GET" : "POST", pathAndQuery, QString(), body);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.code(), code);
        QVERIFY(!answer.json().value(QStringLiteral("message")).toString().isEmpty());
    }

    void refreshRotatesTheRefreshToken()
    {
        const auto user = service->createSignedInUser();
        const auto refresh = [this](const QString& token) {
            return probe->sendJson("POST", QStringLiteral("/api/v1/auth/refresh"),
                QJsonObject {{QStringLiteral("refreshToken"), token}});
        };
        const Answer renewed = refresh(user.tokens.refreshToken);
        QCOMPARE(renewed.status, 200);
        const QString newRefresh = renewed.json().value(QStringLiteral("refreshToken")).toString();
        const QString newAccess = renewed.json().value(QStringLiteral("accessToken")).toString();
        QVERIFY(newRefresh != user.tokens.refreshToken);
        QVERIFY(newAccess != user.tokens.accessToken);
        QCOMPARE(probe->get(QStringLiteral("/api/v1/me"), newAccess).status, 200);

        // Reusing the rotated-out token gives its own code, distinct from INVALID_REFRESH_TOKEN
        // for a token never issued.
        const Answer reused = refresh(user.tokens.refreshToken);
        QCOMPARE(reused.status, 401);
        QCOMPARE(reused.code(), QStringLiteral("REFRESH_TOKEN_ROTATED"));
        // The rejected reuse does not spoil the newer token.
        QCOMPARE(refresh(newRefresh).status, 200);
        QCOMPARE(refresh(QStringLiteral("rt_never-issued")).code(), QStringLiteral("INVALID_REFRESH_TOKEN"));
    }

    void accessTokensExpireAfterTheirLifetime()
    {
        service->setAccessTokenLifetime(600);
        const auto user = service->createSignedInUser();
        QCOMPARE(user.tokens.expiresIn, 600);
        // At 599 s the token still works; at exactly 600 s it is expired, so the lifetime's end is
        // exclusive.
        service->advance(599);
        QCOMPARE(probe->get(QStringLiteral("/api/v1/me"), user.tokens.accessToken).status, 200);
        service->advance(1);
        const Answer expired = probe->get(QStringLiteral("/api/v1/me"), user.tokens.accessToken);
        QCOMPARE(expired.status, 401);
        QCOMPARE(expired.code(), QStringLiteral("TOKEN_EXPIRED"));
    }

    void unknownAndRevokedTokensAreRefusedWithAnotherCode()
    {
        const auto user = service->createSignedInUser();
        // A missing token is also refused with 401; only its status is checked.
        const Answer none = probe->get(QStringLiteral("/api/v1/me"));
        const Answer unknown = probe->get(QStringLiteral("/api/v1/me"), QStringLiteral("at_never-issued"));
        QCOMPARE(none.status, 401);
        QCOMPARE(unknown.status, 401);
        QCOMPARE(unknown.code(), QStringLiteral("UNAUTHORIZED"));

        // Revocation refuses the access token as UNAUTHORIZED rather than TOKEN_EXPIRED, and the
        // refresh token with 401 too.
        service->revokeTokens(user.userId);
        const Answer revoked = probe->get(QStringLiteral("/api/v1/me"), user.tokens.accessToken);
        QCOMPARE(revoked.status, 401);
        QCOMPARE(revoked.code(), QStringLiteral("UNAUTHORIZED"));
        const Answer refresh = probe->sendJson("POST", QStringLiteral("/api/v1/auth/refresh"),
            QJsonObject {{QStringLiteral("refreshToken"), user.tokens.refreshToken}});
        QCOMPARE(refresh.status, 401);
    }

    void logoutWithAnExpiredTokenEndsTheSession()
    {
        service->setAccessTokenLifetime(60);
        const auto user = service->createSignedInUser();
        // 3600 s is far past the 60 s lifetime, yet logout still accepts the token with 204 and
        // ends the session: refresh and a second logout both get 401.
        service->advance(3600);
        QCOMPARE(
            probe->send("POST", QStringLiteral("/api/v1/auth/logout"), user.tokens.accessToken).status, 204);
        const Answer refresh = probe->sendJson("POST", QStringLiteral("/api/v1/auth/refresh"),
            QJsonObject {{QStringLiteral("refreshToken"), user.tokens.refreshToken}});
        QCOMPARE(refresh.status, 401);
        QCOMPARE(
            probe->send("POST", QStringLiteral("/api/v1/auth/logout"), user.tokens.accessToken).status, 401);
    }
};

KERPLIN_TEST(SignInTest)
#include "SignInTest.moc"
