#include "base/DefaultsStore.h"

#include "TestMain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace kerplin;

class DefaultsStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typesSurviveARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub/Kerplin.json"));
        {
            DefaultsStore store(path);
            store.setBool(QStringLiteral("showPet"), false);
            store.setDouble(QStringLiteral("soundVolume"), 0.7);
            store.setDouble(QStringLiteral("petX"), 100.0);
            store.setInteger(QStringLiteral("seconds-2026-01-05"), 3600);
            store.setInteger(QStringLiteral("slots-2026-01-05"), (qint64(1) << 62) | 1);
            store.setString(QStringLiteral("petKind"), QStringLiteral("초코"));
            store.setStringList(
                QStringLiteral("ownedDecorations"), {QStringLiteral("a"), QStringLiteral("b")});
            store.setStringList(QStringLiteral("emptyList"), {});
            store.setBytes(QStringLiteral("activity.pendingSegments"), QByteArray("[{\"x\":1}]\0\xff", 12));
        }
        QVERIFY(QFile::exists(path));
        DefaultsStore again(path);
        QCOMPARE(again.boolValue(QStringLiteral("showPet")), std::optional<bool>(false));
        QCOMPARE(again.doubleValue(QStringLiteral("soundVolume")), std::optional<double>(0.7));
        QCOMPARE(again.doubleValue(QStringLiteral("petX")), std::optional<double>(100.0));
        QCOMPARE(again.integerValue(QStringLiteral("seconds-2026-01-05")), std::optional<qint64>(3600));
        QCOMPARE(again.integerValue(QStringLiteral("slots-2026-01-05")),
            std::optional<qint64>((qint64(1) << 62) | 1));
        QCOMPARE(
            again.stringValue(QStringLiteral("petKind")), std::optional<QString>(QStringLiteral("초코")));
        QCOMPARE(again.stringListValue(QStringLiteral("ownedDecorations")),
            std::optional<QStringList>({QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(
            again.stringListValue(QStringLiteral("emptyList")), std::optional<QStringList>(QStringList {}));
        QCOMPARE(again.bytesValue(QStringLiteral("activity.pendingSegments")),
            std::optional<QByteArray>(QByteArray("[{\"x\":1}]\0\xff", 12)));
    }

    void wrongTypesReadAsMissing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"showPet": "yes", "soundVolume": true, "petKind": 3, "owned": [1, 2], "wander": true})");
        f.close();
        DefaultsStore store(path);
        QVERIFY(!store.boolValue(QStringLiteral("showPet")));
        QVERIFY(!store.doubleValue(QStringLiteral("soundVolume")));
        QVERIFY(!store.stringValue(QStringLiteral("petKind")));
        QVERIFY(!store.stringListValue(QStringLiteral("owned")));
        QVERIFY(!store.boolValue(QStringLiteral("missing")));
        QCOMPARE(store.boolValue(QStringLiteral("wander")), std::optional<bool>(true));
    }

    void writesThroughAndCounts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        DefaultsStore store(path);
        QSignalSpy changed(&store, &DefaultsStore::valueChanged);
        store.setBool(QStringLiteral("wander"), true);
        store.remove(QStringLiteral("wander"));
        store.setString(QStringLiteral("nickname"), QStringLiteral("콩"));
        QCOMPARE(store.writeCount(), 3);
        QCOMPARE(changed.count(), 3);
        // Another reader sees the file as it is now, without waiting for the store to close.
        DefaultsStore reader(path);
        QVERIFY(!reader.contains(QStringLiteral("wander")));
        QCOMPARE(
            reader.stringValue(QStringLiteral("nickname")), std::optional<QString>(QStringLiteral("콩")));
    }

    void unreadableFileStartsEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{not json");
        f.close();
        DefaultsStore store(path);
        QVERIFY(store.keys().isEmpty());
    }
};

KERPLIN_TEST(DefaultsStoreTest)
#include "DefaultsStoreTest.moc"
