/*
 * Tests AppFont::registerFonts, which takes an optional folder URL and a registering callback. The
 * first two tests pass their own callbacks to see which files are offered without touching the
 * font database; the last registers the shipped fonts with registerApplicationFont and checks the
 * fonts in use. Log output is caught by swapping in the record handler, which appends each message
 * to the file-scope logged list.
 */
#include "ui/AppFont.h"

#include "TestMain.h"
#include "ui/Font.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace kerplin;

namespace {

// Shared by every test, so a test that reads it clears it first.
QStringList logged;

void record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged.append(message);
}

void touch(const QString& path)
{
    QFile file(path);
    // QVERIFY in a helper returns only from the helper; the failure is still recorded against the
    // running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class AppFontTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registersOnlyDirectFontFilesOfAnyCase()
    {
        QTemporaryDir folder;
        QDir dir(folder.path());
        // Of these six, only the .otf and .ttf files, in any letter case, are expected: woff2, a
        // name ending in .txt after .ttf, and a licence file are skipped.
        for (const char* name : {"A.OTF", "b.ttf", "c.woff2", "d.ttf.txt", "LICENSE.txt", "e.Ttf"})
            touch(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(dir.mkpath(QStringLiteral("Sub")));
        // A font in a subfolder must be passed over too: only files directly in the folder count.
        touch(dir.filePath(QStringLiteral("Sub/f.ttf")));

        QStringList registered;
        AppFont::registerFonts(QUrl::fromLocalFile(folder.path()), [&](const QString& path) {
            registered.append(QFileInfo(path).fileName());
            return false; // a failed registration is passed over
        });
        QCOMPARE(registered, (QStringList {"A.OTF", "b.ttf", "e.Ttf"}));
    }

    void aMissingFolderLogsOneLineAndRegistersNothing()
    {
        logged.clear();
        bool called = false;
        // The previous handler is put back straight after the call, so later output goes where it
        // did before.
        const auto previous = qInstallMessageHandler(record);
        // The assignment yields true, so any call would both register and set the flag.
        AppFont::registerFonts(std::nullopt, [&](const QString&) { return called = true; });
        qInstallMessageHandler(previous);
        // Exactly one message, and nothing else logged during the call.
        QCOMPARE(logged, QStringList {QStringLiteral("Kerplin: 폰트 리소스를 찾지 못해 시스템 글꼴을 써요")});
        QVERIFY(!called);
    }

    void theShippedFontsTakeTheirRoles()
    {
        // Uses the real registration, so the rest of the test sees the shipped families in Qt's
        // font database.
        AppFont::registerFonts(QUrl::fromLocalFile(QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Fonts")),
            AppFont::registerApplicationFont);

        QCOMPARE(QFontInfo(Font::mulmaru()).family(), QStringLiteral("Galmuri11"));
        QCOMPARE(QFontInfo(Font::chosun()).family(), QStringLiteral("NanumSquareRound"));
        QCOMPARE(QFontInfo(Font::chosunTiny()).family(), QStringLiteral("NanumSquareRound"));
        // Sizes are logical pixels.
        QCOMPARE(QFontInfo(Font::mulmaru()).pixelSize(), 12);
        // 11.5 × 0.75 = 8.625 points, the point size that equals 11.5 pixels at 96 dots per inch.
        QCOMPARE(Font::chosunSmall().pointSizeF(), 11.5 * 0.75);

        const QString hangul = QStringLiteral("말랑");
        const QFontMetrics metrics(Font::mulmaru());
        // Asks whether the first syllable has a glyph in this font itself, not one borrowed from a
        // fallback font.
        QVERIFY(metrics.inFontUcs4(hangul.at(0).unicode()));
        QVERIFY(metrics.horizontalAdvance(hangul) > 0);

        QImage image(48, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(Font::mulmaru());
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, hangul);
        }
        // Counts pixels darker than mid grey; of the 1152 pixels in the 48×24 image, more than 20
        // means the glyphs were really drawn.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                inked += qGray(image.pixel(x, y)) < 128;
        }
        QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    }
};

KERPLIN_TEST(AppFontTest)
#include "AppFontTest.moc"
