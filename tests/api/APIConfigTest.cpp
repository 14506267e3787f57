/*
 * Covers how the service base address is chosen from stored defaults, and how an address is
 * reduced to its origin. Each baseURL row stores a value in a DefaultsStore backed by a file in a
 * fresh temporary directory. It then expects one of three results: the release address, the stored
 * address, or an empty URL together with a problem that names the key. The originOf rows check
 * that scheme, host and a non-default port remain, while path, query, fragment, user info and the
 * scheme's own port are removed.
 */
#include "api/APIConfig.h"

#include "TestMain.h"
#include "base/DefaultsStore.h"

#include <QTemporaryDir>

using namespace kerplin;

class APIConfigTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A malformed address is an error, never the built-in service in its place.
    void baseURL_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
        QTest::addColumn<QString>("url"); // empty: refused
        // Nothing stored and an empty stored string both fall back to the release address.
        const QString release = APIConfig::releaseBaseURL;
        QTest::newRow("nothing stored") << QVariant() << release;
        QTest::newRow("empty") << QVariant("") << release;
        QTest::newRow("local service") << QVariant("http://127.0.0.1:8080") << "http://127.0.0.1:8080";
        QTest::newRow("https with a path")
            << QVariant("https://staging.example/base/") << "https://staging.example/base/";
        // These rows must be refused: no scheme, no host, the file scheme, a port above 65535, and
        // a number stored in place of text.
        QTest::newRow("not a URL") << QVariant("not a url") << QString();
        QTest::newRow("no scheme") << QVariant("127.0.0.1:8080") << QString();
        QTest::newRow("no host") << QVariant("http://") << QString();
        QTest::newRow("a file") << QVariant("file:///etc/passwd") << QString();
        QTest::newRow("a bad port") << QVariant("http://127.0.0.1:99999") << QString();
        QTest::newRow("a number") << QVariant(8080) << QString();
    }
    void baseURL()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, url);
        QTemporaryDir dir;
        DefaultsStore defaults(dir.filePath("Kerplin.json"));
        // A string row is stored as text and any other valid variant as an integer, so the number
        // row checks that a stored value of the wrong type is also refused.
        if (stored.typeId() == QMetaType::QString)
            defaults.setString(APIConfig::baseURLKey, stored.toString());
        else if (stored.isValid())
            defaults.setInteger(APIConfig::baseURLKey, stored.toInt());
        QString problem;
        QCOMPARE(APIConfig::baseURL(defaults, &problem).toString(), url);
        // Exactly one of the two is set, either an address or a problem.
        QCOMPARE(problem.isEmpty(), !url.isEmpty());
        if (!problem.isEmpty())
            QVERIFY(problem.contains(APIConfig::baseURLKey));
    }

    void originOf_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("origin");
        QTest::newRow("built-in") << APIConfig::releaseBaseURL << "https://api.kerplin.app";
        // The host is lowercased, and path, query and fragment are dropped.
        QTest::newRow("path and query dropped") << "https://API.Example/base/?q=1#f"
                                                << "https://api.example";
        // 443 is https's own port, so it is left out; 8080 in the next row is kept.
        QTest::newRow("the scheme's own port") << "https://api.example:443/"
                                               << "https://api.example";
        QTest::newRow("another port") << "http://127.0.0.1:8080/x"
                                      << "http://127.0.0.1:8080";
        QTest::newRow("user info dropped") << "https://me:pw@api.example"
                                           << "https://api.example";
        // An IPv6 host keeps its brackets in the origin.
        QTest::newRow("IPv6") << "http://[::1]:8080"
                              << "http://[::1]:8080";
        // An empty URL has no host and gives an empty origin.
        QTest::newRow("no host") << ""
                                 << "";
    }
    void originOf()
    {
        QFETCH(QString, url);
        QFETCH(QString, origin);
        QCOMPARE(APIConfig::originOf(QUrl(url)), origin);
    }

    // Pins the key's exact spelling, because stored defaults are looked up by it, and requires the
    // release address to use https.
    void releaseURLIsHttps()
    {
        QCOMPARE(APIConfig::baseURLKey, QStringLiteral("KerplinAPIBaseURL"));
        QCOMPARE(QUrl(APIConfig::releaseBaseURL).scheme(), QStringLiteral("https"));
    }
};

KERPLIN_TEST(APIConfigTest)
#include "APIConfigTest.moc"
