/*
 * Runs TokenStore against the session's real Secret Service keyring. A helper process and the
 * secret-tool view check that the single token item is visible outside this process, with the
 * expected label, attributes and JSON secret. They also check that saving replaces the item rather
 * than adding a second one, and that clear removes it. init and cleanup delete the item, so each
 * test starts and ends without it.
 */
#include "SecretToolView.h"
#include "TestMain.h"
#include "api/TokenStore.h"
#include "platform/SecretServiceBackend.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace kerplin;
using namespace kerplin::test;

namespace {

const SecretQuery tokenItem {QStringLiteral("kerplin.auth"), QStringLiteral("tokens")};

// What a second process prints after `args` ("load", or "save" and an item).
QString anotherProcess(const QStringList& args)
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(KERPLIN_TOKEN_HELPER), args);
    // Waits at most 15 seconds, then returns whatever trimmed output was read by then.
    helper.waitForFinished(15000);
    return QString::fromUtf8(helper.readAllStandardOutput()).trimmed();
}

QString loadedByAnotherProcess()
{
    return anotherProcess({QStringLiteral("load")});
}

std::optional<Tokens> readBack(const QString& itemJson)
{
    return Tokens::fromItemJson(itemJson.toUtf8());
}

Tokens sample(const QString& suffix)
{
    return {
        "access-" + suffix, "refresh-" + suffix, QDateTime(QDate(2026, 1, 5), QTime(9, 15, 0, 250), Qt::UTC)};
}

} // namespace

// The one real token item in the session's keyring (ctest runs this under RESOURCE_LOCK keyring).
class TokenStoreKeyringTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { SecretServiceBackend().remove(tokenItem); }
    void cleanup() { SecretServiceBackend().remove(tokenItem); }

    void savedTokensOutliveTheProcess()
    {
        SecretServiceBackend backend;
        TokenStore store(backend);
        // init removed the item, so a fresh store finds none.
        QCOMPARE(store.load(), std::nullopt);
        QVERIFY(store.save(sample("1")));
        QCOMPARE(readBack(loadedByAnotherProcess()), std::optional(sample("1")));

        const ToolView view = viewWithTool(tokenItem);
        QCOMPARE(view.count, 1);
        QCOMPARE(view.label, QStringLiteral("포르미 로그인"));
        QCOMPARE(view.attributes.value("service"), QStringLiteral("kerplin.auth"));
        QCOMPARE(view.attributes.value("account"), QStringLiteral("tokens"));
        const QJsonObject data = QJsonDocument::fromJson(view.secret.toUtf8()).object();
        QCOMPARE(data.value("accessToken").toString(), QStringLiteral("access-1"));
        QCOMPARE(data.value("refreshToken").toString(), QStringLiteral("refresh-1"));
        QVERIFY(data.value("accessExpiresAt").isDouble());
        // accessExpiresAt is a number of seconds since 2001-01-01 UTC, with a fraction of .25 from
        // the sample's milliseconds.
        QCOMPARE(data.value("accessExpiresAt").toDouble(),
            QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(sample("1").accessExpiresAt) / 1000.0);

        QVERIFY(store.save(sample("2")));
        // The second save updates the existing item, so the keyring still holds exactly one.
        QCOMPARE(viewWithTool(tokenItem).count, 1);
        QCOMPARE(readBack(loadedByAnotherProcess()), std::optional(sample("2")));
    }

    void reloadFindsWhatAnotherProcessSaved()
    {
        SecretServiceBackend backend;
        TokenStore store(backend);
        QVERIFY(store.save(sample("mine")));
        QCOMPARE(anotherProcess({"save", QString::fromUtf8(sample("theirs").itemJson())}),
            QStringLiteral("saved"));
        // load keeps answering from its cache after another process wrote; only reload reads the
        // keyring again and replaces the cache.
        QCOMPARE(store.load(), std::optional(sample("mine")));
        QCOMPARE(store.reload(), std::optional(sample("theirs")));
        QCOMPARE(store.load(), std::optional(sample("theirs")));
    }

    void clearEmptiesTheKeyring()
    {
        SecretServiceBackend backend;
        TokenStore store(backend);
        QVERIFY(store.save(sample("1")));
        store.clear();
        QCOMPARE(store.load(), std::nullopt);
        QCOMPARE(viewWithTool(tokenItem).count, 0);
        QCOMPARE(loadedByAnotherProcess(), QStringLiteral("none"));
        QCOMPARE(TokenStore(backend).load(), std::nullopt);
    }
};

KERPLIN_TEST(TokenStoreKeyringTest)
#include "TokenStoreKeyringTest.moc"
