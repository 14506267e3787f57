#include "ui/MenuBarIcon.h"

#include "FacePixels.h"
#include "TestMain.h"
#include "ui/MenuBarIconFrameCache.h"

using namespace kerplin;
using test::facePixel;

class MenuBarIconTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bodyIsOpaqueAndEyesAreCutOut_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("eyeAlphaAtMost");
        // At 1× an eye of 2.4 points covers no whole pixel; at 2× its middle pixels are clear.
        QTest::newRow("1x") << 1.0 << 40;
        QTest::newRow("2x") << 2.0 << 0;
    }
    void bodyIsOpaqueAndEyesAreCutOut()
    {
        QFETCH(qreal, ratio);
        QFETCH(int, eyeAlphaAtMost);
        const QColor ink(Qt::white);
        const QImage face = MenuBarIcon::render(0, false, ink, ratio);
        QCOMPARE(face.size(), QSize(22, 22) * ratio);
        QCOMPARE(face.devicePixelRatio(), ratio);

        const QColor body = facePixel(face, 11, 3);
        QCOMPARE(body.alpha(), 255);
        QCOMPARE(body.rgb(), ink.rgb());
        QCOMPARE(facePixel(face, 16, 10).alpha(), 255);
        // Left of the body (which starts at 2) and above it (it ends at 13).
        QCOMPARE(facePixel(face, 1.2, 7).alpha(), 0);
        QCOMPARE(facePixel(face, 11, 13.6).alpha(), 0);
        QCOMPARE(face.pixelColor(0, 0).alpha(), 0);
        for (double eyeX : {8.21, 13.79}) {
            const int alpha = facePixel(face, eyeX, 7.0).alpha();
            QVERIFY2(alpha <= eyeAlphaAtMost, qPrintable(QString::number(alpha)));
        }
    }

    void closedEyesAreFlatBars()
    {
        const QColor ink(Qt::black);
        const QImage open = MenuBarIcon::render(0, false, ink, 2);
        const QImage closed = MenuBarIcon::render(0, true, ink, 2);
        for (double eyeX : {8.21, 13.79}) {
            // The middle of the eye is clear either way.
            QCOMPARE(facePixel(open, eyeX, 7.05).alpha(), 0);
            QCOMPARE(facePixel(closed, eyeX, 7.05).alpha(), 0);
            // The lower part of an open eye is body when the eye is closed.
            QCOMPARE(facePixel(open, eyeX, 6.1).alpha(), 0);
            QCOMPARE(facePixel(closed, eyeX, 6.1).alpha(), 255);
            QCOMPARE(facePixel(closed, eyeX, 6.1).rgb(), ink.rgb());
        }
    }

    void breathingChangesTheBodysOutline()
    {
        // Breathed in, the body reaches 15.6 and is narrower than at rest (3.6 to 18.4).
        const QImage in = MenuBarIcon::render(1, false, Qt::white, 2);
        QCOMPARE(facePixel(in, 11, 15.2).alpha(), 255);
        QCOMPARE(facePixel(in, 11, 16.2).alpha(), 0);
        QCOMPARE(facePixel(in, 3.0, 8).alpha(), 0);
        // Breathed out: 21 wide from 0.5, 9.4 high.
        const QImage out = MenuBarIcon::render(-1, false, Qt::white, 2);
        QCOMPARE(facePixel(out, 1.0, 6).alpha(), 255);
        QCOMPARE(facePixel(out, 11, 10.6).alpha(), 0);
    }

    void theIconIsCrispAtBothScales()
    {
        // The tray gets each scale's own drawing, not one resampled from the other.
        const MenuBarIconFrames white(Qt::white);
        const auto& still = white.still();
        const auto asDrawn
            = [](const QImage& i) { return i.convertToFormat(QImage::Format_ARGB32_Premultiplied); };
        QCOMPARE(asDrawn(still.icon.pixmap(QSize(22, 22), 1.0).toImage()), still.image1x);
        QCOMPARE(asDrawn(still.icon.pixmap(QSize(22, 22), 2.0).toImage()), still.image2x);
        QCOMPARE(still.image2x, MenuBarIcon::render(0, false, Qt::white, 2));
    }

    void framesAreDrawnOncePerPhase()
    {
        MenuBarIconFrameCache cache;
        const auto black = cache.forInk(Qt::black);
        const MenuBarIconFrames& frames = *black;
        QCOMPARE(cache.forInk(Qt::black), black);
        QVERIFY(cache.forInk(Qt::white) != black);
        QCOMPARE(frames.frame(5, true).image2x,
            MenuBarIcon::render(MenuBarIconGeometry::breathStretch(5), true, Qt::black, 2));
        QCOMPARE(&frames.frame(25, false), &frames.frame(1, false));
        // Phases 1 and 11 have the same stretch; neighbours and blinks differ.
        QCOMPARE(frames.frame(11, false).pixelID, frames.frame(1, false).pixelID);
        QVERIFY(frames.frame(2, false).pixelID != frames.frame(1, false).pixelID);
        QVERIFY(frames.frame(1, true).pixelID != frames.frame(1, false).pixelID);
    }

    // A tray that keeps changing its colour draws again rather than keeping every ink.
    void aFewInksAreKept()
    {
        MenuBarIconFrameCache cache;
        const auto black = cache.forInk(Qt::black);
        const auto white = cache.forInk(Qt::white);
        cache.forInk(Qt::red);
        QCOMPARE(cache.forInk(Qt::black), black); // used last: kept
        cache.forInk(Qt::blue); // the least lately used, white, goes
        QCOMPARE(cache.forInk(Qt::black), black);
        QVERIFY(cache.forInk(Qt::white) != white);
        // Frames handed out stay valid.
        QCOMPARE(white->still().image1x, MenuBarIcon::render(0, false, Qt::white, 1));
    }

    void inkSuitsThePanel_data()
    {
        QTest::addColumn<DesktopColorScheme>("scheme");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("light panel: dark face") << DesktopColorScheme::PreferLight << QColor(Qt::black);
        QTest::newRow("dark panel: light face") << DesktopColorScheme::PreferDark << QColor(Qt::white);
        QTest::newRow("no preference: panels are dark by default")
            << DesktopColorScheme::NoPreference << QColor(Qt::white);
    }
    void inkSuitsThePanel()
    {
        QFETCH(DesktopColorScheme, scheme);
        QFETCH(QColor, ink);
        QCOMPARE(MenuBarIcon::inkFor(scheme), ink);
    }
};

KERPLIN_TEST(MenuBarIconTest)
#include "MenuBarIconTest.moc"
