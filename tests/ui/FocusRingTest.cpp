/*
 * Drives a shown window to check the ring that FocusRing::install adds. A Tab shows it around the
 * newly focused button in the appearance's ink; a click hides it until a key is pressed; a focus
 * moved after a click shows none; and in a scroll area it shows only while its target lies within
 * the viewport. RingFixture builds a fresh window for each test with two flat, borderless buttons
 * and the ring. Tests read the ring through target(), isVisible() and geometry(), and one samples
 * pixels grabbed from the window.
 */
#include "ui/FocusRing.h"

#include "BundleFonts.h"
#include "KeptPicture.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "ui/Palette.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kerplin;
using namespace kerplin::test;

// Lets Appearance be a QTest data column.
Q_DECLARE_METATYPE(Appearance)

namespace {
// appearance is declared first, so it is built before the window and destroyed after it.
struct RingFixture
{
    RingFixture()
    {
        window.setFixedSize(200, 120);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        // 20 px margins and spacing leave room for a ring drawn just outside one button without
        // crossing the other, which the Tab test checks.
        layout->setSpacing(20);
        first = new QPushButton(QStringLiteral("하나"), &window);
        second = new QPushButton(QStringLiteral("둘"), &window);
        for (auto* b : {first, second}) {
            b->setFocusPolicy(Qt::StrongFocus);
            // Flat buttons, with the stylesheet's "border: none", leave only the ring to paint in
            // ink beside a button.
            b->setFlat(true);
            layout->addWidget(b);
        }
        ring = FocusRing::install(&window);
        // The background is always the light palette's, even for the dark row.
        window.setStyleSheet(QStringLiteral("QWidget { background: %1; } QPushButton { border: none; }")
                                 .arg(Palette::background().resolved(Appearance::light).name()));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // Paints the window and its children into an image for pixel checks.
    QImage grab() { return window.grab().toImage(); }

    AppearanceFixture appearance;
    QWidget window;
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    FocusRing* ring = nullptr;
};
} // namespace

// The keyboard focus ring: around the control Tab reaches, in the ink of the appearance, gone
// after a click, and one ring per window.
class FocusRingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The buttons' height, and so the length of the ring's edge, comes from the app's own font.
    void initTestCase() { registerBundleFonts(); }

    void tabShowsTheRingAroundTheFocusedControlInInk_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void tabShowsTheRingAroundTheFocusedControlInInk()
    {
        QFETCH(Appearance, appearance);
        RingFixture f;
        f.appearance.set(appearance);
        // Focus first arrives by OtherFocusReason, so only the following Tab is a keyboard move.
        // The QTRY_ macros keep processing events until the condition holds or time runs out.
        f.first->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&f.window, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), f.second);
        QTRY_COMPARE(f.ring->target(), f.second);
        QVERIFY(f.ring->isVisible());

        const QImage image = f.grab();
        const QColor ink = Palette::ink().resolved(appearance);
        // The scanned column is x = button.x() − 3. Rows skip 8 px at each end of the grown
        // rectangle so the ring's corners are not counted; for a 24 px button, 15 rows are sampled
        // and more than 5 must match the ink.
        const QRect around = f.second->geometry().adjusted(-4, -4, 4, 4);
        // The ring's left edge: a column of ink 3 points left of the control, none inside it.
        int inkOnEdge = 0;
        for (int y = around.top() + 8; y < around.bottom() - 8; ++y)
            inkOnEdge += near(image.pixelColor(f.second->x() - 3, y), ink, 40);
        QVERIFY2(inkOnEdge > 5, qPrintable(QString::number(inkOnEdge)));
        QVERIFY(f.ring->geometry().contains(f.second->geometry()));
        QVERIFY(!f.ring->geometry().intersects(f.first->geometry()));
        keepPicture(image,
            QStringLiteral("focus-ring-%1")
                .arg(appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }

    void aClickHidesTheRingUntilTheNextKey()
    {
        RingFixture f;
        f.first->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&f.window, Qt::Key_Tab);
        QTRY_VERIFY(f.ring->isVisible());
        QTest::mouseClick(f.first, Qt::LeftButton);
        QTRY_VERIFY(!f.ring->isVisible());
        QTest::keyClick(&f.window, Qt::Key_Tab);
        QTRY_VERIFY(f.ring->isVisible());
    }

    // A focus change the user did not make by key shows none: a clicked button that turns
    // itself off hands its focus on as if by Tab.
    void aFocusMovedAfterAClickShowsNoRing()
    {
        RingFixture f;
        // Disabling the focused button makes Qt move its focus on, here to the second button.
        QObject::connect(f.first, &QPushButton::clicked, f.first, [&f] { f.first->setEnabled(false); });
        QTest::mouseClick(f.first, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), f.second);
        // One more event pass lets any queued ring update run; a negative check here passes at
        // once, so it is not retried.
        QCoreApplication::processEvents();
        QVERIFY(!f.ring->isVisible());
        // Shift alone is a key with no text, yet it brings the ring back.
        QTest::keyClick(f.second, Qt::Key_Shift);
        QTRY_VERIFY(f.ring->isVisible());
        QCOMPARE(f.ring->target(), f.second);
    }

    void theRingStaysWithinAScrolledList()
    {
        AppearanceFixture appearance;
        QScrollArea area;
        area.setFixedSize(120, 60);
        auto* content = new QWidget;
        content->setFixedSize(100, 300);
        auto* button = new QPushButton(QStringLiteral("아래"), content);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setGeometry(10, 200, 80, 24);
        area.setWidget(content);
        auto* ring = FocusRing::install(&area);
        // A second install on the same window returns the ring already there.
        QCOMPARE(FocusRing::install(&area), ring);
        area.show();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QTest::keyClick(&area, Qt::Key_Tab);
        button->setFocus(Qt::TabFocusReason);
        // Scrolled out of view: no ring over the list's edge.
        area.verticalScrollBar()->setValue(0);
        QTRY_VERIFY(!ring->isVisible());
        area.ensureWidgetVisible(button);
        QTRY_VERIFY(ring->isVisible());
        // The viewport's rectangle is mapped into the area's coordinates, the ones that
        // ring->geometry() is compared in.
        QVERIFY(QRect(QPoint(), area.viewport()->size())
                    .translated(area.viewport()->mapTo(&area, QPoint()))
                    .contains(ring->geometry()));
    }
};

KERPLIN_TEST(FocusRingTest)
#include "FocusRingTest.moc"
