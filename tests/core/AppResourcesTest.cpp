/*
 * Checks, against throwaway directory trees, that AppResources::locateBundle picks a bundle
 * directory relative to a bin folder and that folderURL resolves only real top-level folders of a
 * bundle. Each test builds its own QTemporaryDir, so nothing outside it is read or changed.
 */
#include "core/AppResources.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kerplin;

class AppResourcesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:

    void installedCopyComesFirstThenTheOneBesideTheExecutable()
    {
        QTemporaryDir root;
        QDir dir(root.path());
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const QString installed = dir.filePath(QStringLiteral("share/kerplin/Kerplin_Kerplin.bundle"));
        const QString beside = dir.filePath(QStringLiteral("bin/Kerplin_Kerplin.bundle"));
        QVERIFY(dir.mkpath(installed) && dir.mkpath(beside));

        // With both copies present, the one under share/kerplin beside bin's parent wins; once it
        // is removed, the lookup falls back to the copy inside bin.
        QCOMPARE(AppResources::locateBundle(bin), installed);
        QVERIFY(QDir(installed).removeRecursively());
        QCOMPARE(AppResources::locateBundle(bin), beside);

        // A file of that name is no bundle.
        QFile file(installed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Only a directory counts, so the plain file left at the installed path is passed over.
        QCOMPARE(AppResources::locateBundle(bin), beside);
        QVERIFY(QDir(beside).removeRecursively());
        QCOMPARE(AppResources::locateBundle(bin), std::nullopt);
    }

    void foldersAreTopLevelFoldersOfTheBundle()
    {
        QTemporaryDir bundle;
        QVERIFY(QDir(bundle.path()).mkpath(QStringLiteral("Fonts")));
        QFile file(QDir(bundle.path()).filePath(QStringLiteral("Sounds")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        const AppResources resources(bundle.path());
        QCOMPARE(resources.folderURL(u"Fonts"),
            QUrl::fromLocalFile(QDir(bundle.path()).filePath(QStringLiteral("Fonts"))));
        QCOMPARE(resources.folderURL(u"Decorations"), std::nullopt);
        QCOMPARE(resources.folderURL(u"Sounds"), std::nullopt); // a file, not a folder
        // Names that step out of the bundle, or back through it, are refused even when they
        // resolve to a real directory.
        QCOMPARE(resources.folderURL(u".."), std::nullopt);
        QCOMPARE(resources.folderURL(u"Fonts/.."), std::nullopt);

        // A default-constructed instance has no bundle, so every lookup is empty.
        QCOMPARE(AppResources().folderURL(u"Fonts"), std::nullopt);
    }
};

KERPLIN_TEST(AppResourcesTest)
#include "AppResourcesTest.moc"
