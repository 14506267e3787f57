#include "pixel/PixelSprite.h"

#include "PixelTestTools.h"
#include "TestMain.h"
#include "pixel/SpriteTables.h"

using namespace kerplin;
using test::colorAt;

namespace {

// A 16 x 16 sprite of one colour with the given cells left transparent.
PixelSprite filledSprite(const QList<std::pair<int, int>>& holes)
{
    QStringList rows(16, QString(16, u'#'));
    for (const auto& [x, y] : holes)
        rows[y][x] = u'.';
    return PixelSprite({{QStringLiteral("#"), QStringLiteral("#112233")}}, rows);
}

struct FaceCells
{
    QList<std::pair<int, int>> eyes;
    QList<std::pair<int, int>> cheeks;
};

FaceCells expectedFace(PetExpression expression)
{
    switch (expression) {
    case PetExpression::normal:
        return {{{5, 8}, {10, 8}}, {{4, 9}, {11, 9}}};
    case PetExpression::squeeze:
        return {{{4, 8}, {5, 8}, {10, 8}, {11, 8}}, {{4, 9}, {11, 9}}};
    case PetExpression::surprised:
        return {{{5, 7}, {5, 8}, {10, 7}, {10, 8}}, {{4, 9}, {11, 9}}};
    case PetExpression::happy:
        return {{{4, 7}, {5, 8}, {4, 9}, {11, 7}, {10, 8}, {11, 9}}, {{2, 9}, {3, 9}, {12, 9}, {13, 9}}};
    case PetExpression::sleepy:
        return {{{4, 8}, {5, 8}, {10, 8}, {11, 8}}, {}};
    }
    return {};
}

} // namespace

class PixelSpriteTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsPaletteAndRows()
    {
        const QMap<QString, QString> palette {{QStringLiteral("."), QStringLiteral("#FF0000")},
            {QStringLiteral("a"), QStringLiteral("#00FF00")},
            {QStringLiteral("😀"), QStringLiteral("#0000FF")}};
        const PixelSprite sprite(palette,
            {QStringLiteral("a.ab"), QStringLiteral("aaaaaaaaaaaaaaaaaaaa"), QString(),
                QStringLiteral("😀a")});
        QCOMPARE(sprite.grid().size(), 4);
        // "." is transparent even with a palette entry; unknown characters are transparent.
        const QList<PixelSprite::Cell> first {
            QStringLiteral("#00FF00"), std::nullopt, QStringLiteral("#00FF00"), std::nullopt};
        QCOMPARE(sprite.grid()[0], first);
        QCOMPARE(sprite.grid()[1].size(), 20);
        QVERIFY(sprite.grid()[2].isEmpty());
        // A character outside the basic plane is one cell.
        QCOMPARE(sprite.grid()[3].size(), 2);
        QCOMPARE(sprite.cell(0, 3), QStringLiteral("#0000FF"));
        QCOMPARE(sprite.allPixels().first(), (Pixel {0, 0, QStringLiteral("#00FF00")}));
        QCOMPARE(sprite.allPixels().size(), 2 + 20 + 0 + 2);

        QVERIFY(PixelSprite({}, {}).grid().isEmpty());
        QVERIFY(PixelSprite(palette, {}).allPixels().isEmpty());
    }

    void normalFaceGivesBackEveryCell_data()
    {
        QTest::addColumn<PetKind>("kind");
        for (PetKind kind : allCases<PetKind>())
            QTest::newRow(qPrintable(rawValue(kind))) << kind;
    }
    void normalFaceGivesBackEveryCell()
    {
        QFETCH(PetKind, kind);
        const PixelSprite sprite = petSprite(kind);
        QCOMPARE(sprite.pixels(PetExpression::normal), sprite.allPixels());
    }

    // Every kind with every face: the face's eyes and cheeks in the kind's colours, every other
    // cell as drawn.
    void facesPaintTheirCells_data()
    {
        QTest::addColumn<PetKind>("kind");
        QTest::addColumn<PetExpression>("expression");
        for (PetKind kind : allCases<PetKind>()) {
            for (PetExpression expression : allCases<PetExpression>()) {
                QTest::addRow("%s %d", qPrintable(rawValue(kind)), static_cast<int>(expression))
                    << kind << expression;
            }
        }
    }
    void facesPaintTheirCells()
    {
        QFETCH(PetKind, kind);
        QFETCH(PetExpression, expression);
        const PixelSprite sprite = petSprite(kind);
        const QList<Pixel> cells = sprite.pixels(expression);
        const auto expected = [&] {
            auto picture = test::picture(sprite.allPixels());
            const FaceCells face = expectedFace(expression);
            // Default face cells hold their inward neighbours' colours unless painted again.
            for (const auto& [x, y] : QList<std::pair<int, int>> {{5, 8}, {10, 8}, {4, 9}, {11, 9}})
                picture[{x, y}] = *sprite.cell(x < 8 ? x + 1 : x - 1, y);
            for (const auto& position : face.cheeks)
                picture[position] = *sprite.cell(4, 9);
            for (const auto& position : face.eyes)
                picture[position] = *sprite.cell(5, 8);
            return picture;
        }();
        QCOMPARE(test::picture(cells), expected);
        QCOMPARE(test::sharedPositions(cells), 0);
    }

    void sleepyChoco()
    {
        const QList<Pixel> cells = petSprite(PetKind::choco).pixels(PetExpression::sleepy);
        for (const int x : {4, 5, 10, 11})
            QCOMPARE(colorAt(cells, x, 8), QStringLiteral("#2E2420"));
        QCOMPARE(colorAt(cells, 4, 9), QStringLiteral("#A97B62"));
        QCOMPARE(colorAt(cells, 11, 9), QStringLiteral("#A97B62"));
    }

    void happyHoneycomb()
    {
        const QList<Pixel> cells = petSprite(PetKind::honeycomb).pixels(PetExpression::happy);
        for (const int x : {2, 3, 12, 13})
            QCOMPARE(colorAt(cells, x, 9), QStringLiteral("#E5887A"));
        for (const auto& [x, y] :
            QList<std::pair<int, int>> {{4, 7}, {5, 8}, {4, 9}, {11, 7}, {10, 8}, {11, 9}})
            QCOMPARE(colorAt(cells, x, y), QStringLiteral("#3A3230"));
    }

    void fallbackFaceColours()
    {
        // Eye and cheek cells transparent: the face brings its own colours.
        const QList<Pixel> cells = filledSprite({{5, 8}, {4, 9}}).pixels(PetExpression::normal);
        QCOMPARE(colorAt(cells, 5, 8), QStringLiteral("#3A3230"));
        QCOMPARE(colorAt(cells, 10, 8), QStringLiteral("#3A3230"));
        QCOMPARE(colorAt(cells, 4, 9), QStringLiteral("#EFB7A8"));
        QCOMPARE(colorAt(cells, 11, 9), QStringLiteral("#EFB7A8"));

        // A cleared cheek whose inward neighbour is transparent takes the eye colour.
        const QList<Pixel> sleepy = filledSprite({{5, 9}}).pixels(PetExpression::sleepy);
        QCOMPARE(colorAt(sleepy, 4, 9), QStringLiteral("#112233"));
        const PixelSprite twoTone({{QStringLiteral("#"), QStringLiteral("#112233")},
                                      {QStringLiteral("e"), QStringLiteral("#445566")}},
            {QString(16, u'#'), QString(16, u'#'), QString(16, u'#'), QString(16, u'#'), QString(16, u'#'),
                QString(16, u'#'), QString(16, u'#'), QString(16, u'#'), QStringLiteral("#####e##########"),
                QStringLiteral("#####.##########")});
        QCOMPARE(colorAt(twoTone.pixels(PetExpression::sleepy), 4, 9), QStringLiteral("#445566"));
    }

    void faceOnATinySpriteStaysInside()
    {
        const PixelSprite tiny({{QStringLiteral("#"), QStringLiteral("#112233")}}, {QStringLiteral("###")});
        for (PetExpression expression : allCases<PetExpression>())
            QCOMPARE(tiny.pixels(expression, 2, 0), tiny.allPixels());
    }
};

KERPLIN_TEST(PixelSpriteTest)
#include "PixelSpriteTest.moc"
