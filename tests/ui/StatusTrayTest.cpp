/*
 * Tests the status tray, a bubble with a caret that holds six icon cells, a divider and a no-icon
 * button. Its layout numbers come from StatusTrayGeometry, and its outline from the TrayShape that
 * StatusTrayGeometry::shape returns. The tray is placed by its frame rather than by its widget
 * rectangle, because the caret and shadow lie outside the frame. A press on any button only emits
 * picked and leaves the selection to the owner's setSelected. Presses on the bubble stop there,
 * while presses in the shadow's margin reach the widget underneath, recorded by PressRecorder in
 * TrayFixture.
 */
#include "ui/StatusTray.h"

#include "TestMain.h"
#include "UiFixture.h"
#include "pixel/SpriteTables.h"
#include "ui/Palette.h"
#include "ui/StatusTrayButton.h"
#include "ui/StatusTrayGeometry.h"
#include "ui/TrayShape.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;

Q_DECLARE_METATYPE(Appearance)
Q_DECLARE_METATYPE(std::optional<StatusIcon>)

namespace {
// Records the presses that reach it.
struct PressRecorder : QWidget
{
    int presses = 0;
    // Counts presses the tray lets through to the page beneath it.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The tray with the choices it reported.
struct TrayFixture
{
    // page and picks are declared before tray, so both exist when the tray is made as the page's
    // child. tray is destroyed first, before the page could delete it as a child.
    explicit TrayFixture(std::optional<StatusIcon> selected)
        : tray(selected, &page)
    {
        QObject::connect(
            &tray, &StatusTray::picked, [this](std::optional<StatusIcon> icon) { picks.append(icon); });
        page.resize(320, 140);
        // Puts the frame's top-left, not the widget's, at (20, 40) in the page.
        tray.moveFrameTo(QPoint(20, 40));
        page.show();
    }
    // A click at the corner of `button`'s rectangle, where no drawing is.
    void clickCorner(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1)); }

    PressRecorder page;
    QList<std::optional<StatusIcon>> picks;
    StatusTray tray;
};
} // namespace

