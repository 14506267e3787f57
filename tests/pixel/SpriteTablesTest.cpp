/*
 * Checks the built-in sprite tables: every pet kind and status icon must be a 16 × 16 grid that
 * uses each of its palette colours and no other. Pet sprites must keep their default face at fixed
 * cells, leave rows 0 to 3 clear and reach row 13, and only the honeycomb may draw below that.
 * Icons must keep three clear rows at top and bottom while reaching rows 3 and 11.
 */
#include "pixel/SpriteTables.h"

#include "PixelTestTools.h"
#include "TestMain.h"

#include <QSet>

using namespace kerplin;

namespace {

// Both the row count and the length of each row must be 16, so a single ragged row fails even when
// there are 16 rows.
bool isSquare16(const PixelSprite& sprite)
{
    if (sprite.grid().size() != 16)
        return false;
    for (const auto& row : sprite.grid()) {
        if (row.size() != 16)
            return false;
    }
    return true;
}

// A row is empty when no cell holds a colour. y must be inside the grid, so this is only called
// after isSquare16 has passed.
bool rowIsEmpty(const PixelSprite& sprite, int y)
{
    return std::none_of(
        sprite.grid()[y].begin(), sprite.grid()[y].end(), [](const auto& c) { return c.has_value(); });
}

// Every palette colour shows somewhere and nothing else does.
bool usesOnlyItsPalette(const PixelSprite& sprite, const SpriteTable& table)
{
    QSet<QString> used;
    for (const Pixel& p : sprite.allPixels())
        used.insert(p.hex);
    const QList<QString> colors = table.palette.values();
    // Comparing sets ignores how often a colour appears and which palette keys share a colour. A
    // palette colour that is never drawn fails the check just as a stray colour does.
    return used == QSet<QString>(colors.begin(), colors.end());
}

} // namespace

class SpriteTablesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void petSprites_data()
    {
        QTest::addColumn<PetKind>("kind");
        QTest::addColumn<QString>("eyes");
        QTest::addColumn<QString>("cheeks");
        QTest::addColumn<int>("paletteSize");
        // Each row gives the expected eye colour at (5, 8) and (10, 8), the cheek colour at (4, 9)
        // and (11, 9), and the number of palette entries.
        QTest::newRow("choco") << PetKind::choco << "#2E2420"
                               << "#D99A8A" << 5;
        QTest::newRow("butter") << PetKind::butter << "#3A3230"
                                << "#EFB7A8" << 5;
        QTest::newRow("hobbang") << PetKind::hobbang << "#3A3230"
                                 << "#EFB7A8" << 6;
        QTest::newRow("sherbet") << PetKind::sherbet << "#3A3230"
                                 << "#EFB7A8" << 5;
        QTest::newRow("peanut") << PetKind::peanut << "#3A3230"
                                << "#E3978A" << 5;
        QTest::newRow("honeycomb") << PetKind::honeycomb << "#3A3230"
                                   << "#E5887A" << 8;
    }
    void petSprites()
    {
        QFETCH(PetKind, kind);
        QFETCH(QString, eyes);
        QFETCH(QString, cheeks);
        QFETCH(int, paletteSize);
        const PixelSprite sprite = petSprite(kind);
        QVERIFY(isSquare16(sprite));
        QCOMPARE(spriteTable(kind).palette.size(), paletteSize);
        // The default face: both eyes and both cheeks in the kind's own colours.
        QCOMPARE(sprite.cell(5, 8), eyes);
        QCOMPARE(sprite.cell(10, 8), eyes);
        QCOMPARE(sprite.cell(4, 9), cheeks);
        QCOMPARE(sprite.cell(11, 9), cheeks);
        for (int y = 0; y <= 3; ++y)
            QVERIFY(rowIsEmpty(sprite, y));
        QVERIFY(!rowIsEmpty(sprite, 13));
        // Only the honeycomb drips below its body.
        QList<Pixel> below;
        // Row 13 is the last body row, so anything with y above 13 is collected as hanging below
        // the body.
        for (const Pixel& p : sprite.allPixels()) {
            if (p.y > 13)
                below.append(p);
        }
        if (kind == PetKind::honeycomb) {
            // QCOMPARE on lists also checks order, so the drops are listed in the order allPixels
            // yields them, row by row.
            const QList<Pixel> drops {{4, 14, QStringLiteral("#D3A04A")}, {10, 14, QStringLiteral("#EFC98A")},
                {10, 15, QStringLiteral("#D3A04A")}};
            QCOMPARE(below, drops);
        } else {
            QVERIFY(below.isEmpty());
        }
        QVERIFY(usesOnlyItsPalette(sprite, spriteTable(kind)));
    }

    void statusIconSprites_data()
    {
        QTest::addColumn<StatusIcon>("icon");
        for (StatusIcon icon : allCases<StatusIcon>())
            QTest::newRow(qPrintable(rawValue(icon))) << icon;
    }
    void statusIconSprites()
    {
        QFETCH(StatusIcon, icon);
        const PixelSprite sprite = statusIconSprite(icon);
        QVERIFY(isSquare16(sprite));
        // Icons keep a three-row margin at top and bottom and must draw in at least rows 3 and 11,
        // which fixes how tall the drawing spans.
        for (int y : {0, 1, 2, 13, 14, 15})
            QVERIFY(rowIsEmpty(sprite, y));
        QVERIFY(!rowIsEmpty(sprite, 3));
        QVERIFY(!rowIsEmpty(sprite, 11));
        QVERIFY(usesOnlyItsPalette(sprite, spriteTable(icon)));
    }
};

KERPLIN_TEST(SpriteTablesTest)
#include "SpriteTablesTest.moc"
