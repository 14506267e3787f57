/*
 * Checks that pixel-art cells render as hard-edged squares: each cell of a 16 by 16 grid becomes a
 * block of scale by scale device pixels in exactly its colour, and everything else stays
 * transparent. grabCells renders a widget onto a transparent image. verifyHardCells compares every
 * device pixel against the colour map that test::picture builds from the cells. corners() supplies
 * a decoration that marks only the two opposite corner cells, which shows whether the grid reaches
 * both edges. The tests cover PetSpriteView as its look and scale change, PixelLayer's overlap
 * order and replacement of cells, and PixelLayer::render at a device pixel ratio.
 */
#include "pixel/PixelLayer.h"

#include "../pixel/PixelTestTools.h"
#include "TestMain.h"
#include "model/HexColor.h"
#include "pet/PetSpriteView.h"

#include <QImage>
#include <QPainter>

using namespace kerplin;

namespace {

// The widget as drawn, on a transparent image, without any window background.
QImage grabCells(QWidget& widget)
{
    // ARGB32 filled with transparent means every pixel the widget leaves undrawn has alpha 0. This
    // matches the 0 that verifyHardCells expects where no cell lies.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Without the DrawWindowBackground flag only the widget's own painting reaches the image, so
    // no background colour hides the empty cells.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Every device pixel shows exactly the colour of the cell it belongs to, or nothing.
void verifyHardCells(const QImage& image, const QList<Pixel>& cells, int scale)
{
    // The image holds 16 cells of `scale` device pixels on each side, so scale 3 gives 48 by 48.
    QCOMPARE(image.size(), QSize(16 * scale, 16 * scale));
    const auto picture = test::picture(cells);
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            // Integer division maps a device pixel to its cell: at scale 3, pixels 45, 46 and 47
            // all fall in cell 15.
            const auto found = picture.constFind({px / scale, py / scale});
            // Where no cell is found the expected value is 0, fully transparent; otherwise it is
            // the cell's colour as RGBA.
            const QRgb expected = found == picture.constEnd() ? 0u : colorFromHex(*found).rgba();
            if (image.pixel(px, py) != expected) {
                // The test stops at the first wrong pixel, giving its place and both values as
                // 8-digit hex.
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                     .arg(px)
                                     .arg(py)
                                     .arg(image.pixel(px, py), 8, 16)
                                     .arg(expected, 8, 16)));
            }
        }
    }
}

// Only the palette key 'o' has a colour, and it is set just at row 0, column 0 and row 15, column
// 15.
Decoration corners()
{
    Decoration d;
    d.id = QStringLiteral("corners");
    d.palette = {{QStringLiteral("o"), QStringLiteral("#123456")}};
    QStringList rows(16, QString(16, u'.'));
    rows[0][0] = u'o';
    rows[15][15] = u'o';
    d.rows = rows;
    return d;
}

} // namespace

class PixelLayerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void petAtScaleThreeHasHardCells()
    {
        const PetSpriteLook look {PetKind::honeycomb, PetExpression::happy, 0, 2, corners(), false};
        PetSpriteView view(look, 3);
        // 16 cells at scale 3 give 48 points per side.
        QCOMPARE(view.size(), QSize(48, 48));
        const QImage image = grabCells(view);
        verifyHardCells(image, look.pixels(), 3);
        // Cell (15, 15) is the square of pixels 45 to 47 in both directions.
        for (const int p : {45, 47})
            QCOMPARE(image.pixel(p, p), qRgb(0x12, 0x34, 0x56));
        // Pixel 44 lies in cell 14, so the corner cell's block must begin exactly at 45.
        QCOMPARE(qAlpha(image.pixel(44, 44)), 0);
    }

    void viewFollowsItsLook()
    {
        // At scale 4 the view is 64 by 64.
        PetSpriteView view({PetKind::sherbet, PetExpression::normal, 0, 0, std::nullopt, false}, 4);
        view.setMelt(4);
        view.setExpression(PetExpression::surprised);
        view.setDecoration(corners());
        QCOMPARE(view.look().melt, 4);
        verifyHardCells(grabCells(view), view.look().pixels(), 4);
        // After setScale(5) the view grows to 16 × 5 = 80 points, and the cells are checked again
        // at the new scale.
        view.setScale(5);
        QCOMPARE(view.size(), QSize(80, 80));
        verifyHardCells(grabCells(view), view.look().pixels(), 5);
    }

    void laterCellsCoverEarlierOnes()
    {
        // Both cells sit at (2, 3), so at scale 2 they cover x 4 to 5 and y 6 to 7. The later
        // green one must be the one that shows.
        PixelLayer layer({{2, 3, QStringLiteral("#FF0000")}, {2, 3, QStringLiteral("#00FF00")}}, 2);
        const QImage image = grabCells(layer);
        QCOMPARE(image.pixel(4, 6), qRgb(0, 0xFF, 0));
        QCOMPARE(image.pixel(5, 7), qRgb(0, 0xFF, 0));
        // x 6 starts cell 3, where nothing is drawn.
        QCOMPARE(qAlpha(image.pixel(6, 6)), 0);
        // setPixels replaces the whole list: cell (2, 3) must vanish, and the new cell (0, 0)
        // covers pixels 0 to 1.
        layer.setPixels({{0, 0, QStringLiteral("#0000FF")}});
        QCOMPARE(grabCells(layer).pixel(1, 1), qRgb(0, 0, 0xFF));
        QCOMPARE(qAlpha(grabCells(layer).pixel(4, 6)), 0);
    }

    void rendersAtTheScreensPixelRatio()
    {
        const QList<Pixel> cells {{15, 15, QStringLiteral("#123456")}};
        // Scale 3 at ratio 2.0 gives 16 × 3 × 2 = 96 device pixels per side, with 6 per cell. Cell
        // 15 therefore covers pixels 90 to 95.
        const QImage image = PixelLayer::render(cells, 3, 2.0);
        QCOMPARE(image.size(), QSize(96, 96));
        QCOMPARE(image.pixel(90, 90), qRgb(0x12, 0x34, 0x56));
        QCOMPARE(image.pixel(95, 95), qRgb(0x12, 0x34, 0x56));
        // Pixel 89 belongs to cell 14, which is empty.
        QCOMPARE(qAlpha(image.pixel(89, 89)), 0);
    }
};

KERPLIN_TEST(PixelLayerTest)
#include "PixelLayerTest.moc"
