/*
 * Checks how PixelSprite::pixels deforms a pet's 16 x 16 cells at a pinch level and a melt level.
 * Pinch narrows the waist rows. Melt sinks the upper rows, adds side runs and spreads a puddle
 * along the bottom. Most tests read the choco sprite row by row through rowColors and the tools
 * columns, span and colorAt. A hand-built sprite pins down the pinch shading rules.
 */
#include "pixel/PetDeformation.h"

#include "PixelTestTools.h"
#include "TestMain.h"
#include "pixel/SpriteTables.h"

using namespace kerplin;
using test::colorAt;
using test::columns;
using test::span;

namespace {

// These are the two colours melting adds: puddles are light at their ends, and side runs end dark.
const QString light = QStringLiteral("#DCEEF4");
const QString dark = QStringLiteral("#A9CCD9");

QList<Pixel> choco(int pinch, int melt, PetExpression expression = PetExpression::normal)
{
    return petSprite(PetKind::choco).pixels(expression, pinch, melt);
}

// The colours of row y by column.
QMap<int, QString> rowColors(const QList<Pixel>& cells, int y)
{
    // If two cells shared a position, the later one would win; noTwoCellsShareAPosition rules that
    // out.
    QMap<int, QString> row;
    for (const Pixel& p : cells) {
        if (p.y == y)
            row.insert(p.x, p.hex);
    }
    return row;
}

} // namespace

class PetDeformationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void levelsOfZeroOrLessChangeNothing()
    {
        // Zero and negative levels, alone or together, leave every kind's happy sprite unchanged.
        for (PetKind kind : allCases<PetKind>()) {
            const PixelSprite sprite = petSprite(kind);
            const QList<Pixel> plain = sprite.pixels(PetExpression::happy);
            for (const int level : {0, -1, -5}) {
                QCOMPARE(sprite.pixels(PetExpression::happy, level, 0), plain);
                QCOMPARE(sprite.pixels(PetExpression::happy, 0, level), plain);
                QCOMPARE(sprite.pixels(PetExpression::happy, level, level), plain);
            }
        }
    }

    void pinchOne()
    {
        const QList<Pixel> plain = choco(0, 0);
        QList<Pixel> expected = plain;
        // Pinch 1 drops only the outermost cells, columns 2 and 13, of rows 9 and 10.
        expected.removeIf([](const Pixel& p) { return (p.y == 9 || p.y == 10) && (p.x == 2 || p.x == 13); });
        QCOMPARE(test::picture(choco(1, 0)), test::picture(expected));
    }

    void pinchTwo()
    {
        const QList<Pixel> cells = choco(2, 0);
        // Pinch 2 narrows rows 9 and 10 to columns 4 to 11, and rows 8 and 11 to columns 3 to 12.
        // Row 9's new ends take #D99A8A, while its inner cell (5, 9) stays #A97B62.
        QCOMPARE(columns(cells, 5), span(2, 13));
        QCOMPARE(colorAt(cells, 2, 5), QStringLiteral("#A97B62"));
        QCOMPARE(colorAt(cells, 13, 5), QStringLiteral("#A97B62"));
        QCOMPARE(columns(cells, 8), span(3, 12));
        QCOMPARE(columns(cells, 9), span(4, 11));
        QCOMPARE(columns(cells, 10), span(4, 11));
        QCOMPARE(columns(cells, 11), span(3, 12));
        QCOMPARE(columns(cells, 12), span(2, 13));
        QCOMPARE(colorAt(cells, 4, 10), QStringLiteral("#8E6550"));
        QCOMPARE(colorAt(cells, 11, 10), QStringLiteral("#8E6550"));
        QCOMPARE(colorAt(cells, 4, 9), QStringLiteral("#D99A8A"));
        QCOMPARE(colorAt(cells, 11, 9), QStringLiteral("#D99A8A"));
        // Inner cells keep their colours; rows outside the pinch are untouched.
        QCOMPARE(colorAt(cells, 5, 10), QStringLiteral("#8E6550"));
        QCOMPARE(colorAt(cells, 5, 9), QStringLiteral("#A97B62"));
        for (const int y : {4, 6, 7, 13})
            QCOMPARE(rowColors(cells, y), rowColors(choco(0, 0), y));

        // Pinch levels above 2, even 99, give the same picture as 2.
        QCOMPARE(test::picture(choco(3, 0)), test::picture(cells));
        QCOMPARE(test::picture(choco(99, 0)), test::picture(cells));
    }

    void pinchKeepsHappyEyesAtTheWaist()
    {
        // With the happy face, the new row 9 ends at columns 4 and 11 keep the eye colour #2E2420
        // instead of an end shade.
        const QList<Pixel> cells = choco(2, 0, PetExpression::happy);
        QCOMPARE(columns(cells, 9), span(4, 11));
        QCOMPARE(colorAt(cells, 4, 9), QStringLiteral("#2E2420"));
        QCOMPARE(colorAt(cells, 11, 9), QStringLiteral("#2E2420"));
    }

    // The end shade comes from cell (7, 12) when that cell is coloured, from (5, 8) when only that
    // cell is, and is #3A3230 when neither is. The e in the first row is at column 6, off (5, 8).
    void pinchShadeFallsBack_data()
    {
        QTest::addColumn<QString>("row8");
        QTest::addColumn<QString>("row12");
        QTest::addColumn<QString>("shade");
        QTest::newRow("cell (7, 12)") << "......e........."
                                      << ".......s........"
                                      << "#000001";
        QTest::newRow("eye cell (5, 8)") << ".....e.........."
                                         << "s..............."
                                         << "#000002";
        QTest::newRow("neither") << "................"
                                 << "s..............."
                                 << "#3A3230";
    }
    void pinchShadeFallsBack()
    {
        QFETCH(QString, row8);
        QFETCH(QString, row12);
        QFETCH(QString, shade);
        // Row 9 holds columns 1 to 12. Row 10 holds columns 2 to 6, five cells, which is no more
        // than 2 * 2 + 2.
        QStringList rows(16, QString());
        rows[8] = row8;
        rows[9] = QStringLiteral(".############...");
        rows[10] = QStringLiteral("..#####.......");
        rows[12] = row12;
        const PixelSprite sprite({{QStringLiteral("#"), QStringLiteral("#111111")},
                                     {QStringLiteral("s"), QStringLiteral("#000001")},
                                     {QStringLiteral("e"), QStringLiteral("#000002")}},
            rows);
        const QList<Pixel> cells = sprite.pixels(PetExpression::sleepy, 2, 0);
        // Row 9 loses two cells at each end, its new ends shaded; (4, 9) is a face cell.
        QCOMPARE(columns(cells, 9), span(3, 10));
        QCOMPARE(colorAt(cells, 3, 9), shade);
        QCOMPARE(colorAt(cells, 10, 9), shade);
        QCOMPARE(colorAt(cells, 4, 9), QStringLiteral("#111111"));
        // A row with no more than 2n + 2 cells keeps its shape and colours.
        QCOMPARE(columns(cells, 10), span(2, 6));
        QCOMPARE(colorAt(cells, 2, 10), QStringLiteral("#111111"));
    }

    void shortRowsStayWhole()
    {
        QStringList rows(16, QString());
        // With pinch 1, row 9's four cells meet 2 * 1 + 2 and stay whole. Row 10's five cells lose
        // one at each end, leaving columns 3 to 5.
        rows[9] = QStringLiteral("..####");
        rows[10] = QStringLiteral("..#####");
        const PixelSprite sprite({{QStringLiteral("#"), QStringLiteral("#111111")}}, rows);
        const QList<Pixel> cells = sprite.pixels(PetExpression::sleepy, 1, 0);
        QCOMPARE(columns(cells, 9), span(2, 5));
        QCOMPARE(columns(cells, 10), span(3, 5));
    }

    void meltOne()
    {
        const QList<Pixel> plain = choco(0, 0);
        const QList<Pixel> cells = choco(0, 1);
        QVERIFY(columns(cells, 4).isEmpty());
        // Melt 1 sinks the top rows by one, so row 4 empties and row 5 takes row 4's colours.
        QCOMPARE(rowColors(cells, 5), rowColors(plain, 4));
        // Row 5 sinks onto row 6, whose outer cells still show.
        QMap<int, QString> row6 = rowColors(plain, 5);
        row6.insert(2, *colorAt(plain, 2, 6));
        row6.insert(13, *colorAt(plain, 13, 6));
        QCOMPARE(rowColors(cells, 6), row6);
        // Rows 7 to 13 are unchanged except for one dark run cell at (1, 8) and one at (14, 9).
        for (const int y : {7, 8, 9, 10, 11, 12, 13}) {
            QMap<int, QString> row = rowColors(plain, y);
            if (y == 8)
                row.insert(1, dark);
            if (y == 9)
                row.insert(14, dark);
            QCOMPARE(rowColors(cells, y), row);
        }
        // The puddle on row 14 fills columns 3 to 12, light at its two ends and dark in between.
        // Row 15 stays empty.
        QMap<int, QString> puddle;
        for (int x = 3; x <= 12; ++x)
            puddle.insert(x, x == 3 || x == 12 ? light : dark);
        QCOMPARE(rowColors(cells, 14), puddle);
        QVERIFY(columns(cells, 15).isEmpty());
    }

    void meltTwoAddsSpreadRunsAndPuddle()
    {
        const auto one = test::picture(choco(0, 1));
        auto two = test::picture(choco(0, 2));
        // QMap::insert with a map replaces existing keys, so (1, 8), which was dark at melt 1, is
        // expected light here as the run grows to two cells. Melt 2 also widens rows 12 and 13
        // with the colour of (3, 12).
        const QString base = *colorAt(choco(0, 0), 3, 12);
        QMap<std::pair<int, int>, QString> added {{{2, 12}, base}, {{13, 12}, base}, {{3, 13}, base},
            {{12, 13}, base},
            // Two-cell side runs, their ends dark.
            {{1, 8}, light}, {{1, 9}, dark}, {{14, 9}, light}, {{14, 10}, dark}, {{2, 14}, light},
            {{13, 14}, light}};
        auto expected = one;
        expected.insert(added);
        QCOMPARE(two, expected);
    }

    void meltThree()
    {
        const QList<Pixel> plain = choco(0, 0);
        const QList<Pixel> cells = choco(0, 3);
        // Melt 3 sinks the top by two: rows 4 and 5 are empty and row 6 shows row 4. The puddle
        // now fills row 14 from column 1 to 14 and row 15 from column 2 to 13.
        QVERIFY(columns(cells, 4).isEmpty() && columns(cells, 5).isEmpty());
        QCOMPARE(rowColors(cells, 6), rowColors(plain, 4));
        // The eyes sink to row 9 and row 9 to row 10, covering it.
        QCOMPARE(colorAt(cells, 5, 9), QStringLiteral("#2E2420"));
        QCOMPARE(colorAt(cells, 4, 10), QStringLiteral("#D99A8A"));
        QCOMPARE(columns(cells, 15), span(2, 13));
        QCOMPARE(colorAt(cells, 5, 14), dark);
        QCOMPARE(colorAt(cells, 10, 14), dark);
        QCOMPARE(columns(cells, 14), span(1, 14));
    }

    void meltFour()
    {
        const QList<Pixel> cells = choco(0, 4);
        // At melt 4 the side runs are four cells long, ending dark at (1, 12) and (14, 13). The
        // puddle covers all 16 columns of row 14 and columns 1 to 14 of row 15.
        QCOMPARE(colorAt(cells, 5, 9), QStringLiteral("#2E2420"));
        // The base spreads, and the side runs reach down past it.
        QCOMPARE(columns(cells, 12), span(1, 14));
        QCOMPARE(columns(cells, 13), span(3, 12) << 14);
        for (int y = 9; y <= 12; ++y)
            QCOMPARE(colorAt(cells, 1, y), y == 12 ? dark : light);
        for (int y = 10; y <= 13; ++y)
            QCOMPARE(colorAt(cells, 14, y), y == 13 ? dark : light);
        QCOMPARE(columns(cells, 14), span(0, 15));
        QCOMPARE(columns(cells, 15), span(1, 14));
        QCOMPARE(colorAt(cells, 5, 14), light);
        QCOMPARE(colorAt(cells, 5, 15), dark);
        QCOMPARE(colorAt(cells, 10, 15), dark);
        QCOMPARE(colorAt(cells, 1, 15), light);
    }

    void honeycombDropsAndTheMelt_data()
    {
        QTest::addColumn<int>("melt");
        QTest::addColumn<QString>("at10row14");
        QTest::addColumn<QString>("at10row15");
        QTest::newRow("1") << 1 << "#EFC98A"
                           << "#D3A04A";
        QTest::newRow("2") << 2 << "#EFC98A"
                           << "#D3A04A";
        QTest::newRow("3") << 3 << dark << "#D3A04A";
        QTest::newRow("4") << 4 << light << dark;
    }
    // The honeycomb keeps #D3A04A at (4, 14) at every level. (10, 14) keeps #EFC98A until melt 3
    // turns it dark and melt 4 turns it light. (10, 15) turns dark only at melt 4.
    void honeycombDropsAndTheMelt()
    {
        QFETCH(int, melt);
        QFETCH(QString, at10row14);
        QFETCH(QString, at10row15);
        const QList<Pixel> cells = petSprite(PetKind::honeycomb).pixels(PetExpression::normal, 0, melt);
        QCOMPARE(colorAt(cells, 4, 14), QStringLiteral("#D3A04A"));
        QCOMPARE(colorAt(cells, 10, 14), at10row14);
        QCOMPARE(colorAt(cells, 10, 15), at10row15);
    }

    void meltWorksOnThePinchedPet()
    {
        // Pinch 2 alone gives row 12 columns 2 to 13. Adding melt 2 spreads it to columns 1 to 14,
        // while row 11 keeps the pinched 3 to 12.
        const QList<Pixel> cells = choco(2, 2);
        QCOMPARE(columns(cells, 12), span(1, 14));
        QCOMPARE(columns(cells, 11), span(3, 12));
    }

    void sagMatchesLevels()
    {
        // These are pinned sag values: sag(5, 3) is 2, while sag(6, 2) and sag(10, 4) are 0.
        QCOMPARE(PetDeformation::sag(5, 1), 1);
        QCOMPARE(PetDeformation::sag(6, 2), 0);
        QCOMPARE(PetDeformation::sag(5, 3), 2);
        QCOMPARE(PetDeformation::sag(9, 4), 1);
        QCOMPARE(PetDeformation::sag(10, 4), 0);
        QCOMPARE(PetDeformation::sag(0, 0), 0);
    }

    // Any drawing order gives the same picture, and nothing leaves the grid.
    void noTwoCellsShareAPosition()
    {
        for (PetKind kind : allCases<PetKind>()) {
            const PixelSprite sprite = petSprite(kind);
            for (PetExpression expression : allCases<PetExpression>()) {
                // Levels run from -1 to beyond their caps, so out-of-range values are covered for
                // every kind and every expression.
                for (int pinch = -1; pinch <= 3; ++pinch) {
                    for (int melt = -1; melt <= 4; ++melt) {
                        const QList<Pixel> cells = sprite.pixels(expression, pinch, melt);
                        QCOMPARE(test::sharedPositions(cells), 0);
                        for (const Pixel& p : cells)
                            QVERIFY(p.x >= 0 && p.x < 16 && p.y >= 0 && p.y < 16);
                    }
                }
            }
        }
    }
};

KERPLIN_TEST(PetDeformationTest)
#include "PetDeformationTest.moc"
