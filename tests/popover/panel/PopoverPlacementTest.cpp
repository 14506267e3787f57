#include "popover/panel/PopoverPlacement.h"

#include "TestMain.h"
#include "popover/panel/PageTransition.h"
#include "popover/panel/PopoverWindowFitter.h"

using namespace kerplin;
using namespace std::chrono_literals;
using S = PopoverAnchor::Source;
using Edge = PopoverFixedEdge;

namespace {
bool near(PageTransition::Look a, PageTransition::Look b)
{
    return qAbs(a.offset - b.offset) < 1e-3 && qAbs(a.opacity - b.opacity) < 1e-3;
}
} // namespace

// Where the panel goes and how it follows its content: pure geometry, no windows.
class PopoverPlacementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placesThePanel_data()
    {
        QTest::addColumn<PopoverAnchor>("anchor");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<Edge>("fixedEdge");
        const QRect screen(0, 0, 1920, 1080);
        // A 24 × 24 item in a top panel: the panel hangs 6 below it, centred on it.
        QTest::newRow("centred under the item") << PopoverAnchor {S::trayItem, QRect(1000, 4, 24, 24)}
                                                << screen << QRect(832, 34, 360, 400) << Edge::top;
        QTest::newRow("right clamp") << PopoverAnchor {S::trayItem, QRect(1890, 4, 24, 24)} << screen
                                     << QRect(1920 - 8 - 360, 34, 360, 400) << Edge::top;
        QTest::newRow("left clamp") << PopoverAnchor {S::trayItem, QRect(10, 4, 24, 24)} << screen
                                    << QRect(8, 34, 360, 400) << Edge::top;
        // Left and right clamps against a free area that does not start at 0 (a second screen,
        // a side dock).
        QTest::newRow("clamps inside the free area")
            << PopoverAnchor {S::trayItem, QRect(1930, 40, 24, 24)} << QRect(1920, 32, 1280, 1024)
            << QRect(1928, 70, 360, 400) << Edge::top;
        // Narrower than the panel and its margins: the right margin wins.
        QTest::newRow("narrow screen")
            << PopoverAnchor {S::trayItem, QRect(100, 4, 24, 24)} << QRect(0, 0, 300, 800)
            << QRect(300 - 8 - 360, 34, 360, 400) << Edge::top;
        // A bottom panel's tray: the panel stands 6 above the item and grows upwards.
        QTest::newRow("above a bottom tray")
            << PopoverAnchor {S::trayItem, QRect(1000, 1050, 24, 24)} << QRect(0, 0, 1920, 1044)
            << QRect(832, 1050 - 6 - 400, 360, 400) << Edge::bottom;
        QTest::newRow("under the pointer") << PopoverAnchor {S::pointer, QRect(500, 10, 1, 1)} << screen
                                           << QRect(321, 17, 360, 400) << Edge::top;
        QTest::newRow("above a pointer low on the screen")
            << PopoverAnchor {S::pointer, QRect(500, 1070, 1, 1)} << screen << QRect(321, 664, 360, 400)
            << Edge::bottom;
        QTest::newRow("top right corner without an item")
            << PopoverAnchor {S::screenCorner, QRect(0, 32, 1920, 1048)} << QRect(0, 32, 1920, 1048)
            << QRect(1920 - 8 - 360, 32 + 6, 360, 400) << Edge::top;
    }
    void placesThePanel()
    {
        QFETCH(PopoverAnchor, anchor);
        QFETCH(QRect, available);
        QFETCH(QRect, frame);
        QFETCH(Edge, fixedEdge);
        const auto placement = PopoverPlacement::place(anchor, QSize(360, 400), available);
        QCOMPARE(placement.frame, frame);
        QCOMPARE(placement.fixedEdge, fixedEdge);
    }

    void followsTheContentHeight_data()
    {
        QTest::addColumn<Edge>("fixedEdge");
        QTest::addColumn<double>("height");
        QTest::addColumn<QRect>("fitted"); // null: left alone
        const Edge top = Edge::top, bottom = Edge::bottom;
        QTest::newRow("grows down") << top << 480.0 << QRect(100, 34, 360, 480);
        QTest::newRow("shrinks up") << top << 120.0 << QRect(100, 34, 360, 120);
        QTest::newRow("above: grows up") << bottom << 480.0 << QRect(100, 34 - 80, 360, 480);
        QTest::newRow("above: shrinks down") << bottom << 120.0 << QRect(100, 34 + 280, 360, 120);
        QTest::newRow("half a pixel more") << top << 400.5 << QRect();
        QTest::newRow("half a pixel less") << bottom << 399.5 << QRect();
        QTest::newRow("just over half a pixel") << top << 400.6 << QRect(100, 34, 360, 401);
        QTest::newRow("no height yet") << top << 0.0 << QRect();
        // No clamp to the screen: the panel may pass its bottom edge.
        QTest::newRow("past the screen") << top << 5000.0 << QRect(100, 34, 360, 5000);
    }
    void followsTheContentHeight()
    {
        QFETCH(Edge, fixedEdge);
        QFETCH(double, height);
        QFETCH(QRect, fitted);
        const auto result = PopoverWindowFitter::fitted(QRect(100, 34, 360, 400), height, fixedEdge);
        QCOMPARE(result.value_or(QRect()), fitted);
    }

    void pagesSlideAndFade()
    {
        // Home to a sub-page: home leaves to the left, the sub-page comes from the right.
        PageTransition toCustomize(PopoverPage::home, PopoverPage::customize);
        QCOMPARE(toCustomize.leaving(0ms), (PageTransition::Look {0, 1}));
        QCOMPARE(toCustomize.arriving(0ms), (PageTransition::Look {16, 0}));
        QCOMPARE(toCustomize.leaving(250ms), (PageTransition::Look {-16, 0}));
        QCOMPARE(toCustomize.arriving(250ms), (PageTransition::Look {0, 1}));
        QVERIFY(!toCustomize.isFinished(249ms));
        QVERIFY(toCustomize.isFinished(250ms));
        // Eased in and out: slow at both ends, half way at half time.
        QVERIFY(toCustomize.progress(25ms) < 0.1 * 0.5);
        QVERIFY(qAbs(toCustomize.progress(125ms) - 0.5) < 1e-3);
        QVERIFY(toCustomize.progress(225ms) > 1 - 0.1 * 0.5);

        // Signing in: the sign-in page leaves to the left and home arrives from the left.
        PageTransition signingIn(PopoverPage::signIn, PopoverPage::home);
        QVERIFY(near(signingIn.leaving(125ms), {-8, 0.5}));
        QVERIFY(near(signingIn.arriving(125ms), {-8, 0.5}));
    }
};

KERPLIN_TEST(PopoverPlacementTest)
#include "PopoverPlacementTest.moc"
