/*
 * Checks how an AuthSession starts, and the sign-in attempts that stop before any request goes
 * out, with an in-memory FakeSecretBackend behind a SignInFixture. The data-driven start test
 * combines stored tokens, the sample-friends setting and a leftover signed-in flag. The other
 * tests make signIn fail early, through a generator that yields no bytes, an empty service
 * address, or a browser that does not start, and check the message and pending provider each one
 * leaves behind.
 */
#include "FakeSecretBackend.h"
#include "SignInFixture.h"
#include "TestMain.h"
#include "api/PKCE.h"
#include "core/AuthSession.h"

using namespace kerplin;
using namespace kerplin::test;

namespace {

const SecretQuery tokenItem {QStringLiteral("kerplin.auth"), QStringLiteral("tokens")};
// No test in this file waits for an answer, so nothing here depends on whether this address
// responds.
const QUrl unreachable(QStringLiteral("http://127.0.0.1:9"));

// A generator that has nothing to give.
class FailingRandom final : public SecureRandom
{
public:
    // Every request fails, so signIn gets no random bytes to build its PKCE verifier from.
    std::optional<QByteArray> bytes(qsizetype) override { return std::nullopt; }
};

} // namespace

// How a session starts, and the attempts that never reach the service; keyring in memory.
class AuthSessionStartTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsSignedIn_data()
    {
        QTest::addColumn<bool>("tokens");
        QTest::addColumn<QVariant>("sampleSwitch");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("nothing") << false << QVariant() << false;
        QTest::newRow("tokens") << true << QVariant() << true;
        QTest::newRow("sample friends") << false << QVariant(true) << true;
        QTest::newRow("sample friends off") << false << QVariant(false) << false;
        // The string "true" is written with setString and still leaves the session signed out:
        // only a stored Boolean turns the sample friends on.
        QTest::newRow("switch not a Boolean") << false << QVariant(QStringLiteral("true")) << false;
        // Stored tokens sign the session in even when the switch is stored as false.
        QTest::newRow("tokens, switch off") << true << QVariant(false) << true;
    }
    void startsSignedIn()
    {
        QFETCH(bool, tokens);
        QFETCH(QVariant, sampleSwitch);
        QFETCH(bool, signedIn);
        FakeSecretBackend keyring;
        if (tokens)
            keyring.setItem(tokenItem, QStringLiteral("x"),
                Tokens {QStringLiteral("a"), QStringLiteral("r"), QDateTime::currentDateTimeUtc()}
                    .itemJson());
        SignInFixture fixture(keyring, unreachable);
        // Set in every row, yet the "nothing" row starts signed out and the last check finds the
        // key gone: the session neither trusts this flag nor keeps it.
        fixture.defaults.setBool(QStringLiteral("auth.signedIn"), true);
        // An invalid QVariant, as in the rows without a switch, writes no key at all.
        if (sampleSwitch.typeId() == QMetaType::Bool)
            fixture.defaults.setBool(QStringLiteral("KerplinSampleFriends"), sampleSwitch.toBool());
        else if (sampleSwitch.isValid())
            fixture.defaults.setString(QStringLiteral("KerplinSampleFriends"), sampleSwitch.toString());

        const auto session = fixture.makeSession();
        QCOMPARE(session->isSignedIn(), signedIn);
        QCOMPARE(session->pendingProvider(), std::nullopt);
        QCOMPARE(session->message(), std::nullopt);
        QVERIFY(!fixture.defaults.contains(QStringLiteral("auth.signedIn")));
    }

    // The failing generator reaches the session through fixture.services, so no page opens and the
    // attempt ends with the could-not-open message rather than a pending provider.
    void noVerifierNoPage()
    {
        FakeSecretBackend keyring;
        SignInFixture fixture(keyring, unreachable);
        FailingRandom none;
        AuthSession session(fixture.services(none));
        session.signIn(AuthProvider::google);
        QVERIFY(fixture.browser.opened.isEmpty());
        QCOMPARE(session.message(),
            std::optional<QString>(QStringLiteral("로그인 창을 열지 못했어요. 다시 시도해 주세요")));
        QCOMPARE(session.pendingProvider(), std::nullopt);
    }

    // An empty service address also opens nothing, but it ends silently: the earlier message is
    // cleared rather than replaced.
    void noPageWithoutAServiceAddress()
    {
        FakeSecretBackend keyring;
        SignInFixture fixture(keyring, QUrl());
        const auto session = fixture.makeSession();
        session->message = QStringLiteral("이전 오류");
        session->signIn(AuthProvider::google);
        QVERIFY(fixture.browser.opened.isEmpty());
        QCOMPARE(session->message(), std::nullopt);
        QCOMPARE(session->pendingProvider(), std::nullopt);
    }

    void cancelKeepsTheMessage()
    {
        FakeSecretBackend keyring;
        SignInFixture fixture(keyring, unreachable);
        const auto session = fixture.makeSession();
        // The first attempt cannot open a browser; the second one opens it and clears whatever the
        // first left, as the check after it shows.
        fixture.browser.starts = false;
        session->signIn(AuthProvider::github);
        fixture.browser.starts = true;
        session->signIn(AuthProvider::github);
        QCOMPARE(session->message(), std::nullopt);
        // cancelSignIn ends the pending attempt but leaves a message that is already set.
        session->message = AuthSession::failedMessage;
        session->cancelSignIn();
        QCOMPARE(session->message(),
            std::optional<QString>(QStringLiteral("로그인하지 못했어요. 다시 시도해 주세요")));
        QCOMPARE(session->pendingProvider(), std::nullopt);
    }
};

KERPLIN_TEST(AuthSessionStartTest)
#include "AuthSessionStartTest.moc"
