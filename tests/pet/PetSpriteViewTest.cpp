/*
 * Checks that PetSpriteView paints its look as hard-edged squares. Each of the 16 by 16 cells
 * becomes a scale by scale block of exactly its colour, and every other pixel is fully
 * transparent. It also checks that the view's setters update both its look and its size.
 * verifyHardCells compares every device pixel of a grabbed image with the cell map built by
 * test::picture.
 */
#include "pet/PetSpriteView.h"

#include "PixelTestTools.h"
#include "TestMain.h"
#include "model/HexColor.h"

#include <QImage>

using namespace kerplin;

namespace {

// Every device pixel shows exactly the colour of the cell it belongs to, or nothing.
void verifyHardCells(const QImage& image, const QList<Pixel>& cells, int scale)
{
    QCOMPARE(image.size(), QSize(16 * scale, 16 * scale));
    const auto picture = test::picture(cells);
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            // Integer division maps device pixels to cells: at scale 3, pixels 45 to 47 all belong
            // to cell 15.
            const auto found = picture.constFind({px / scale, py / scale});
            // An empty cell must be 0, transparent black; a filled one must match colorFromHex
            // with full alpha.
            const QRgb expected = found == picture.constEnd() ? 0u : colorFromHex(*found).rgba();
            if (image.pixel(px, py) != expected) {
                // The first wrong pixel ends the test, with both values printed as 8 hexadecimal
                // digits.
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                     .arg(px)
                                     .arg(py)
                                     .arg(image.pixel(px, py), 8, 16)
                                     .arg(expected, 8, 16)));
            }
        }
    }
}

Decoration corners()
{
    Decoration d;
    d.id = QStringLiteral("corners");
    d.palette = {{QStringLiteral("o"), QStringLiteral("#123456")}};
    // The palette does not list ".", so only the two "o" cells in opposite corners are drawn; they
    // check both ends of the grid.
    QStringList rows(16, QString(16, u'.'));
    rows[0][0] = u'o';
    rows[15][15] = u'o';
    d.rows = rows;
    return d;
}

} // namespace

class PetSpriteViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void petAtScaleThreeHasHardCells()
    {
        const PetSpriteLook look {PetKind::honeycomb, PetExpression::happy, 0, 2, corners(), false};
        PetSpriteView view(look, 3);
        // 16 cells at scale 3 make a 48 by 48 view.
        QCOMPARE(view.size(), QSize(48, 48));
        const QImage image = test::grabCells(view);
        verifyHardCells(image, look.pixels(), 3);
        // Cell (15, 15) is the square of pixels 45 to 47 in both directions.
        for (const int p : {45, 47})
            QCOMPARE(image.pixel(p, p), qRgb(0x12, 0x34, 0x56));
        // Pixel 44 belongs to cell 14, which is empty in this look.
        QCOMPARE(qAlpha(image.pixel(44, 44)), 0);
    }

    void viewFollowsItsLook()
    {
        PetSpriteView view({PetKind::sherbet, PetExpression::normal, 0, 0, std::nullopt, false}, 4);
        view.setMelt(4);
        view.setExpression(PetExpression::surprised);
        view.setDecoration(corners());
        // Each setter updates the look the view paints from.
        QCOMPARE(view.look().melt, 4);
        verifyHardCells(test::grabCells(view), view.look().pixels(), 4);
        view.setScale(5);
        // Changing the scale resizes the view: 16 cells at scale 5 make 80 by 80.
        QCOMPARE(view.size(), QSize(80, 80));
        verifyHardCells(test::grabCells(view), view.look().pixels(), 5);
    }
};

KERPLIN_TEST(PetSpriteViewTest)
#include "PetSpriteViewTest.moc"
