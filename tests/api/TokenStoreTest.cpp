/*
 * Tests TokenStore against FakeSecretBackend, which counts calls per operation and can force one
 * to fail. The store caches what it first reads, saves or clears, so load reaches the keyring at
 * most once until reload. save updates the item and adds one only when none exists, and clear
 * forgets even if deletion fails. Other tests cover account and origin separation, retrying tokens
 * the keyring refused, and taking the account from the settings file.
 */
#include "api/TokenStore.h"

#include "FakeSecretBackend.h"
#include "TestMain.h"
#include "base/DefaultsStore.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kerplin;
using test::FakeSecretBackend;

namespace {

const SecretQuery tokenItem {QStringLiteral("kerplin.auth"), QStringLiteral("tokens")};

Tokens sample(const QString& suffix = QStringLiteral("1"))
{
    return {"access-" + suffix, "refresh-" + suffix, QDateTime(QDate(2026, 1, 5), QTime(9, 15), Qt::UTC)};
}

// Gives none both when the fake holds no item and when its data does not parse.
std::optional<Tokens> tokensIn(const FakeSecretBackend& backend)
{
    const auto item = backend.item(tokenItem);
    return item ? Tokens::fromItemJson(item->data) : std::nullopt;
}

} // namespace

class TokenStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheKeyringOnce()
    {
        FakeSecretBackend backend;
        TokenStore store(backend);
        QCOMPARE(store.load(), std::nullopt);
        QCOMPARE(store.load(), std::nullopt);
        // A none result is cached too, so the second load makes no copy call.
        QCOMPARE(backend.calls(FakeSecretBackend::copyOp), 1);

        FakeSecretBackend holding;
        holding.setItem(tokenItem, QStringLiteral("label"), sample().itemJson());
        TokenStore filled(holding);
        QCOMPARE(filled.load(), std::optional(sample()));
        holding.setItem(tokenItem, QStringLiteral("label"), sample("changed").itemJson());
        // The item changed underneath, yet load returns the first reading, and that one call is
        // all the backend saw.
        QCOMPARE(filled.load(), std::optional(sample()));
        QCOMPARE(holding.totalCalls(), 1);
    }

    void failedOrUnreadableItemReadsAsNone()
    {
        FakeSecretBackend failing;
        failing.setItem(tokenItem, QStringLiteral("label"), sample().itemJson());
        failing.force(FakeSecretBackend::copyOp, SecretStatus::failure);
        QCOMPARE(TokenStore(failing).load(), std::nullopt);

        FakeSecretBackend unreadable;
        unreadable.setItem(tokenItem, QStringLiteral("label"),
            R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":"2026-01-05T09:00:00Z"})");
        TokenStore store(unreadable);
        QCOMPARE(store.load(), std::nullopt);
        QVERIFY(unreadable.item(tokenItem)); // reading never deletes
        QCOMPARE(unreadable.calls(FakeSecretBackend::removeOp), 0);
    }

    void saveCreatesTheItemWithItsLabel()
    {
        FakeSecretBackend backend;
        TokenStore store(backend);
        QVERIFY(store.save(sample()));
        // With no item yet, save first tries an update, and because that finds nothing it adds a
        // new item with TokenStore's label.
        QCOMPARE(backend.calls(FakeSecretBackend::updateOp), 1);
        QCOMPARE(backend.calls(FakeSecretBackend::addOp), 1);
        QCOMPARE(backend.item(tokenItem)->label, QStringLiteral("포르미 로그인"));
        QCOMPARE(tokensIn(backend), std::optional(sample()));
        QCOMPARE(store.load(), std::optional(sample()));
        // The saved tokens are cached, so load answers without reading the keyring.
        QCOMPARE(backend.calls(FakeSecretBackend::copyOp), 0);
    }

    void saveOverAnItemReplacesOnlyItsData()
    {
        FakeSecretBackend backend;
        backend.setItem(tokenItem, QStringLiteral("older label"), sample("old").itemJson());
        TokenStore store(backend);
        QVERIFY(store.save(sample("new")));
        QCOMPARE(backend.calls(FakeSecretBackend::addOp), 0);
        // An update replaces only the data, so the label set by whoever created the item stays.
        QCOMPARE(backend.item(tokenItem)->label, QStringLiteral("older label"));
        QCOMPARE(tokensIn(backend), std::optional(sample("new")));
    }

    void failedSaveStillCachesTheTokens_data()
    {
        QTest::addColumn<bool>("itemExists");
        QTest::addColumn<int>("failing"); // the operation forced to fail
        QTest::addColumn<int>("adds");
        // When the item exists, a failed update ends the save with no add tried. When it does not,
        // the add is tried once and fails.
        QTest::newRow("update fails: no add") << true << int(FakeSecretBackend::updateOp) << 0;
        QTest::newRow("no item, add fails") << false << int(FakeSecretBackend::addOp) << 1;
    }
    void failedSaveStillCachesTheTokens()
    {
        QFETCH(bool, itemExists);
        QFETCH(int, failing);
        QFETCH(int, adds);
        FakeSecretBackend backend;
        if (itemExists)
            backend.setItem(tokenItem, QStringLiteral("label"), sample("old").itemJson());
        backend.force(FakeSecretBackend::Operation(failing), SecretStatus::failure);
        TokenStore store(backend);
        QVERIFY(!store.save(sample("new")));
        QCOMPARE(backend.calls(FakeSecretBackend::addOp), adds);
        // After a failed save, load still returns the new tokens from the cache, while the keyring
        // keeps the old item or none.
        QCOMPARE(store.load(), std::optional(sample("new")));
        QCOMPARE(backend.calls(FakeSecretBackend::copyOp), 0);
        QCOMPARE(tokensIn(backend), itemExists ? std::optional(sample("old")) : std::nullopt);
    }

    void clearForgetsEvenWhenTheDeletionFails()
    {
        FakeSecretBackend backend;
        backend.setItem(tokenItem, QStringLiteral("label"), sample().itemJson());
        backend.force(FakeSecretBackend::removeOp, SecretStatus::failure);
        TokenStore store(backend);
        QCOMPARE(store.load(), std::optional(sample()));
        store.clear();
        QCOMPARE(backend.calls(FakeSecretBackend::removeOp), 1);
        // clear leaves the store knowing it has no tokens. This load neither reads again nor sees
        // the item the failed deletion left, and the one copy call is the earlier load's.
        QCOMPARE(store.load(), std::nullopt);
        QCOMPARE(backend.calls(FakeSecretBackend::copyOp), 1);
        QVERIFY(backend.item(tokenItem));

        FakeSecretBackend fresh;
        fresh.setItem(tokenItem, QStringLiteral("label"), sample().itemJson());
        TokenStore unread(fresh);
        // clear needs no prior load: it deletes the item, and the store then reads as none without
        // any copy.
        unread.clear();
        QVERIFY(!fresh.item(tokenItem));
        QCOMPARE(unread.load(), std::nullopt);
        QCOMPARE(fresh.calls(FakeSecretBackend::copyOp), 0);
    }

    void reloadTakesWhatAnotherProcessStored()
    {
        FakeSecretBackend backend;
        TokenStore store(backend);
        QVERIFY(store.save(sample("mine")));
        // Writing straight into the backend stands in for another process saving the same item.
        backend.setItem(tokenItem, TokenStore::label, sample("theirs").itemJson());
        QCOMPARE(store.load(), std::optional(sample("mine")));
        QCOMPARE(store.reload(), std::optional(sample("theirs")));
        QCOMPARE(store.load(), std::optional(sample("theirs")));

        backend.setItem(tokenItem, TokenStore::label, "garbage");
        // An item that does not parse makes reload give none and sets the cache to none, but the
        // item itself stays in the keyring.
        QCOMPARE(store.reload(), std::nullopt);
        QCOMPARE(store.load(), std::nullopt);
        QVERIFY(backend.item(tokenItem));
    }

    // A profile of its own names another account: it never sees, replaces or deletes the
    // person's own item.
    void anotherAccountKeepsClearOfTheOwnItem()
    {
        FakeSecretBackend backend;
        backend.setItem(tokenItem, TokenStore::label, sample("own").itemJson());
        // A store for account demo looks up that account under the same service, so the default
        // account's item is invisible to it.
        TokenStore demo(backend, QStringLiteral("demo"));
        QCOMPARE(demo.load(), std::nullopt);
        QVERIFY(demo.save(sample("demo")));
        demo.clear();
        // clear deleted only the demo item; the default account's tokens are untouched.
        QCOMPARE(tokensIn(backend), std::optional(sample("own")));
        QVERIFY(demo.save(sample("demo")));
        const auto item = backend.item({QStringLiteral("kerplin.auth"), QStringLiteral("demo")});
        QVERIFY(item);
        QCOMPARE(item->label, TokenStore::label);
    }

    // Tokens are sent only to the service that issued them: an item recorded for another
    // origin, or an item of an older version (the built-in service's) read by a profile pointed
    // elsewhere, reads as none and is neither replaced by reading nor deleted by a sign-out.
    void tokensOfAnotherServiceReadAsNone_data()
    {
        QTest::addColumn<QString>("recorded"); // empty: an item written before origins were kept
        QTest::addColumn<QString>("storeOrigin");
        QTest::addColumn<bool>("read");
        const QString release = APIConfig::releaseOrigin();
        const QString local = QStringLiteral("http://127.0.0.1:8080");
        QTest::newRow("own service") << local << local << true;
        QTest::newRow("older item, built-in service") << QString() << release << true;
        QTest::newRow("older item, profile pointed elsewhere") << QString() << local << false;
        QTest::newRow("built-in service's tokens, profile pointed elsewhere") << release << local << false;
        QTest::newRow("another port") << QStringLiteral("http://127.0.0.1:8081") << local << false;
        QTest::newRow("another scheme") << QStringLiteral("https://127.0.0.1:8080") << local << false;
        QTest::newRow("no service") << release << QString() << false;
    }
    void tokensOfAnotherServiceReadAsNone()
    {
        QFETCH(QString, recorded);
        QFETCH(QString, storeOrigin);
        QFETCH(bool, read);
        FakeSecretBackend backend;
        const QByteArray item = sample("theirs").itemJson(recorded);
        backend.setItem(tokenItem, TokenStore::label, item);
        // Each row records one origin in the item and gives the store another. The store reads the
        // tokens only when the two match, an item without an origin counts as the release
        // origin's, and a store with no origin reads none.
        TokenStore store(backend, TokenStore::account, storeOrigin);
        if (!read)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("holds tokens of"));
        QCOMPARE(store.load(), read ? std::optional(sample("theirs")) : std::nullopt);
        if (!read) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("holds tokens of"));
            QCOMPARE(store.reload(), std::nullopt);
            store.clear();
            // clear did not delete the foreign item, whose bytes are exactly those written.
            QCOMPARE(backend.item(tokenItem)->data, item);
        }

        // What this store saves carries its own origin, and it reads back.
        QVERIFY(store.save(sample("mine")));
        QString origin;
        // fromItemJson puts the recorded origin in its out-parameter, and it must equal the
        // store's, empty included.
        QCOMPARE(Tokens::fromItemJson(backend.item(tokenItem)->data, &origin), std::optional(sample("mine")));
        QCOMPARE(origin, storeOrigin);
        // For a store with an origin, a second store with the same origin reads the saved tokens,
        // and clear now deletes this store's own item.
        if (!storeOrigin.isEmpty()) {
            QCOMPARE(
                TokenStore(backend, TokenStore::account, storeOrigin).load(), std::optional(sample("mine")));
            store.clear();
            QVERIFY(!backend.item(tokenItem));
        }
    }

    // Tokens the keyring refuses (it is locked) stay in use, are reported once, and are written
    // when it takes them again; a later save or a clear settles what was left unsaved.
    void tokensTheKeyringRefusesAreKeptUnsaved()
    {
        FakeSecretBackend backend;
        TokenStore store(backend);
        QVERIFY(store.save(sample("1")));
        QVERIFY(!store.hasUnsavedTokens());
        backend.force(FakeSecretBackend::updateOp, SecretStatus::failure);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("keyring did not take the tokens"));
        QVERIFY(!store.save(sample("2")));
        QVERIFY(!store.save(sample("3"))); // reported once
        QVERIFY(store.hasUnsavedTokens());
        QCOMPARE(store.load(), std::optional(sample("3")));
        QCOMPARE(tokensIn(backend), std::optional(sample("1")));
        // The update is still forced to fail, so retrying leaves the tokens unsaved.
        QVERIFY(!store.retrySave());

        backend.force(FakeSecretBackend::updateOp, std::nullopt);
        QVERIFY(store.retrySave());
        QVERIFY(!store.hasUnsavedTokens());
        QCOMPARE(tokensIn(backend), std::optional(sample("3")));
        const int writes = backend.calls(FakeSecretBackend::updateOp);
        // With nothing pending, retrySave succeeds without another update call.
        QVERIFY(store.retrySave());
        QCOMPARE(backend.calls(FakeSecretBackend::updateOp), writes);

        backend.force(FakeSecretBackend::updateOp, SecretStatus::failure);
        // A refusal after a successful retry is reported again; this expected warning must arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("keyring did not take the tokens"));
        QVERIFY(!store.save(sample("4")));
        store.clear();
        QVERIFY(!store.hasUnsavedTokens());
    }

    void theAccountComesFromTheSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("account");
        QTest::newRow("absent") << QByteArray("{}") << "tokens";
        QTest::newRow("named") << QByteArray(R"({"KerplinKeyringAccount": "demo"})") << "demo";
        // An empty or non-text KerplinKeyringAccount falls back to the default account, tokens, as
        // does leaving it out.
        QTest::newRow("empty") << QByteArray(R"({"KerplinKeyringAccount": ""})") << "tokens";
        QTest::newRow("not a text") << QByteArray(R"({"KerplinKeyringAccount": true})") << "tokens";
    }
    void theAccountComesFromTheSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, account);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        QCOMPARE(TokenStore::accountFor(DefaultsStore(path)), account);
    }
};

KERPLIN_TEST(TokenStoreTest)
#include "TokenStoreTest.moc"
