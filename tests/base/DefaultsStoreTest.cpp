#include "base/DefaultsStore.h"

#include "TestMain.h"
#include "VirtualScheduler.h"
#include "base/FileWatch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kerplin;
using kerplin::test::VirtualScheduler;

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
        QVERIFY(!store.contains(QStringLiteral("wander")));
        // Another reader sees the file once it is synced, without waiting for the store to close.
        QVERIFY(store.sync());
        DefaultsStore reader(path);
        QVERIFY(!reader.contains(QStringLiteral("wander")));
        QCOMPARE(
            reader.stringValue(QStringLiteral("nickname")), std::optional<QString>(QStringLiteral("콩")));
    }

    // A file that does not read is kept aside byte for byte, said so, and never written over.
    void unreadableFileIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut short") << QByteArray(R"({"showPet": false, "seconds-2026-01-05": 36)");
        QTest::newRow("garbled") << QByteArray("\x00\xff{\"a\"::}\n", 10);
        QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
    }
    void unreadableFileIsMovedAside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, content);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral(
                "Kerplin\\.json could not be read .*moved it aside to .*Kerplin\\.json\\.corrupt-\\d{4}-")));
        DefaultsStore store(path);
        QVERIFY(store.keys().isEmpty());
        store.setBool(QStringLiteral("showPet"), true);
        QVERIFY(store.sync());

        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("Kerplin.json.corrupt-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(dir.filePath(aside.first())), content);
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(), QJsonObject({{"showPet", true}}));
    }

    // Temporary copies beside the file were left by a run killed in the middle of a save.
    void leftoversOfAnInterruptedSaveAreRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"wander": true})");
        for (const char* name : {"Kerplin.json.a1B2c3", "Kerplin.json.lock", "Kerplin.json.bak",
                 "Kerplin.json.corrupt-2026-01-05-101010", "Other.json.a1B2c3"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"wan");
            QVERIFY(f.flush());
            QVERIFY(
                f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
        }
        // Written just now: possibly another process's save in progress.
        writeFile(dir.filePath(QStringLiteral("Kerplin.json.Zz9Zz9")), "{");
        DefaultsStore store(path);
        QCOMPARE(store.boolValue(QStringLiteral("wander")), std::optional<bool>(true));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
            QStringList({"Kerplin.json", "Kerplin.json.Zz9Zz9", "Kerplin.json.bak",
                "Kerplin.json.corrupt-2026-01-05-101010", "Other.json.a1B2c3"}));
    }

    // Entries the store cannot type (a later version's, or hand-written) survive its saves.
    void entriesOfOtherTypesAreKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"future": {"a": [1, null]}, "gone": null, "wander": true})");
        DefaultsStore store(path);
        QVERIFY(!store.contains(QStringLiteral("future")));
        store.setBool(QStringLiteral("showPet"), false);
        store.remove(QStringLiteral("gone"));
        QVERIFY(store.sync());
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"future", QJsonObject {{"a", QJsonArray {1, QJsonValue()}}}}, {"wander", true},
                {"showPet", false}}));
    }

    // A save that fails is said once; the values stay in memory and go out with the next save.
    void failedSavesAreReportedOnceAndRetried_data()
    {
        QTest::addColumn<bool>("readOnlyFile");
        QTest::newRow("read-only file") << true;
        QTest::newRow("folder that cannot be made") << false;
    }
    void failedSavesAreReportedOnceAndRetried()
    {
        QFETCH(bool, readOnlyFile);
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("Kerplin"));
        const QString path = blocker + QStringLiteral("/Kerplin.json");
        if (readOnlyFile) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Kerplin")));
            writeFile(path, R"({"wander": true})");
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else {
            // A file where the folder should be.
            writeFile(blocker, "");
        }
        DefaultsStore store(path);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("Could not save the settings to .*Kerplin\\.json \\(.+\\); they "
                               "are kept in memory")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Could not save")));
        store.setBool(QStringLiteral("showPet"), false);
        store.setString(QStringLiteral("nickname"), QStringLiteral("콩"));
        store.remove(QStringLiteral("wander"));
        QCOMPARE(store.boolValue(QStringLiteral("showPet")), std::optional<bool>(false));
        QVERIFY(!store.sync());
        if (readOnlyFile)
            QCOMPARE(readFile(path), QByteArray(R"({"wander": true})"));

        if (readOnlyFile)
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        else
            QVERIFY(QFile::remove(blocker));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("Settings saved to .* again")));
        QVERIFY(store.sync());
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"showPet", false}, {"nickname", QStringLiteral("콩")}}));
    }

    // A link to a file that is not a settings file is neither written nor moved.
    void linkToAForeignFileIsNeverWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a shell profile") << QStringLiteral("profile");
        QTest::newRow("a JSON list") << QStringLiteral("list");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("nothing") << QStringLiteral("missing");
    }
    void linkToAForeignFileIsNeverWritten()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        const QString target = dir.filePath(QStringLiteral(".profile"));
        const QByteArray content = kind == QStringLiteral("list") ? "[1, 2]\n" : "export EDITOR=vi\n";
        if (kind == QStringLiteral("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".profile")));
        else if (kind != QStringLiteral("missing"))
            writeFile(target, content);
        QVERIFY(QFile::link(target, path));

        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("Kerplin\\.json is left untouched because it is a link to .*\\.profile")));
        DefaultsStore store(path);
        store.setBool(QStringLiteral("showPet"), false);
        QCOMPARE(store.boolValue(QStringLiteral("showPet")), std::optional<bool>(false));
        QVERIFY(!store.sync());

        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            kind == QStringLiteral("missing") ? QStringList({"Kerplin.json"})
                                              : QStringList({".profile", "Kerplin.json"}));
        if (kind == QStringLiteral("profile") || kind == QStringLiteral("list"))
            QCOMPARE(readFile(target), content);
    }

    // A link to a settings file kept elsewhere (a dotfiles folder) is followed and stays a link.
    void linkToASettingsFileIsFollowed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dotfiles")));
        const QString target = dir.filePath(QStringLiteral("dotfiles/kerplin.json"));
        writeFile(target, R"({"wander": true})");
        QVERIFY(QFile::link(target, path));
        DefaultsStore store(path);
        QCOMPARE(store.boolValue(QStringLiteral("wander")), std::optional<bool>(true));
        store.setBool(QStringLiteral("showPet"), false);
        QVERIFY(store.sync());
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(QJsonDocument::fromJson(readFile(target)).object(),
            QJsonObject({{"wander", true}, {"showPet", false}}));
    }

    // An edit made while the store is in use is taken in once it settles, however the editor
    // writes it, and the keys it changed are told.
    void outsideEditIsTakenIn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("written in place") << QStringLiteral("in place");
        QTest::newRow("replaced by a rename") << QStringLiteral("rename");
        QTest::newRow("written in two steps") << QStringLiteral("two steps");
    }
    void outsideEditIsTakenIn()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"soundVolume": 0.7, "nickname": "콩", "wander": true})");
        VirtualScheduler scheduler;
        DefaultsStore store(path, scheduler);
        // Another process's store on the file: it takes the edit in on its own.
        DefaultsStore sameFile(path, scheduler);
        store.followOutsideEdits();
        sameFile.followOutsideEdits();
        QSignalSpy told(&store, &DefaultsStore::changedOnDisk);
        QSignalSpy toldToo(&sameFile, &DefaultsStore::changedOnDisk);
        QSignalSpy changed(&store, &DefaultsStore::valueChanged);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

        const QByteArray edited
            = R"({"soundVolume": 0.3, "nickname": "콩", "handAdded": "x", "future": {"a": 1}})";
        if (how == QStringLiteral("rename")) {
            writeFile(path + QStringLiteral(".swp"), edited);
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(path + QStringLiteral(".swp"), path));
        } else if (how == QStringLiteral("two steps")) {
            writeFile(path, edited.left(20));
            QTRY_VERIFY(scheduler.pendingCount() > 0);
            scheduler.advance(FileWatch::quiet / 2);
            writeFile(path, edited);
        } else {
            writeFile(path, edited);
        }
        QTRY_VERIFY(scheduler.pendingCount() > 0);
        QVERIFY(told.isEmpty());
        scheduler.advance(FileWatch::quiet);
        QCOMPARE(told.size(), 1);
        QStringList keys = told.first().first().toStringList();
        keys.sort();
        QCOMPARE(keys, QStringList({"future", "handAdded", "soundVolume", "wander"}));
        QCOMPARE(toldToo.size(), 1);
        QCOMPARE(changed.size(), 4);
        QCOMPARE(store.doubleValue(QStringLiteral("soundVolume")), std::optional<double>(0.3));
        QCOMPARE(
            sameFile.stringValue(QStringLiteral("handAdded")), std::optional<QString>(QStringLiteral("x")));
        QVERIFY(!store.contains(QStringLiteral("wander")));
        // Taking it in writes nothing: the file stays as the person left it.
        QCOMPARE(readFile(path), edited);

        // The file is still watched after a rename replaced it.
        writeFile(path, R"({"soundVolume": 0.1})");
        QTRY_VERIFY(scheduler.pendingCount() > 0);
        scheduler.advance(FileWatch::quiet);
        QCOMPARE(store.doubleValue(QStringLiteral("soundVolume")), std::optional<double>(0.1));
    }

    // Without waiting for the watch, a save reads what changed since and never puts the older
    // copy back: the edit's keys, the unknown ones included, survive it, and it is told after.
    void saveKeepsAnOutsideEdit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"soundVolume": 0.7, "wander": true, "petKind": "초코"})");
        DefaultsStore store(path);
        QSignalSpy told(&store, &DefaultsStore::changedOnDisk);
        writeFile(path, R"({"soundVolume": 0.3, "petKind": "초코", "handAdded": [1, 2]})");
        store.setBool(QStringLiteral("showPet"), false);
        QVERIFY(store.sync());
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"soundVolume", 0.3}, {"petKind", QStringLiteral("초코")},
                {"handAdded", QJsonArray {1, 2}}, {"showPet", false}}));
        QCOMPARE(store.doubleValue(QStringLiteral("soundVolume")), std::optional<double>(0.3));
        QVERIFY(!store.contains(QStringLiteral("wander")));
        QVERIFY(told.isEmpty());
        QTRY_COMPARE(told.size(), 1);

        // Later saves keep it too, and what the store itself set since.
        store.setString(QStringLiteral("petKind"), QStringLiteral("말랑"));
        QVERIFY(store.sync());
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"soundVolume", 0.3}, {"petKind", QStringLiteral("말랑")},
                {"handAdded", QJsonArray {1, 2}}, {"showPet", false}}));
    }

    // An edit that does not read is neither taken nor written over, and said once; the next
    // edit that reads is taken, with what was set meanwhile saved beside it.
    void unreadableOutsideEditIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("broken");
        QTest::newRow("cut short") << QByteArray("{\"soundVolume\": 0.3, \"wan");
        QTest::newRow("emptied") << QByteArray();
        QTest::newRow("not an object") << QByteArray("[0.3]");
    }
    void unreadableOutsideEditIsLeftAlone()
    {
        QFETCH(QByteArray, broken);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"soundVolume": 0.7})");
        VirtualScheduler scheduler;
        DefaultsStore store(path, scheduler);
        store.followOutsideEdits();
        QSignalSpy told(&store, &DefaultsStore::changedOnDisk);

        writeFile(path, broken);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral(
                "Kerplin\\.json was changed outside Kerplin and does not read .*left as it is")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QTRY_VERIFY(scheduler.pendingCount() > 0);
        scheduler.advance(FileWatch::quiet);
        store.setBool(QStringLiteral("showPet"), false);
        store.setDouble(QStringLiteral("soundVolume"), 0.5);
        QVERIFY(!store.sync());
        QCOMPARE(readFile(path), broken);
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}).isEmpty());
        QVERIFY(told.isEmpty());

        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("Kerplin\\.json reads again")));
        writeFile(path, R"({"wander": true, "soundVolume": 0.7})");
        QTRY_VERIFY(scheduler.pendingCount() > 0);
        scheduler.advance(FileWatch::quiet);
        QCOMPARE(told.size(), 1);
        QCOMPARE(store.boolValue(QStringLiteral("wander")), std::optional<bool>(true));
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"wander", true}, {"soundVolume", 0.5}, {"showPet", false}}));
    }

    // Keys read once at start keep their start values until the next start, and their edits
    // stay in the file.
    void startOnlyKeysWaitForTheNextStart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        // Not raw strings: moc reads the "//" in them as a comment.
        writeFile(path, "{\"KerplinAPIBaseURL\": \"http://127.0.0.1:1\", \"KerplinSampleFriends\": true}");
        DefaultsStore store(path);
        store.keepStartValues({QStringLiteral("KerplinAPIBaseURL"), QStringLiteral("KerplinSampleFriends")});
        QSignalSpy told(&store, &DefaultsStore::changedOnDisk);
        writeFile(path, "{\"KerplinAPIBaseURL\": \"http://127.0.0.1:2\", \"wander\": true}");
        store.setBool(QStringLiteral("showPet"), false);
        QVERIFY(store.sync());
        QCOMPARE(store.stringValue(QStringLiteral("KerplinAPIBaseURL")),
            std::optional<QString>(QStringLiteral("http://127.0.0.1:1")));
        QCOMPARE(store.boolValue(QStringLiteral("KerplinSampleFriends")), std::optional<bool>(true));
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"KerplinAPIBaseURL", "http://127.0.0.1:2"}, {"wander", true}, {"showPet", false}}));
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told.first().first().toStringList(), QStringList({"wander"}));
    }

    // A drag of a slider is one write once it settles, every step in the store at once; a burst
    // that does not settle is written every `longest` all the same, and sync() writes at once.
    void aBurstOfAssignmentsIsWrittenOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"soundVolume": 0.5})");
        VirtualScheduler scheduler;
        DefaultsStore store(path, scheduler);
        const QString volume = QStringLiteral("soundVolume");
        for (int step = 1; step <= 29; ++step) {
            store.setDouble(volume, 0.5 + step / 58.0);
            QCOMPARE(store.doubleValue(volume), std::optional<double>(0.5 + step / 58.0));
            scheduler.advance(std::chrono::milliseconds(30));
        }
        QCOMPARE(store.saveCount(), 0);
        QCOMPARE(readFile(path), QByteArray(R"({"soundVolume": 0.5})"));
        scheduler.advance(DefaultsStore::quiet);
        QCOMPARE(store.saveCount(), 1);
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(), QJsonObject({{"soundVolume", 1.0}}));

        for (int step = 0; step * 100 < DefaultsStore::longest.count(); ++step) {
            store.setInteger(QStringLiteral("seconds-2026-01-05"), step);
            scheduler.advance(std::chrono::milliseconds(100));
        }
        QCOMPARE(store.saveCount(), 2);

        store.setBool(QStringLiteral("showPet"), false);
        QVERIFY(store.sync());
        QCOMPARE(store.saveCount(), 3);
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("showPet")), false);
        scheduler.advance(DefaultsStore::longest);
        QCOMPARE(store.saveCount(), 3);
    }

    // An editor saving while a save's copy goes to disk is looked for right before the rename:
    // its edit is taken in and saved with the store's, never renamed over, even by an editor
    // that saves again at every attempt (the store then waits for a quiet moment).
    void anEditDuringASaveIsKept_data()
    {
        QTest::addColumn<bool>("byRename");
        QTest::addColumn<int>("edits");
        QTest::newRow("written in place") << false << 1;
        QTest::newRow("replaced by a rename") << true << 1;
        QTest::newRow("written again at every attempt") << false << 1000;
    }
    void anEditDuringASaveIsKept()
    {
        QFETCH(bool, byRename);
        QFETCH(int, edits);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"soundVolume": 0.7, "showPet": true})");
        VirtualScheduler scheduler;
        int syncs = 0;
        QByteArray lastEdit;
        // The disk takes its time, and the editor saves meanwhile: the volume and a key of its own.
        DiskCalls disk;
        disk.diskSync = [&](int fd) {
            if (syncs++ < edits) {
                lastEdit = QByteArray("{\"soundVolume\": 0.31, \"showPet\": true, \"handAdded\": ")
                    + QByteArray::number(syncs) + "}";
                if (byRename) {
                    writeFile(path + QStringLiteral(".swp"), lastEdit);
                    QFile::remove(path);
                    QFile::rename(path + QStringLiteral(".swp"), path);
                } else {
                    writeFile(path, lastEdit);
                }
            }
            return ::fdatasync(fd) == 0;
        };
        DefaultsStore store(path, scheduler, disk);
        QSignalSpy told(&store, &DefaultsStore::changedOnDisk);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        store.setBool(QStringLiteral("showPet"), false);
        if (edits > 1) {
            QVERIFY(!store.sync());
            QCOMPARE(readFile(path), lastEdit);
            edits = 0;
            scheduler.advance(DefaultsStore::quiet);
            QCOMPARE(store.saveCount(), 1);
        } else {
            QVERIFY(store.sync());
            QCOMPARE(syncs, 2);
        }
        QJsonObject expected = QJsonDocument::fromJson(lastEdit).object();
        expected.insert(QStringLiteral("showPet"), false);
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(), expected);
        QCOMPARE(store.doubleValue(QStringLiteral("soundVolume")), std::optional<double>(0.31));
        QVERIFY(QDir(dir.path())
                    .entryList({QStringLiteral("Kerplin.json.*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
        QTRY_VERIFY(!told.isEmpty());
    }

    // An editor saves in the last moment before the copy is swapped in: what the swap hands back
    // shows its edit, which is put back, taken in and saved with the store's. Where the file system
    // refuses the exchange, the file is looked at after the refusal, right before the rename, so
    // an edit made while the exchange was asked for is not renamed over either. A hundred saves in
    // a row, each with its edit, lose none; nor does a file made while the save found none.
    void anEditRightBeforeTheSwapIsKept_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("exchange");
        for (const bool exchange : {true, false}) {
            const char* without = exchange ? "" : ", no exchange";
            QTest::addRow("written in place%s", without) << QStringLiteral("in place") << exchange;
            QTest::addRow("replaced by a rename%s", without) << QStringLiteral("rename") << exchange;
            QTest::addRow("made where the file was gone%s", without) << QStringLiteral("made") << exchange;
        }
    }
    void anEditRightBeforeTheSwapIsKept()
    {
        QFETCH(QString, how);
        QFETCH(bool, exchange);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"soundVolume": 0.7})");
        VirtualScheduler scheduler;
        // The editor's edit of the file as it finds it: the volume and a key of its own.
        int editing = -1;
        QByteArray removed;
        DiskCalls disk;
        disk.diskSync = [](int) { return true; };
        disk.rename = [&](const QString& from, const QString& to, unsigned flags) {
            if (editing >= 0) {
                QJsonObject edited
                    = QJsonDocument::fromJson(QFile::exists(to) ? readFile(to) : removed).object();
                edited.insert(QStringLiteral("soundVolume"), 0.31);
                edited.insert(QStringLiteral("handAdded"), editing);
                const QByteArray edit = QJsonDocument(edited).toJson();
                if (how == QStringLiteral("in place")) {
                    writeFile(to, edit);
                } else {
                    writeFile(to + QStringLiteral(".swp"), edit);
                    ::rename(QFile::encodeName(to + QStringLiteral(".swp")).constData(),
                        QFile::encodeName(to).constData());
                }
                editing = -1;
            }
            if (!exchange && flags != 0) {
                errno = EINVAL;
                return -1;
            }
            return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                QFile::encodeName(to).constData(), flags);
        };
        DefaultsStore store(path, scheduler, disk);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        for (int run = 0; run < 100; ++run) {
            if (how == QStringLiteral("made")) {
                removed = readFile(path);
                QVERIFY(QFile::remove(path));
            }
            editing = run;
            store.setInteger(QStringLiteral("toggles"), run);
            QVERIFY(store.sync());
            QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
                QJsonObject({{"soundVolume", 0.31}, {"handAdded", run}, {"toggles", run}}));
        }
        QCOMPARE(store.integerValue(QStringLiteral("handAdded")), std::optional<qint64>(99));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Kerplin.json"}));
    }

    // An editor writes the file in place right after the save's swap, on the copy the store has
    // just put there, even within the same tick and at the same length: the store stamped its copy
    // before anyone could see it, so the watch takes the edit in and the next save keeps it.
    void anEditRightAfterTheSwapIsTakenIn_data()
    {
        QTest::addColumn<QByteArray>("volume");
        QTest::newRow("of the same length") << QByteArray("0.3");
        QTest::newRow("longer") << QByteArray("0.35");
    }
    void anEditRightAfterTheSwapIsTakenIn()
    {
        QFETCH(QByteArray, volume);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"soundVolume": 0.7})");
        VirtualScheduler scheduler;
        bool editing = true;
        DiskCalls disk;
        disk.rename = [&](const QString& from, const QString& to, unsigned flags) {
            const int renamed = DiskCalls::systemRename(from, to, flags);
            if (std::exchange(editing, false))
                writeFile(to, readFile(to).replace("0.7", volume));
            return renamed;
        };
        DefaultsStore store(path, scheduler, disk);
        store.followOutsideEdits();
        store.setBool(QStringLiteral("showPet"), false);
        QVERIFY(store.sync());
        QVERIFY(!editing);

        QTRY_VERIFY(scheduler.pendingCount() > 0);
        scheduler.advance(FileWatch::quiet);
        QCOMPARE(store.doubleValue(QStringLiteral("soundVolume")), std::optional<double>(volume.toDouble()));
        store.setBool(QStringLiteral("wander"), true);
        QVERIFY(store.sync());
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"soundVolume", volume.toDouble()}, {"showPet", false}, {"wander", true}}));
    }

    // One editor saves right before the swap and another right after it, on the copy swapped in:
    // putting the first edit back hands back the second, which is newer. It is never removed: it
    // goes back in place and the file ends with it, merged with the store's change. So does a
    // third edit made after that put-back.
    void aNewerEditHandedBackByThePutBackIsKept_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("edits");
        const QString inPlace = QStringLiteral("in place");
        const QString renamed = QStringLiteral("rename");
        QTest::newRow("in place, then in place") << inPlace << inPlace << 2;
        QTest::newRow("in place, then by a rename") << inPlace << renamed << 2;
        QTest::newRow("by a rename, then in place") << renamed << inPlace << 2;
        QTest::newRow("by a rename, then by a rename") << renamed << renamed << 2;
        QTest::newRow("a third in place after the put-back") << inPlace << inPlace << 3;
        QTest::newRow("a third by a rename after the put-back") << renamed << renamed << 3;
    }
    void aNewerEditHandedBackByThePutBackIsKept()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(int, edits);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"soundVolume": 0.7})");
        // Each editor writes the whole file: its own volume and name.
        const auto edit = [&](int editor, const QString& how) {
            const QByteArray json = QJsonDocument(
                QJsonObject {{"soundVolume", 0.3 + editor / 100.0},
                    {"editor", editor}}).toJson();
            if (how == QStringLiteral("in place")) {
                writeFile(path, json);
            } else {
                writeFile(path + QStringLiteral(".swp"), json);
                QVERIFY(::rename(QFile::encodeName(path + QStringLiteral(".swp")).constData(),
                            QFile::encodeName(path).constData())
                    == 0);
            }
        };
        int exchanges = 0;
        DiskCalls disk;
        disk.rename = [&](const QString& from, const QString& to, unsigned flags) {
            if (flags == RENAME_EXCHANGE && ++exchanges == 1)
                edit(1, first);
            const int renamed = DiskCalls::systemRename(from, to, flags);
            // Right after the swap, and right after the first edit was put back.
            if (flags == RENAME_EXCHANGE && exchanges < edits)
                edit(exchanges + 1, then);
            return renamed;
        };
        VirtualScheduler scheduler;
        DefaultsStore store(path, scheduler, disk);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        store.setBool(QStringLiteral("showPet"), false);
        QVERIFY(store.sync());

        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"soundVolume", 0.3 + edits / 100.0}, {"editor", edits}, {"showPet", false}}));
        QCOMPARE(store.integerValue(QStringLiteral("editor")), std::optional<qint64>(edits));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Kerplin.json"}));
    }

    // A link to a copy with the same bytes, put at the path as the file is saved, is told from the
    // file by its kind, not its bytes: it goes back in place and stays a link, through which the
    // store saves nothing, as with any link that was not there at start.
    void aLinkMadeAsTheFileIsSavedStaysALink()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        const QString copy = dir.filePath(QStringLiteral("elsewhere.json"));
        const QByteArray content = R"({"soundVolume": 0.7})";
        writeFile(path, content);
        bool linking = true;
        DiskCalls disk;
        disk.rename = [&](const QString& from, const QString& to, unsigned flags) {
            if (std::exchange(linking, false)) {
                writeFile(copy, readFile(to));
                QFile::remove(to);
                QFile::link(copy, to);
            }
            return DiskCalls::systemRename(from, to, flags);
        };
        DefaultsStore store(path, Scheduler::main(), disk);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("Could not save the settings to .*Kerplin\\.json \\(it became a link to "
                               ".*elsewhere\\.json\\)")));
        store.setBool(QStringLiteral("showPet"), false);
        QVERIFY(!store.sync());

        QCOMPARE(QFileInfo(path).symLinkTarget(), copy);
        QCOMPARE(readFile(copy), content);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList({"elsewhere.json", "Kerplin.json"}));
    }

    // Where the file system has no exchange (nor a rename that refuses to replace), the copy is
    // renamed over the file as before.
    void savesRenameWhereThereIsNoExchange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        QList<unsigned> asked;
        DiskCalls disk;
        disk.rename = [&](const QString& from, const QString& to, unsigned flags) {
            asked << flags;
            if (flags != 0) {
                errno = EINVAL;
                return -1;
            }
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
        };
        DefaultsStore store(path, Scheduler::main(), disk);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        store.setBool(QStringLiteral("showPet"), false);
        QVERIFY(store.sync());
        store.setBool(QStringLiteral("wander"), true);
        QVERIFY(store.sync());
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"showPet", false}, {"wander", true}}));
        QCOMPARE(asked, QList<unsigned>({RENAME_EXCHANGE, 0, RENAME_EXCHANGE, 0}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Kerplin.json"}));
    }

    // A settings folder removed while the store runs is watched again once it comes back, made
    // by an editor or by the store's own save; meanwhile the folder above it is watched.
    void aFolderThatWentIsWatchedAgain_data()
    {
        QTest::addColumn<bool>("madeBySave");
        QTest::newRow("made again by an editor") << false;
        QTest::newRow("made again by a save") << true;
    }
    void aFolderThatWentIsWatchedAgain()
    {
        QFETCH(bool, madeBySave);
        FollowedFolder followed;
        const QString& folder = followed.folder;
        const QString& path = followed.path;
        VirtualScheduler& scheduler = followed.scheduler;
        DefaultsStore& store = *followed.store;

        QVERIFY(QDir(folder).removeRecursively());
        QTRY_VERIFY(scheduler.pendingCount() > 0);
        scheduler.advance(FileWatch::longest);
        if (madeBySave) {
            store.setBool(QStringLiteral("showPet"), false);
            QVERIFY(store.sync());
            // What the save itself stirred settles first.
            QTest::qWait(100);
            scheduler.advance(FileWatch::longest);
        } else {
            QVERIFY(QDir().mkpath(folder));
            writeFile(path, R"({"soundVolume": 0.5})");
            QTRY_VERIFY(scheduler.pendingCount() > 0);
            scheduler.advance(FileWatch::longest);
            QCOMPARE(store.doubleValue(QStringLiteral("soundVolume")), std::optional<double>(0.5));
        }
        QCOMPARE(scheduler.pendingCount(), 0);

        writeFile(path, R"({"soundVolume": 0.3})");
        QTRY_VERIFY(scheduler.pendingCount() > 0);
        scheduler.advance(FileWatch::quiet);
        QCOMPARE(store.doubleValue(QStringLiteral("soundVolume")), std::optional<double>(0.3));
    }

    // The settings folder moved, removed or replaced while the store runs (a backup or sync tool,
    // a person tidying up): the watch follows the path, so an edit of the file there is taken in
    // within a second, while the files other programs write beside the folder never wake it.
    void aFolderReplacedIsWatchedAtItsPath_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("left in place") << QStringList {};
        QTest::newRow("moved aside, a new one made") << QStringList {"aside", "make"};
        QTest::newRow("moved aside and back") << QStringList {"aside", "back"};
        QTest::newRow("moved aside twice") << QStringList {"aside", "make", "aside", "make"};
        QTest::newRow("moved aside, the new one removed") << QStringList {"aside", "make", "remove", "make"};
        QTest::newRow("replaced by a link") << QStringList {"aside", "link"};
        QTest::newRow("replaced by a file") << QStringList {"remove", "file", "remove", "make"};
    }
    void aFolderReplacedIsWatchedAtItsPath()
    {
        QFETCH(QStringList, steps);
        FollowedFolder followed;
        const QString& folder = followed.folder;
        const QString& path = followed.path;
        VirtualScheduler& scheduler = followed.scheduler;
        DefaultsStore& store = *followed.store;
        QDir above(followed.dir.path());
        // What each step stirred settles before the next.
        const auto settle = [&] {
            for (int round = 0; round < 2; ++round) {
                QCoreApplication::processEvents();
                scheduler.advance(FileWatch::longest);
            }
        };
        int asides = 0;
        for (const QString& step : steps) {
            if (step == QStringLiteral("aside")) {
                QVERIFY(above.rename(QStringLiteral("Kerplin"), QStringLiteral("Kerplin.%1").arg(++asides)));
            } else if (step == QStringLiteral("back")) {
                QVERIFY(above.rename(QStringLiteral("Kerplin.%1").arg(asides), QStringLiteral("Kerplin")));
            } else if (step == QStringLiteral("make")) {
                QVERIFY(above.mkdir(QStringLiteral("Kerplin")));
            } else if (step == QStringLiteral("remove")) {
                QVERIFY(QFileInfo(folder).isDir() ? QDir(folder).removeRecursively() : QFile::remove(folder));
            } else if (step == QStringLiteral("link")) {
                QVERIFY(above.mkdir(QStringLiteral("Elsewhere")));
                QVERIFY(QFile::link(above.filePath(QStringLiteral("Elsewhere")), folder));
            } else if (step == QStringLiteral("file")) {
                writeFile(folder, "not a folder");
            }
            settle();
        }

        // Another program writes its own files in the folder above.
        for (int file = 0; file < 20; ++file)
            writeFile(above.filePath(QStringLiteral("other-%1.conf").arg(file)), "x");
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        QCOMPARE(scheduler.pendingCount(), 0);

        writeFile(path, R"({"soundVolume": 0.3})");
        for (qint64 waited = 0; store.doubleValue(QStringLiteral("soundVolume")) != 0.3; waited += 50) {
            QVERIFY2(waited < 1000, "the edit was not taken in within a second");
            QCoreApplication::processEvents();
            scheduler.advance(std::chrono::milliseconds(50));
        }
    }

    // At quit, and only then, a file an edit left unreadable is moved aside as at start, and the
    // run's settings and counters are saved in its place; an emptied file is written over.
    void anUnreadableEditIsSetAsideAtQuit_data()
    {
        QTest::addColumn<QByteArray>("broken");
        QTest::addColumn<bool>("pending");
        const QByteArray cut = "{ \"soundVolume\": 0.5, \"nickname\": \"보존할 이름\", ";
        QTest::newRow("cut short, changes pending") << cut << true;
        QTest::newRow("cut short, nothing pending") << cut << false;
        QTest::newRow("emptied") << QByteArray() << true;
    }
    void anUnreadableEditIsSetAsideAtQuit()
    {
        QFETCH(QByteArray, broken);
        QFETCH(bool, pending);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, "{\"soundVolume\": 0.5, \"nickname\": \"보존할 이름\", \"seconds-2026-01-05\": 30}");
        VirtualScheduler scheduler;
        DefaultsStore store(path, scheduler);
        store.setInteger(QStringLiteral("seconds-2026-01-05"), 70);
        if (!pending)
            QVERIFY(store.sync());
        writeFile(path, broken);
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Kerplin\\.json .*does not read")));
        if (pending) {
            QVERIFY(!store.sync());
            QCOMPARE(readFile(path), broken);
        }
        if (!broken.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(
                    QStringLiteral("Kerplin\\.json still did not read at quit .*moved it aside to "
                                   ".*Kerplin\\.json\\.corrupt-\\d{4}-.*saved this run's settings")));
        }
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

        QVERIFY(store.syncAtQuit());
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object(),
            QJsonObject({{"soundVolume", 0.5}, {"nickname", QStringLiteral("보존할 이름")},
                {"seconds-2026-01-05", 70}}));
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("Kerplin.json.corrupt-*")});
        QCOMPARE(aside.size(), broken.isEmpty() ? 0 : 1);
        if (!broken.isEmpty())
            QCOMPARE(readFile(dir.filePath(aside.first())), broken);
    }

private:
    // A settings file in a folder of its own, its edits followed in virtual time.
    struct FollowedFolder
    {
        FollowedFolder()
        {
            QDir().mkpath(folder);
            writeFile(path, R"({"soundVolume": 0.7})");
            store = std::make_unique<DefaultsStore>(path, scheduler);
            store->followOutsideEdits();
        }
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Kerplin"));
        const QString path = folder + QStringLiteral("/Kerplin.json");
        VirtualScheduler scheduler;
        std::unique_ptr<DefaultsStore> store;
    };

    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

KERPLIN_TEST(DefaultsStoreTest)
#include "DefaultsStoreTest.moc"
