/*
 * Checks the Glimmerby scene's helpers and widgets with QtTest: season lookup by month and date,
 * date text for captions and share file names, nearest-neighbour stretching and sizing of backdrop
 * bitmaps, the stage's two-pet layout, the flat-colour fallback when a season has no picture, the
 * still pet's shadow, and where the share folder lives. Each `_data` slot fills rows for the slot
 * of the same name, which reads them back with QFETCH. Pixel checks render widgets through the
 * fixtures' `grabbed` and compare colours exactly or within a tolerance.
 */
#include "GlimmerbyFixture.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "customize/GlimmerbyDates.h"
#include "customize/GlimmerbySeason.h"
#include "customize/GlimmerbyStage.h"
#include "customize/ShareFolder.h"
#include "customize/StillPet.h"
#include "ui/Palette.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kerplin;
using namespace kerplin::test;

// The season and date tables, the backdrops and the stage that lays them out with two pets.
class GlimmerbySceneTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:

    void seasonByMonth_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("season");
        // Indexed by month minus one: January and February are newyear, December is winter, and
        // March to November are spring.
        const char* expected[] = {"newyear", "newyear", "spring", "spring", "spring", "spring", "spring",
            "spring", "spring", "spring", "spring", "winter"};
        for (int month = 1; month <= 12; ++month)
            QTest::addRow("month %d", month) << month << QString::fromLatin1(expected[month - 1]);
    }

    void seasonByMonth()
    {
        QFETCH(int, month);
        QFETCH(QString, season);
        QCOMPARE(glimmerby::rawValue(glimmerby::seasonOf(month)), season);
        // Round trip: the raw string must map back to the same season that `seasonOf` gave.
        QCOMPARE(glimmerby::seasonFromRawValue(season), glimmerby::seasonOf(month));
    }

    void rawValuesAndCaptions()
    {
        // "summer" is not a raw value of any season, so the lookup yields no value rather than a
        // default.
        QCOMPARE(glimmerby::seasonFromRawValue(u"summer"), std::nullopt);
        // 2 February falls in newyear, so this is the newyear caption, reached through the QDate
        // overload of `seasonOf`.
        QCOMPARE(glimmerby::caption(glimmerby::seasonOf(QDate(2026, 2, 2))),
            QStringLiteral("기와 담장 너머로 해가 뜨는 새해 마당"));
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("longDate");
        QTest::addColumn<QString>("fileName");
        // The short form drops leading zeros ("3.1"), the long form pads month and day to two
        // digits with ". " between fields, and the file name uses the year-month-day form.
        QTest::newRow("1 March") << QDate(2026, 3, 1) << "3.1"
                                 << "2026. 03. 01"
                                 << "오늘의 글리머비 2026-03-01.png";
        QTest::newRow("14 March") << QDate(2026, 3, 14) << "3.14"
                                  << "2026. 03. 14"
                                  << "오늘의 글리머비 2026-03-14.png";
        QTest::newRow("31 December") << QDate(2026, 12, 31) << "12.31"
                                     << "2026. 12. 31"
                                     << "오늘의 글리머비 2026-12-31.png";
        // An invalid QDate still formats, with zeros in every field.
        QTest::newRow("no date") << QDate() << "0.0"
                                 << "0000. 00. 00"
                                 << "오늘의 글리머비 0000-00-00.png";
    }

    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, shortDate);
        QFETCH(QString, longDate);
        QFETCH(QString, fileName);
        QCOMPARE(glimmerby::shortDate(date), shortDate);
        QCOMPARE(glimmerby::longDate(date), longDate);
        QCOMPARE(glimmerby::shareFileName(date), fileName);
    }

    // Two source pixels stretched to any width: each pixel is one or the other, never a blend,
    // and the boundary is where nearest neighbour puts it.
    void stretchingNeverBlends_data()
    {
        QTest::addColumn<int>("width");
        for (int width : {2, 3, 5, 11, 117, 648})
            QTest::addRow("%d wide", width) << width;
    }

    void stretchingNeverBlends()
    {
        QFETCH(int, width);
        QImage source(2, 1, QImage::Format_ARGB32);
        source.setPixelColor(0, 0, QColor(255, 0, 0));
        source.setPixelColor(1, 0, QColor(0, 0, 255));
        // Converting to ARGB32 makes the exact QColor comparisons below independent of the format
        // `stretched` returns.
        const QImage image
            = glimmerby::stretched(source, QSize(width, 3)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(width, 3));
        int reds = 0;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool red = c == QColor(255, 0, 0);
                QVERIFY2(red || c == QColor(0, 0, 255), qPrintable(QStringLiteral("blended at %1").arg(x)));
                // Once blue, blue to the end.
                if (x > 0 && image.pixelColor(x - 1, y) == QColor(0, 0, 255))
                    QVERIFY(!red);
                reds += red;
            }
        }
        // Reds are summed over three rows, so reds / 3 is red columns per row, which nearest
        // neighbour puts near half the width: at width 5 that is 2 or 3 columns against 5 / 2 = 2,
        // within one.
        QVERIFY(qAbs(reds / 3 - width / 2) <= 1);
    }

    void backdropSizes()
    {
        // The backdrops loaded from the source bundle by the fixture, one 117 × 50 bitmap per
        // season.
        const glimmerby::Backdrops shipped = sourceBackdrops();
        // 2 pixels per point: a 324 × 138 stage from a 648 × 276 bitmap.
        QCOMPARE(
            glimmerby::backdrop(shipped, GlimmerbySeason::spring, 324, 138, 2.0).size(), QSize(648, 276));
        QCOMPARE(
            glimmerby::backdrop(shipped, GlimmerbySeason::spring, 936, 400, 1.0).size(), QSize(936, 400));
        // A zero width, a negative scale and a NaN scale each give a null image instead of a
        // bitmap.
        QVERIFY(glimmerby::backdrop(shipped, GlimmerbySeason::spring, 0, 138, 2.0).isNull());
        QVERIFY(glimmerby::backdrop(shipped, GlimmerbySeason::spring, 324, 138, -1.0).isNull());
        QVERIFY(glimmerby::backdrop(shipped, GlimmerbySeason::spring, 324, 138, qQNaN()).isNull());
    }

    void shippedBackdropsAreThere()
    {
        for (GlimmerbySeason season :
            {GlimmerbySeason::winter, GlimmerbySeason::newyear, GlimmerbySeason::spring}) {
            QVERIFY(sourceBackdrops().contains(season));
            QCOMPARE(sourceBackdrops().value(season).size(), QSize(117, 50));
        }
    }

    void stageLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("apart");
        QTest::newRow("page") << 324 << 5 << 138 << 67.5;
        // Pets are 16 cells square, so scale 5 gives 80-point pets and scale 16 gives 256-point
        // pets.
        QTest::newRow("card") << 936 << 16 << 400 << 216.0;
    }

    void stageLayout()
    {
        QFETCH(int, width);
        QFETCH(int, scale);
        QFETCH(int, height);
        QFETCH(double, apart);
        QCOMPARE(GlimmerbyStage::heightFor(width), height);
        const QRectF me = GlimmerbyStage::petFrame(width, scale, 0);
        const QRectF mate = GlimmerbyStage::petFrame(width, scale, 1);
        QCOMPARE(me.size(), QSizeF(16 * scale, 16 * scale));
        // With the pair centred, 2 × left = width − apart − pet size; for the page row that is 324
        // − 67.5 − 80 = 176.5, so the first pet starts at 88.25.
        QCOMPARE(mate.left() - me.left(), apart);
        // Standing on the bottom edge, the pair centred.
        QCOMPARE(me.bottom(), double(height));
        QCOMPARE(me.left(), width - mate.right());
    }

    // Only the spring picture: a December stage is the flat colour, a May stage the picture.
    void missingSeasonShowsFlatColour()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(
            QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Backgrounds/spring.png"), dir.filePath("spring.png")));
        QFile(dir.filePath("winter.png")).open(QIODevice::WriteOnly); // empty: does not decode
        const glimmerby::Backdrops images = glimmerby::loadBackdrops(QUrl::fromLocalFile(dir.path()));
        // Only spring loads: the empty winter file fails to decode and is left out, and no newyear
        // file exists.
        QCOMPARE(images.keys(), QList<GlimmerbySeason> {GlimmerbySeason::spring});
        // No folder at all yields an empty set of backdrops.
        QVERIFY(glimmerby::loadBackdrops(std::nullopt).isEmpty());

        AppearanceFixture appearance;
        const QColor flat = Palette::stage().resolved(appearance.appearance());
        GlimmerbyStage december(images, glimmerby::seasonOf(12), 5, 324);
        // December has no picture, so all 324 × 138 pixels (138 being `heightFor(324)`) are the
        // flat stage colour.
        QCOMPARE(count(grabbed(december), december.rect(), flat), 324 * 138);
        // The accessible name still follows the season even when only the flat colour is drawn.
        QCOMPARE(december.accessibleName(), QStringLiteral("전구 줄이 걸린 눈 오는 겨울 저녁"));
        GlimmerbyStage may(images, glimmerby::seasonOf(5), 5, 324);
        // With the spring picture drawn, fewer than 100 pixels may match the flat colour by
        // chance.
        QVERIFY(count(grabbed(may), may.rect(), flat) < 100);
    }

    void stillPetHasItsShadow()
    {
        StillPet pet(PetKind::choco, std::nullopt, 4);
        // 16 cells at scale 4 give 64 pixels per side.
        QCOMPARE(pet.size(), QSize(64, 64));
        const QImage image = grabbed(pet);
        // Row 14, cells 4 to 11: the shadow's soft brown, nothing beyond it.
        QVERIFY(
            near(image.pixelColor(4 * 4 + 1, 14 * 4 + 1), QColor(0x3A, 0x32, 0x30, qRound(0.12 * 255)), 3));
        // Cell 2 of the same row lies outside the shadow's span and is fully transparent.
        QCOMPARE(image.pixelColor(2 * 4, 14 * 4 + 1).alpha(), 0);
    }

    void shareFolderIsPrivate()
    {
        QTemporaryDir runtime;
        QTemporaryDir cache;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // The guard puts the caller's runtime directory back when the slot returns, including on
        // an early return from a failed QCOMPARE.
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", saved); });

        QCOMPARE(ShareFolder::path(), runtime.filePath(QStringLiteral("Kerplin")));
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(runtime.filePath("Kerplin")).constData(), &info), 0);
        // Only the permission bits are compared: the folder must be readable, writable and
        // searchable by its owner alone.
        QCOMPARE(info.st_mode & 0777, 0700u);

        // Something not a folder of ours in its place: the cache folder instead.
        QVERIFY(QDir(runtime.path()).removeRecursively());
        QVERIFY(QDir().mkpath(runtime.path()));
        // A symlink to /tmp now stands where the share folder would be created.
        QVERIFY(QFile::link(QStringLiteral("/tmp"), runtime.filePath(QStringLiteral("Kerplin"))));
        QCOMPARE(ShareFolder::path(), cache.filePath(QStringLiteral("Kerplin")));
        // With no runtime directory set at all, the cache folder is also used.
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(ShareFolder::path(), cache.filePath(QStringLiteral("Kerplin")));
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file rather than
// in a header.
KERPLIN_TEST(GlimmerbySceneTest)
#include "GlimmerbySceneTest.moc"
