#include "api/APIConfig.h"

#include "TestMain.h"
#include "base/DefaultsStore.h"

#include <QTemporaryDir>

using namespace kerplin;

class APIConfigTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void baseURL_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
        QTest::addColumn<QString>("url");
        const QString release = APIConfig::releaseBaseURL;
        QTest::newRow("nothing stored") << QVariant() << release;
        QTest::newRow("local service") << QVariant("http://127.0.0.1:8080") << "http://127.0.0.1:8080";
        QTest::newRow("https with a path")
            << QVariant("https://staging.example/base/") << "https://staging.example/base/";
        QTest::newRow("not a URL") << QVariant("not a url") << release;
        QTest::newRow("no scheme") << QVariant("127.0.0.1:8080") << release;
        QTest::newRow("no host") << QVariant("http://") << release;
        QTest::newRow("a file") << QVariant("file:///etc/passwd") << release;
        QTest::newRow("empty") << QVariant("") << release;
        QTest::newRow("a number") << QVariant(8080) << release;
    }
    void baseURL()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, url);
        QTemporaryDir dir;
        DefaultsStore defaults(dir.filePath("Kerplin.json"));
        if (stored.typeId() == QMetaType::QString)
            defaults.setString(APIConfig::baseURLKey, stored.toString());
        else if (stored.isValid())
            defaults.setInteger(APIConfig::baseURLKey, stored.toInt());
        QCOMPARE(APIConfig::baseURL(defaults).toString(), url);
    }

    void releaseURLIsHttps()
    {
        QCOMPARE(APIConfig::baseURLKey, QStringLiteral("KerplinAPIBaseURL"));
        QCOMPARE(QUrl(APIConfig::releaseBaseURL).scheme(), QStringLiteral("https"));
    }
};

KERPLIN_TEST(APIConfigTest)
#include "APIConfigTest.moc"
