/*
 * Tests the sign-in helpers: the provider login address, recognising the app's callback link and
 * its code, trimming the device name, and the body of the token request. The toString overload
 * lets QCOMPARE print optional callbacks readably. The metatype declaration lets optional
 * callbacks sit in a data table column.
 */
#include "api/AuthAPI.h"

#include "TestMain.h"

using namespace kerplin;
using Callback = AuthAPI::Callback;

// Needed so std::optional<Callback> can be used as a QTest data column.
Q_DECLARE_METATYPE(std::optional<Callback>)

namespace kerplin {
// How QCOMPARE shows a parsed callback.
inline char* toString(const std::optional<Callback>& callback)
{
    // QTest frees the returned string with delete[], so every branch returns a qstrdup copy.
    if (!callback)
        return qstrdup("not a callback");
    if (callback->kind == Callback::Kind::missingCode)
        return qstrdup("missingCode");
    return qstrdup(qPrintable(QStringLiteral("code ") + callback->code));
}
} // namespace kerplin

class AuthAPITest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loginURL_data()
    {
        QTest::addColumn<QUrl>("base");
        QTest::addColumn<AuthProvider>("provider");
        QTest::addColumn<PetKind>("petKind");
        QTest::addColumn<QString>("expected"); // empty: none

        // The address is the base followed by the provider's path, with the challenge and the pet
        // kind's upper-case raw value as query items.
        QTest::newRow("google, honeycomb")
            << QUrl("https://api.kerplin.app") << AuthProvider::google << PetKind::honeycomb
            << "https://api.kerplin.app/api/v1/auth/oauth2/google"
               "?challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&petKind=HONEYCOMB";
        // A base path such as /base/ is kept in front of the API path.
        QTest::newRow("github under a base path")
            << QUrl("http://127.0.0.1:8080/base/") << AuthProvider::github << PetKind::choco
            << "http://127.0.0.1:8080/base/api/v1/auth/oauth2/github"
               "?challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&petKind=CHOCO";
        // An empty base, or one without a host, gives no address.
        QTest::newRow("no base") << QUrl() << AuthProvider::google << PetKind::choco << QString();
        QTest::newRow("base without host")
            << QUrl("file:///srv") << AuthProvider::google << PetKind::choco << QString();
    }
    void loginURL()
    {
        QFETCH(QUrl, base);
        QFETCH(AuthProvider, provider);
        QFETCH(PetKind, petKind);
        QFETCH(QString, expected);
        const auto url = AuthAPI::loginURL(
            provider, QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"), petKind, base);
        // The comparison uses the fully encoded form, so any escaping of the challenge would show;
        // no address compares as empty.
        QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), expected);
    }

    void parseCallback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<Callback>>("expected");

        const auto code
            = [](const char* c) { return std::optional(Callback::withCode(QString::fromUtf8(c))); };
        const std::optional<Callback> missing = Callback::missingCode();
        const std::optional<Callback> none;

        QTest::newRow("code") << "kerplin://auth/callback?code=abc" << code("abc");
        // Only the first code item counts: other items may come before it, and a later duplicate
        // is ignored.
        QTest::newRow("other items first")
            << "kerplin://auth/callback?state=x&code=abc&code=def" << code("abc");
        // The code is percent-decoded, %2F to / and %20 to a space.
        QTest::newRow("escaped") << "kerplin://auth/callback?code=a%2Fb%20c" << code("a/b c");
        // A matching link without a usable code is still a callback, reported as missingCode. An
        // empty first code hides a later non-empty one.
        QTest::newRow("no code item") << "kerplin://auth/callback?error=access_denied" << missing;
        QTest::newRow("no query") << "kerplin://auth/callback" << missing;
        QTest::newRow("first code empty") << "kerplin://auth/callback?code=&code=abc" << missing;
        QTest::newRow("code without value") << "kerplin://auth/callback?code" << missing;
        // A link with any other scheme, host or path is not a callback at all, and this includes a
        // trailing slash after callback.
        QTest::newRow("invite link") << "kerplin://invite/ABC" << none;
        QTest::newRow("other path") << "kerplin://auth/done?code=abc" << none;
        QTest::newRow("trailing slash") << "kerplin://auth/callback/?code=abc" << none;
        QTest::newRow("other scheme") << "https://auth/callback?code=abc" << none;
        QTest::newRow("no host") << "kerplin:/callback?code=abc" << none;
        QTest::newRow("not a URL") << "" << none;
    }
    void parseCallback()
    {
        QFETCH(QString, url);
        QFETCH(std::optional<Callback>, expected);
        QCOMPARE(AuthAPI::parseCallback(QUrl(url)), expected);
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<std::optional<QString>>("sent");

        // Names are cut to 100 user-perceived characters, not to 100 UTF-16 units or code points.
        QTest::newRow("short") << "작업실 노트북" << std::optional<QString>("작업실 노트북");
        QTest::newRow("120 characters") << QString(120, u'x') << std::optional(QString(100, u'x'));
        QTest::newRow("exactly 100") << QString(100, u'y') << std::optional(QString(100, u'y'));
        // A family emoji is five code points and eight UTF-16 units, but one character.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // 101 family clusters are 808 UTF-16 units; the result keeps 100 whole clusters, which is
        // 800 units.
        QTest::newRow("clusters") << family.repeated(101) << std::optional(family.repeated(100));
        // Decomposed Hangul: 한 as three jamo is one character.
        const QString han = QStringLiteral("\u1112\u1161\u11AB");
        // 150 syllables of three jamo each are 450 code points; the result keeps 100 syllables,
        // which is 300 code points.
        QTest::newRow("jamo") << han.repeated(150) << std::optional(han.repeated(100));
        // A null name gives no name at all.
        QTest::newRow("none") << QString() << std::optional<QString>();
    }
    void deviceName()
    {
        QFETCH(QString, reported);
        QFETCH(std::optional<QString>, sent);
        QCOMPARE(AuthAPI::deviceName(reported), sent);
    }

    void tokenRequest()
    {
        // The token request is a POST without authorization or query items.
        const auto withName
            = AuthAPI::token(QStringLiteral("c0de"), QStringLiteral("v3rifier"), QString(120, u'n'));
        QCOMPARE(withName.method, APIMethod::post);
        QCOMPARE(withName.path, QStringLiteral("/api/v1/auth/token"));
        QVERIFY(withName.query.isEmpty());
        QCOMPARE(withName.requiresAuth, false);
        // The 120-character name is sent trimmed to 100 characters, and the body's keys appear in
        // the order code, codeVerifier, deviceName.
        QCOMPARE(*withName.body,
            QByteArray(R"({"code":"c0de","codeVerifier":"v3rifier","deviceName":")") + QByteArray(100, 'n')
                + "\"}");

        const auto nameless = AuthAPI::token(QStringLiteral("c0de"), QStringLiteral("v3rifier"), QString());
        // Without a name, the deviceName key is left out rather than sent empty or null.
        QCOMPARE(*nameless.body, QByteArray(R"({"code":"c0de","codeVerifier":"v3rifier"})"));
    }
};

KERPLIN_TEST(AuthAPITest)
#include "AuthAPITest.moc"
