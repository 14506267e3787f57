/*
 * Checks how PixelLayer draws coloured cells. Each cell becomes a square of the given size, and
 * later cells paint over earlier ones. setPixels replaces the whole set, and render scales by the
 * screen's pixel ratio.
 */
#include "pixel/PixelLayer.h"

#include "PixelTestTools.h"
#include "TestMain.h"

#include <QImage>

using namespace kerplin;

class PixelLayerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void laterCellsCoverEarlierOnes()
    {
        // With cell size 2, both cells at (2, 3) cover image pixels 4–5 by 6–7, and the green one
        // comes second.
        PixelLayer layer({{2, 3, QStringLiteral("#FF0000")}, {2, 3, QStringLiteral("#00FF00")}}, 2);
        const QImage image = test::grabCells(layer);
        QCOMPARE(image.pixel(4, 6), qRgb(0, 0xFF, 0));
        QCOMPARE(image.pixel(5, 7), qRgb(0, 0xFF, 0));
        // Pixel (6, 6) is just right of the cell, so nothing was drawn there.
        QCOMPARE(qAlpha(image.pixel(6, 6)), 0);
        layer.setPixels({{0, 0, QStringLiteral("#0000FF")}});
        QCOMPARE(test::grabCells(layer).pixel(1, 1), qRgb(0, 0, 0xFF));
        // The earlier cell is gone after setPixels rather than left underneath.
        QCOMPARE(qAlpha(test::grabCells(layer).pixel(4, 6)), 0);
    }

    void rendersAtTheScreensPixelRatio()
    {
        const QList<Pixel> cells {{15, 15, QStringLiteral("#123456")}};
        // Cell size 3 at ratio 2.0 gives 6 pixels per cell, so 96 is 16 × 6 and cell (15, 15)
        // covers pixels 90 to 95.
        const QImage image = PixelLayer::render(cells, 3, 2.0);
        QCOMPARE(image.size(), QSize(96, 96));
        QCOMPARE(image.pixel(90, 90), qRgb(0x12, 0x34, 0x56));
        QCOMPARE(image.pixel(95, 95), qRgb(0x12, 0x34, 0x56));
        QCOMPARE(qAlpha(image.pixel(89, 89)), 0);
    }
};

KERPLIN_TEST(PixelLayerTest)
#include "PixelLayerTest.moc"
