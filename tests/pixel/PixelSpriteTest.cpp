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

using Cell = std::pair<int, int>;
using Cells = QSet<Cell>;

// What a face did to a sprite: the cells it coloured as eyes and as cheeks, told apart from the
// sprite with its own face wiped (each default face cell in its inward neighbour's colour).
struct Face
{
    Cells eyes;
    Cells cheeks;
    // Changed cells in neither colour.
    Cells other;
};

Face faceOf(const PixelSprite& sprite, PetExpression expression)
{
    QMap<Cell, QString> wiped = test::picture(sprite.allPixels());
    for (const Cell& cell : {Cell {5, 8}, Cell {10, 8}, Cell {4, 9}, Cell {11, 9}})
        wiped[cell] = *sprite.cell(cell.first < 8 ? cell.first + 1 : cell.first - 1, cell.second);
    Face face;
    for (const auto& [cell, hex] : test::picture(sprite.pixels(expression)).asKeyValueRange()) {
        if (wiped.value(cell) == hex)
            continue;
        if (hex == sprite.cell(5, 8))
            face.eyes.insert(cell);
        else if (hex == sprite.cell(4, 9))
            face.cheeks.insert(cell);
        else
            face.other.insert(cell);
    }
    return face;
}

Cells mirrored(const Cells& cells)
{
    Cells out;
    for (const auto& [x, y] : cells)
        out.insert({15 - x, y});
    return out;
}

// The cells left of the face's middle, sorted.
QList<Cell> leftHalf(const Cells& cells)
{
    QList<Cell> left;
    for (const Cell& cell : cells) {
        if (cell.first < 8)
            left.append(cell);
    }
    std::sort(left.begin(), left.end());
    return left;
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

    // Every kind with every face: a face colours only eyes and cheeks, in the sprite's own eye and
    // cheek colours, inside the band of rows 7 to 9 clear of the outline, the same on both sides.
    void facesAreMirroredWithinTheFace_data()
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
    void facesAreMirroredWithinTheFace()
    {
        QFETCH(PetKind, kind);
        QFETCH(PetExpression, expression);
        const PixelSprite sprite = petSprite(kind);
        const Face face = faceOf(sprite, expression);
        QVERIFY(face.other.isEmpty());
        QVERIFY(!face.eyes.isEmpty());
        for (const auto& [x, y] : face.eyes + face.cheeks) {
            QVERIFY2(
                y >= 7 && y <= 9 && x >= 2 && x <= 13, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
        QCOMPARE(mirrored(face.eyes), face.eyes);
        QCOMPARE(mirrored(face.cheeks), face.cheeks);
        QCOMPARE(test::sharedPositions(sprite.pixels(expression)), 0);
    }

    // What each face looks like, on every kind: squeezed and sleepy eyes are the same closed
    // lines two cells wide, and only sleepy has no cheeks; surprised eyes are open, two cells
    // tall; happy eyes are chevrons pointing to the middle, with the cheeks moved outward; each
    // face differs from the others.
    void eachFaceHasItsShape_data()
    {
        QTest::addColumn<PetKind>("kind");
        for (PetKind kind : allCases<PetKind>())
            QTest::newRow(qPrintable(rawValue(kind))) << kind;
    }
    void eachFaceHasItsShape()
    {
        QFETCH(PetKind, kind);
        const PixelSprite sprite = petSprite(kind);
        const Face normal = faceOf(sprite, PetExpression::normal);
        const Face squeeze = faceOf(sprite, PetExpression::squeeze);
        const Face surprised = faceOf(sprite, PetExpression::surprised);
        const Face happy = faceOf(sprite, PetExpression::happy);
        const Face sleepy = faceOf(sprite, PetExpression::sleepy);

        QCOMPARE(leftHalf(normal.eyes).size(), 1);
        QCOMPARE(leftHalf(normal.cheeks).size(), 1);

        const QList<Cell> closed = leftHalf(squeeze.eyes);
        QCOMPARE(closed.size(), 2);
        QCOMPARE(closed[1], Cell(closed[0].first + 1, closed[0].second));
        QCOMPARE(sleepy.eyes, squeeze.eyes);
        QCOMPARE(squeeze.cheeks, normal.cheeks);
        QVERIFY(sleepy.cheeks.isEmpty());

        const QList<Cell> open = leftHalf(surprised.eyes);
        QCOMPARE(open.size(), 2);
        QCOMPARE(open[1], Cell(open[0].first, open[0].second + 1));
        QCOMPARE(surprised.cheeks, normal.cheeks);

        // The chevron's ends share a column; its point is one row between them and one column
        // nearer the middle.
        const QList<Cell> chevron = leftHalf(happy.eyes);
        QCOMPARE(chevron.size(), 3);
        const int endColumn = chevron[0].first;
        const QList<Cell> ends {chevron[0], chevron[1]};
        QCOMPARE(ends, QList<Cell>({{endColumn, chevron[0].second}, {endColumn, chevron[0].second + 2}}));
        QCOMPARE(chevron[2], Cell(endColumn + 1, chevron[0].second + 1));
        const QList<Cell> cheeks = leftHalf(happy.cheeks);
        QCOMPARE(cheeks.size(), 2);
        for (const Cell& cheek : cheeks)
            QVERIFY(cheek.first < endColumn && cheek.first < leftHalf(normal.cheeks)[0].first);

        const QList<QList<Pixel>> pictures {sprite.pixels(PetExpression::normal),
            sprite.pixels(PetExpression::squeeze), sprite.pixels(PetExpression::surprised),
            sprite.pixels(PetExpression::happy), sprite.pixels(PetExpression::sleepy)};
        for (qsizetype a = 0; a < pictures.size(); ++a) {
            for (qsizetype b = a + 1; b < pictures.size(); ++b)
                QVERIFY2(test::picture(pictures[a]) != test::picture(pictures[b]),
                    qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
        }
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
