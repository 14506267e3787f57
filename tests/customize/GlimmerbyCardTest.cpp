#include "BundleFonts.h"
#include "GlimmerbyFixture.h"
#include "PixelText.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "customize/GlimmerbyShareCard.h"
#include "ui/Palette.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;

namespace {

GlimmerbyShareCard card(
    const QString& myName = QStringLiteral("나"), const QString& friendName = QStringLiteral("몽실"))
{
    GlimmerbyShareCard c;
    c.backdrops = sourceBackdrops();
    c.season = GlimmerbySeason::spring;
    c.date = QDate(2026, 3, 14);
    c.myName = myName;
    c.myPet = PetKind::choco;
    c.friendName = friendName;
    c.friendPet = PetKind::hobbang;
    return c;
}

} // namespace

// The square card of the day: its fixed light colours, where its parts fall, and its file.
class GlimmerbyCardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerBundleFonts(); }

    // Made while the app is dark, the card is still the light paper with its rule in place.
    void cardIsLightInDarkMode()
    {
        AppearanceFixture appearance(Appearance::dark);
        const GlimmerbyShareCard c = card();
        const QImage image = c.render().convertToFormat(QImage::Format_ARGB32);
        keepShot(image, QStringLiteral("card"));
        QCOMPARE(image.size(), QSize(1080, 1080));
        QCOMPARE(image.devicePixelRatio(), 1.0);
        QCOMPARE(image.pixelColor(10, 10), GlimmerbyShareCard::Ink::paper());

        const auto l = c.layout();
        // The rule: 2 points high across the column, 28 above the footer row ending 72 from the
        // bottom; paper above and below it.
        QCOMPARE(l.rule.height(), 2);
        QCOMPARE(l.rule.left(), 72);
        QCOMPARE(l.rule.width(), 936);
        QCOMPARE(l.footerRow.bottom(), 1080 - 72 - 1);
        QCOMPARE(l.footerRow.top() - l.rule.bottom() - 1, 28);
        for (int x : {72, 540, 1007}) {
            QCOMPARE(image.pixelColor(x, l.rule.top()), GlimmerbyShareCard::Ink::line());
            QCOMPARE(image.pixelColor(x, l.rule.bottom()), GlimmerbyShareCard::Ink::line());
            QCOMPARE(image.pixelColor(x, l.rule.top() - 1), GlimmerbyShareCard::Ink::paper());
            QCOMPARE(image.pixelColor(x, l.rule.bottom() + 1), GlimmerbyShareCard::Ink::paper());
        }
        QCOMPARE(image.pixelColor(71, l.rule.top()), GlimmerbyShareCard::Ink::paper());
        // The stage 140 under the top row, 936 × 400, with the names block 72 under it, and
        // everything above the rule.
        QCOMPARE(l.stage, QRect(72, l.topRow.bottom() + 1 + 140, 936, 400));
        QCOMPARE(l.names.top(), l.stage.bottom() + 1 + 72);
        QVERIFY(l.featureTitle.bottom() < l.rule.top());
    }

    void flatStageTakesTheLightColour()
    {
        AppearanceFixture appearance(Appearance::dark);
        GlimmerbyShareCard c = card();
        c.backdrops = {};
        const QImage image = c.render().convertToFormat(QImage::Format_ARGB32);
        const QRect stage = c.layout().stage;
        QCOMPARE(image.pixelColor(stage.left() + 60, stage.top() + 20),
            Palette::stage().resolved(Appearance::light));
    }

    void longNamesShrinkToFit()
    {
        const QString longName = QString(14, QChar(u'긴'));
        const auto l = card(longName, longName).layout();
        QVERIFY(l.namesFont.pixelSize() < 72);
        QVERIFY(l.namesFont.pixelSize() >= 36);
        // A whole number of the pixel font's pixels: its pixels stay whole.
        QCOMPARE(l.namesFont.pixelSize() % 12, 0);
        QCOMPARE(card().layout().namesFont.pixelSize(), 72);
        QCOMPARE(card(QString(), QStringLiteral("몽실")).namesLine(), QStringLiteral(" × 몽실"));
    }

    // The card's pixel text, the product's name and the names line, lands on whole pixels.
    void pixelTextLandsOnWholePixels()
    {
        const GlimmerbyShareCard c = card(QStringLiteral("말랑이"), QStringLiteral("테스터"));
        const QImage image = c.render().convertToFormat(QImage::Format_ARGB32);
        const auto l = c.layout();
        QFont product(AppFont::mulmaruFamily);
        product.setPixelSize(36);
        QVERIFY(pixeltext::showsWhole(
            image, l.topRow, pixeltext::wholePixelMask(GlimmerbyShareCard::productName, product)));
        qInfo().noquote() << c.namesLine() << "half-tones:"
                          << QString::number(pixeltext::halfToneShare(image, l.names) * 100, 'f', 0) << "%";
        QVERIFY(pixeltext::showsWhole(image, l.names, pixeltext::wholePixelMask(c.namesLine(), l.namesFont)));
    }

    // Sharing twice on a day leaves that day's one file, holding the later card.
    void oneFilePerDay()
    {
        QTemporaryDir dir;
        const auto first = card(QStringLiteral("나"), QStringLiteral("몽실")).writePNG(dir.path());
        QVERIFY(first);
        QCOMPARE(*first, dir.filePath(QStringLiteral("오늘의 글리머비 2026-03-14.png")));
        const GlimmerbyShareCard later = card(QStringLiteral("나"), QStringLiteral("보리"));
        QCOMPARE(later.writePNG(dir.path()), first);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
            QStringList {QStringLiteral("오늘의 글리머비 2026-03-14.png")});
        QCOMPARE(QImage(*first).convertToFormat(QImage::Format_ARGB32),
            later.render().convertToFormat(QImage::Format_ARGB32));
    }

    // A link named like the day's card is replaced by the card, never written through: what it
    // pointed at stays as it was (or missing), and nothing but the card is left in the folder.
    void plantedLinkIsReplaced_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("to a file") << true;
        QTest::newRow("to nothing yet") << false;
    }

    void plantedLinkIsReplaced()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
        if (targetExists) {
            QFile precious(target);
            QVERIFY(precious.open(QIODevice::WriteOnly));
            precious.write("keep me");
        }
        const QString name = dir.filePath(QStringLiteral("오늘의 글리머비 2026-03-14.png"));
        QVERIFY(QFile::link(target, name));

        QCOMPARE(card().writePNG(dir.path()), std::optional<QString>(name));
        QVERIFY(!QFileInfo(name).isSymLink());
        QCOMPARE(QImage(name).size(), QSize(1080, 1080));
        if (targetExists) {
            QFile precious(target);
            QVERIFY(precious.open(QIODevice::ReadOnly));
            QCOMPARE(precious.readAll(), QByteArray("keep me"));
        } else {
            QVERIFY(!QFileInfo::exists(target));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList {QStringLiteral("오늘의 글리머비 2026-03-14.png")});
    }

    void failedWriteGivesNothing()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(card().writePNG(blocker.fileName()), std::nullopt);
        QCOMPARE(card().writePNG(dir.filePath(QStringLiteral("missing"))), std::nullopt);
    }
};

KERPLIN_TEST(GlimmerbyCardTest)
#include "GlimmerbyCardTest.moc"
