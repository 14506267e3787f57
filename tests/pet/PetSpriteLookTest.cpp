/*
 * Checks how a PetSpriteLook combines a pet sprite with a decoration. Decoration rows are read
 * through the decoration's own palette and shifted down by melt. The decoration is drawn after the
 * pet, and its stillRows are added after the other rows, only for a still pet that has them. The
 * scarf fixture has cells on rows 5, 9 and 10, plus a single still row.
 */
#include "pet/PetSpriteLook.h"

#include "PixelTestTools.h"
#include "TestMain.h"
#include "pixel/SpriteTables.h"

using namespace kerplin;

namespace {

Decoration scarf()
{
    Decoration d;
    d.id = QStringLiteral("scarf");
    d.palette = {
        {QStringLiteral("."), QStringLiteral("#0000AA")}, {QStringLiteral("r"), QStringLiteral("#AA0000")}};
    // Rows are indexed from the top, so "x.r" is row 5 and the two "r" rows are 9 and 10.
    d.rows = {QString(), QString(), QString(), QString(), QString(), QStringLiteral("x.r"), QString(),
        QString(), QString(), QStringLiteral("r"), QStringLiteral("r")};
    d.stillRows = QStringList {QStringLiteral("rr")};
    return d;
}

} // namespace

class PetSpriteLookTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decorationCells_data()
    {
        QTest::addColumn<bool>("still");
        QTest::addColumn<int>("melt");
        QTest::addColumn<QList<Pixel>>("cells");
        const QString blue = QStringLiteral("#0000AA");
        const QString red = QStringLiteral("#AA0000");
        // "." is a cell because the palette lists it; "x" is not.
        QTest::newRow("moving") << false << 0
                                << QList<Pixel> {{1, 5, blue}, {2, 5, red}, {0, 9, red}, {0, 10, red}};
        QTest::newRow("still rows last")
            << true << 0
            << QList<Pixel> {{1, 5, blue}, {2, 5, red}, {0, 9, red}, {0, 10, red}, {0, 0, red}, {1, 0, red}};
        // Melt 1 moves row 5 to 6 and leaves rows 9 and 10 where they are.
        QTest::newRow("melt 1") << false << 1
                                << QList<Pixel> {{1, 6, blue}, {2, 6, red}, {0, 9, red}, {0, 10, red}};
        // Melt 3 moves row 5 to 7, row 9 to 10 and the still row from 0 to 2, while row 10 stays.
        // Two cells therefore share (0, 10), and both are kept.
        QTest::newRow("melt 3") << true << 3
                                << QList<Pixel> {{1, 7, blue}, {2, 7, red}, {0, 10, red}, {0, 10, red},
                                       {0, 2, red}, {1, 2, red}};
        // A negative melt gives the same cells as melt 0.
        QTest::newRow("negative melt")
            << false << -2 << QList<Pixel> {{1, 5, blue}, {2, 5, red}, {0, 9, red}, {0, 10, red}};
    }
    void decorationCells()
    {
        QFETCH(bool, still);
        QFETCH(int, melt);
        QFETCH(QList<Pixel>, cells);
        PetSpriteLook look {PetKind::butter, PetExpression::normal, 0, melt, scarf(), still};
        QCOMPARE(look.decorationPixels(), cells);
        // The decoration covers the pet.
        QCOMPARE(look.pixels(), petSprite(PetKind::butter).pixels(PetExpression::normal, 0, melt) + cells);
    }

    void stillRowsNeedStillPetAndRows()
    {
        Decoration plain = scarf();
        plain.stillRows.reset();
        const PetSpriteLook withoutStillRows {PetKind::butter, PetExpression::normal, 0, 0, plain, true};
        // Without stillRows, a still pet shows only the four ordinary decoration cells.
        QCOMPARE(withoutStillRows.decorationPixels().size(), 4);
        const PetSpriteLook bare {PetKind::butter, PetExpression::normal, 0, 0, std::nullopt, true};
        QVERIFY(bare.decorationPixels().isEmpty());
        // With no decoration, the look's pixels equal the butter sprite's allPixels.
        QCOMPARE(bare.pixels(), petSprite(PetKind::butter).allPixels());
    }
};

KERPLIN_TEST(PetSpriteLookTest)
#include "PetSpriteLookTest.moc"
