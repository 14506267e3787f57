/*
 * Checks the conversion for a primary screen 1080 tall between coordinates with a bottom-left
 * origin and Qt's top-left ones. Window frames are tested both ways, and points are tested as
 * well.
 */
#include "base/ScreenCoordinates.h"

#include "TestMain.h"

using namespace kerplin;

class ScreenCoordinatesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowFrames_data()
    {
        QTest::addColumn<QRectF>("bottomLeft");
        QTest::addColumn<QRectF>("qt");
        // Primary screen 1920 x 1080.
        QTest::newRow("bottom left corner") << QRectF(0, 0, 128, 128) << QRectF(0, 952, 128, 128);
        // Qt y = height − bottom-left y − frame height: 1080 − 952 − 128 = 0.
        QTest::newRow("top right corner") << QRectF(1792, 952, 128, 128) << QRectF(1792, 0, 128, 128);
        // A frame above the primary gets a negative Qt y: 1080 − 1100 − 50 = −70.
        QTest::newRow("screen above the primary") << QRectF(10, 1100, 100, 50) << QRectF(10, -70, 100, 50);
    }
    void windowFrames()
    {
        QFETCH(QRectF, bottomLeft);
        QFETCH(QRectF, qt);
        const ScreenCoordinates c(1080);
        QCOMPARE(c.toQt(bottomLeft), qt);
        QCOMPARE(c.fromQt(qt), bottomLeft);
    }

    void pointsFlipAboutTheHeight()
    {
        const ScreenCoordinates c(1080);
        // A point has no height, so y maps to 1080 − y: 0 becomes 1080.
        QCOMPARE(c.pointToQt(QPointF(5, 0)), QPointF(5, 1080));
        QCOMPARE(c.pointFromQt(c.pointToQt(QPointF(7, 300))), QPointF(7, 300));
    }
};

KERPLIN_TEST(ScreenCoordinatesTest)
#include "ScreenCoordinatesTest.moc"
