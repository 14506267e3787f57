#include "base/SafeFile.h"

#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace kerplin;

class SafeFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Whatever is put at the path, reading it never blocks (a FIFO), never grows without bound
    // (a device, a file whose size says nothing) and never takes in more than the bound.
    void readsOnlyARegularFileWithinTheBound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("it is not a regular file");
        QTest::newRow("a link to a device")
            << QStringLiteral("device") << QStringLiteral("it is not a regular file");
        QTest::newRow("a file too large")
            << QStringLiteral("large") << QStringLiteral("larger than 64 bytes");
        QTest::newRow("a file larger than its size says")
            << QStringLiteral("proc") << QStringLiteral("larger than 64 bytes");
        QTest::newRow("a file at the bound") << QStringLiteral("bound") << QString();
    }
    void readsOnlyARegularFileWithinTheBound()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        const QByteArray atTheBound(64, 'x');
        if (kind == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QStringLiteral("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QStringLiteral("proc")) {
            // A regular file whose size is 0 until it is read.
            path = QStringLiteral("/proc/self/status");
            QCOMPARE(QFileInfo(path).size(), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kind == QStringLiteral("large") ? atTheBound + 'x' : atTheBound);
        }
        const SafeFile safe(64);
        QString why;
        const std::optional<QByteArray> read = safe.read(path, &why);
        QCOMPARE(why, error);
        QCOMPARE(read, error.isEmpty() ? std::optional<QByteArray>(atTheBound) : std::nullopt);
    }
};

KERPLIN_TEST(SafeFileTest)
#include "SafeFileTest.moc"