// The status tray: where its parts lie, its outline, what each button reports and how the
// selection looks.
class StatusTrayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void thePartsLieWhereTheRowPutsThem_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("x");
        // Each cell is 32 wide with 2 of spacing, so cell i starts at 5 + 34i, and cell 5 covers x
        // 175 to 206.
        for (int i = 0; i < 6; ++i)
            QTest::addRow("cell %d", i) << i << 5 + 34 * i;
    }

    void thePartsLieWhereTheRowPutsThem()
    {
        QFETCH(int, index);
        QFETCH(int, x);
        QCOMPARE(StatusTrayGeometry::frameSize(), QSize(249, 42));
        QCOMPARE(StatusTrayGeometry::cellRect(index), QRect(x, 5, 32, 32));
        // After the last cell: 2 of spacing, 3 of padding, the line, 3 of padding, 2 of spacing.
        QCOMPARE(StatusTrayGeometry::dividerRect(), QRect(212, 11, 1, 20));
        // From 207: 2 + 3 gives the divider at 212, then 1 + 3 + 2 gives the cross at 218. 218 +
        // 26 = 244, plus 5 of padding makes the 249 width. The height is 5 + 32 + 5 = 42, and the
        // 20-high divider is centred at (42 - 20) / 2 = 11.
        QCOMPARE(StatusTrayGeometry::noIconRect(), QRect(218, 5, 26, 32));

        QWidget parent;
        StatusTray tray;
        const QPoint frame = tray.frameRect().topLeft();
        QCOMPARE(tray.frameRect().size(), QSize(249, 42));
        // The caret's 7 points and the shadow lie outside the frame.
        QVERIFY(frame.y() >= 7);
        // QRect::bottom is top + height - 1, so this counts the rows below the frame.
        QVERIFY(tray.height() - tray.frameRect().bottom() - 1 >= 6);
        // Cells follow the order of EnumCases<StatusIcon>::all. Each cell's tooltip and accessible
        // name are both its label.
        QWidget* button = tray.button(EnumCases<StatusIcon>::all[index]);
        QCOMPARE(button->geometry(), StatusTrayGeometry::cellRect(index).translated(frame));
        QCOMPARE(tray.noIconButton()->geometry(), StatusTrayGeometry::noIconRect().translated(frame));
        QCOMPARE(button->toolTip(), label(EnumCases<StatusIcon>::all[index]));
        QCOMPARE(button->accessibleName(), label(EnumCases<StatusIcon>::all[index]));
        QCOMPARE(tray.noIconButton()->toolTip(), QStringLiteral("선택 안 함"));
        QCOMPARE(tray.noIconButton()->accessibleName(), QStringLiteral("선택 안 함"));

        tray.setParent(&parent);
        tray.moveFrameTo(QPoint(30, 90));
        // Once the tray is reparented, moveFrameTo places the frame at the point in parent
        // coordinates, so the widget's position is the point minus the frame's offset.
        QCOMPARE(tray.frameRect().translated(tray.pos()).topLeft(), QPoint(30, 90));
    }

    void theOutlineRisesToTheCaretAndRoundsItsCorners_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("radius");
        QTest::addRow("tray") << QRectF(0, 0, 249, 42) << 14.0;
        QTest::addRow("moved") << QRectF(10, 20, 249, 42) << 14.0;
        QTest::addRow("exactly 28 high") << QRectF(0, 0, 100, 28) << 14.0;
        QTest::addRow("lower than 28") << QRectF(3, 5, 200, 20) << 10.0;
        // The caret stays at 68 although the rectangle ends before it.
        QTest::addRow("narrower than the caret") << QRectF(0, 0, 50, 42) << 14.0;
    }

    void theOutlineRisesToTheCaretAndRoundsItsCorners()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, radius);
        // The outline starts radius in along the top. It runs to 61, rises to the caret's tip at
        // (68, -7), falls back at 75, and goes on to radius short of the right. The caret is
        // always measured from the left edge. The rows give a radius of 14 at heights 42 and 28,
        // and 10 at height 20.
        const QPainterPath path = StatusTrayGeometry::shape().path(rect);
        const auto point = [&](int i) { return QPointF(path.elementAt(i)); };
        QCOMPARE(point(0), rect.topLeft() + QPointF(radius, 0));
        QCOMPARE(point(1), rect.topLeft() + QPointF(61, 0));
        QCOMPARE(point(2), rect.topLeft() + QPointF(68, -7));
        QCOMPARE(point(3), rect.topLeft() + QPointF(75, 0));
        QCOMPARE(point(4), QPointF(rect.right() - radius, rect.top()));
        // The path ends where it began, so the outline is closed.
        QCOMPARE(path.currentPosition(), rect.topLeft() + QPointF(radius, 0));
        // The corners are round: their very points are outside, the middle of each edge inside.
        const QPointF inset(0.5, 0.5);
        QVERIFY(!path.contains(rect.topLeft() + inset));
        QVERIFY(!path.contains(rect.bottomRight() - inset));
        // Only rects wider than 80 are checked here: in narrower ones the caret at 68 runs past
        // the right edge.
        if (rect.width() > 80) {
            QVERIFY(path.contains(QPointF(rect.left() + 0.5, rect.center().y())));
            QVERIFY(path.contains(QPointF(rect.left() + 68, rect.top() - 6)));
        }
        // Where a corner of radius r leaves the left edge.
        QVERIFY(path.contains(QPointF(rect.left() + 0.5, rect.top() + radius + 0.5)));
        // Half a radius down, the corner's arc still curves away from the left edge, so the point
        // is outside. Half a point past the radius, the edge is straight.
        QVERIFY(!path.contains(QPointF(rect.left() + 0.5, rect.top() + radius * 0.5)));
    }

    void eachButtonReportsItsChoice_data()
    {
        QTest::addColumn<std::optional<StatusIcon>>("selected");
        QTest::addColumn<int>("pressed"); // an icon's index, or -1 for the cross
        QTest::addColumn<std::optional<StatusIcon>>("reported");
        const std::optional<StatusIcon> none;
        QTest::newRow("an icon, none selected") << none << 1 << std::optional(StatusIcon::code);
        QTest::newRow("another icon")
            << std::optional(StatusIcon::study) << 4 << std::optional(StatusIcon::music);
        // Pressing the selected icon reports it again; it does not clear the selection.
        QTest::newRow("the selected icon again")
            << std::optional(StatusIcon::music) << 4 << std::optional(StatusIcon::music);
        QTest::newRow("the cross") << std::optional(StatusIcon::music) << -1 << none;
        QTest::newRow("the cross, none selected") << none << -1 << none;
    }

    void eachButtonReportsItsChoice()
    {
        QFETCH(std::optional<StatusIcon>, selected);
        QFETCH(int, pressed);
        QFETCH(std::optional<StatusIcon>, reported);
        TrayFixture f(selected);
        QWidget* button
            = pressed < 0 ? f.tray.noIconButton() : f.tray.button(EnumCases<StatusIcon>::all[pressed]);
        // The corner of a button's rectangle still counts as the button, and the press stops at
        // it, so the page records none.
        f.clickCorner(button);
        QCOMPARE(f.picks, QList {reported});
        // The tray changes nothing itself.
        QCOMPARE(f.tray.selected(), selected);
        QCOMPARE(f.page.presses, 0);
    }

    void theBubbleKeepsPressesAndItsShadowLetsThemThrough()
    {
        TrayFixture f(std::nullopt);
        const QRect frame = f.tray.frameRect();
        // The padding between the first cell and the left edge.
        QTest::mousePress(&f.tray, Qt::LeftButton, {}, frame.topLeft() + QPoint(2, 20));
        QCOMPARE(f.page.presses, 0);
        // Beside the bubble, in the shadow's margin.
        QTest::mousePress(&f.tray, Qt::LeftButton, {}, QPoint(frame.left() + 20, frame.bottom() + 4));
        QCOMPARE(f.page.presses, 1);
        QVERIFY(f.picks.isEmpty());
    }

    void onlyTheSelectedCellIsFilledAndMarked_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::addColumn<std::optional<StatusIcon>>("selected");
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            const char* name = appearance == Appearance::light ? "light" : "dark";
            QTest::addRow("%s, none", name) << appearance << std::optional<StatusIcon>();
            QTest::addRow("%s, music", name) << appearance << std::optional(StatusIcon::music);
            QTest::addRow("%s, study", name) << appearance << std::optional(StatusIcon::study);
        }
    }

    void onlyTheSelectedCellIsFilledAndMarked()
    {
        QFETCH(Appearance, appearance);
        QFETCH(std::optional<StatusIcon>, selected);
        AppearanceFixture look(appearance);
        StatusTray tray(selected);
        const QImage image = grabbed(tray);
        const QColor ink = Palette::ink().resolved(appearance);
        for (const StatusIcon icon : EnumCases<StatusIcon>::all) {
            StatusTrayButton* button = tray.button(icon);
            const QRect cell = button->geometry();
            // Inside the cell, off the rounded corners and off the sprite's frame.
            const QRect band(cell.left() + 3, cell.top() + 8, 1, 16);
            const bool isSelected = icon == selected;
            QCOMPARE(count(image, band, ink), isSelected ? band.height() : 0);
            QCOMPARE(button->isSelected(), isSelected);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::Button);
            QCOMPARE(bool(accessible->state().selected), isSelected);
            // The sprite's cells, each one and a half points, within the 24-point frame.
            const Pixel first = statusIconSprite(icon).allPixels().first();
            // Each sprite cell spans 1.5 points, so cell x covers [1.5x, 1.5x + 1.5). Flooring its
            // middle, 1.5x + 0.75, lands inside it: for x = 2 that is 3.75, so pixel 3.
            const QPoint at = button->geometry().topLeft() + button->spriteRect().topLeft()
                + QPoint(qFloor(first.x * 1.5 + 0.75), qFloor(first.y * 1.5 + 0.75));
            QVERIFY(near(image.pixelColor(at), QColor(first.hex)));
        }
        // 24 = 16 cells × 1.5, inset 4 in a 32-point cell.
        QCOMPARE(tray.button(StatusIcon::study)->spriteRect(), QRect(4, 4, 24, 24));
        QVERIFY(!QAccessible::queryAccessibleInterface(tray.noIconButton())->state().selected);

        // The bubble: the glass's base under the tint, and the caret above the frame.
        const QColor fill
            = over(StatusTray::glassTint().resolved(appearance), Palette::background().resolved(appearance));
        const QRect frame = tray.frameRect();
        QVERIFY(near(image.pixelColor(frame.left() + 2, frame.center().y()), fill, 3));
        // Three points above the frame at x 68 is inside the 7-point caret.
        QVERIFY(near(image.pixelColor(frame.left() + 68, frame.top() - 3), fill, 3));
        // At x 40 the point is left of the caret, which spans 61 to 75, so it is nearly clear.
        // Only the faint shadow may show there.
        QCOMPARE(image.pixelColor(frame.left() + 40, frame.top() - 5).alpha() < 40, true);
        const QRect divider = StatusTrayGeometry::dividerRect().translated(frame.topLeft());
        // The divider is 1 by 20, so all 20 of its pixels are line-coloured, and the column just
        // left of it has none.
        QCOMPARE(count(image, divider, Palette::line().resolved(appearance)), 20);
        QCOMPARE(count(image, divider.adjusted(-1, 0, -1, 0), Palette::line().resolved(appearance)), 0);
        // The shadow below the bubble: faint black.
        const QColor shadow = image.pixelColor(frame.center().x(), frame.bottom() + 4);
        QVERIFY(shadow.alpha() > 5 && shadow.alpha() < 40);

        // Shots are kept only for the music rows, one per appearance.
        if (selected == StatusIcon::music) {
            const QString name = appearance == Appearance::light ? QStringLiteral("tray-music-light")
                                                                 : QStringLiteral("tray-music-dark");
            keepShot(onGround(image, Palette::background().resolved(appearance)), name);
        }
    }

    void aNewSelectionRepaintsTheCells()
    {
        AppearanceFixture look;
        StatusTray tray(StatusIcon::music);
        // setSelected moves the selected flag from one button to the other.
        tray.setSelected(StatusIcon::code);
        QVERIFY(tray.button(StatusIcon::code)->isSelected());
        QVERIFY(!tray.button(StatusIcon::music)->isSelected());
        tray.setSelected(std::nullopt);
        for (const StatusIcon icon : EnumCases<StatusIcon>::all)
            QVERIFY(!tray.button(icon)->isSelected());
        const QImage image = grabbed(tray);
        const QRect cell = tray.button(StatusIcon::code)->geometry();
        // The same band as in the selection test above must hold no ink once nothing is selected.
        QCOMPARE(count(image, QRect(cell.left() + 3, cell.top() + 8, 1, 16),
                     Palette::ink().resolved(Appearance::light)),
            0);
    }
};

KERPLIN_TEST(StatusTrayTest)
#include "StatusTrayTest.moc"
