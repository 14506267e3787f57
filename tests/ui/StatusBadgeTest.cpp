/*
 * Tests the status badge: the shared plus sprite, a 16-cell sprite centred in a square badge, the
 * circle's colour for each highlight and appearance, and a badge drawn without its circle. Pixel
 * checks grab the badge and compare it with each sprite cell's hex colour and with Palette colours
 * resolved for the appearance under test. The last test checks nothing; it only lays every icon
 * out at three looks and keeps a shot for each appearance.
 */
#include "ui/StatusBadge.h"

#include "TestMain.h"
#include "UiFixture.h"
#include "pixel/SpriteTables.h"
#include "ui/Palette.h"

#include <QSet>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;

Q_DECLARE_METATYPE(Appearance)
Q_DECLARE_METATYPE(std::optional<StatusIcon>)

// The status badge: its plus, its sprite centred on the circle, the circle's colours and when it
// is hidden.
class StatusBadgeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void thePlusIsTheVerticalBarThenTheHorizontalBar()
    {
        const QList<Pixel>& plus = StatusBadge::plus();
        // 32 cells are two 2 by 8 bars of 16 each. The centre 2 by 2 at (7..8, 7..8) lies in both
        // bars, so it is listed twice.
        QCOMPARE(plus.size(), 32);
        const QString grey = QStringLiteral("#B9B1A6");
        QSet<QPoint> vertical;
        QSet<QPoint> horizontal;
        for (int i = 4; i <= 11; ++i) {
            vertical << QPoint(7, i) << QPoint(8, i);
            horizontal << QPoint(i, 7) << QPoint(i, 8);
        }
        QSet<QPoint> first;
        QSet<QPoint> second;
        for (int i = 0; i < plus.size(); ++i) {
            // Every cell has the same colour. The first 16 cells are sorted into the vertical set
            // and the rest into the horizontal set.
            QCOMPARE(plus[i].hex, grey);
            (i < 16 ? first : second) << QPoint(plus[i].x, plus[i].y);
        }
        QCOMPARE(first, vertical);
        QCOMPARE(second, horizontal);
        // Made once: every call hands out the same list.
        QCOMPARE(&StatusBadge::plus(), &plus);
    }

    void eachLookDrawsItsCellsAndCircle_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::addColumn<std::optional<StatusIcon>>("icon");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<bool>("showsBackground");

        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            const char* name = appearance == Appearance::light ? "light" : "dark";
            const std::optional<StatusIcon> none;
            QTest::addRow("%s, plus, 30", name) << appearance << none << 30 << false << true;
            QTest::addRow("%s, music, 26, highlighted", name)
                << appearance << std::optional(StatusIcon::music) << 26 << true << true;
            QTest::addRow("%s, code, 24, no circle", name)
                << appearance << std::optional(StatusIcon::code) << 24 << false << false;
            QTest::addRow("%s, plus, highlighted, no circle", name)
                << appearance << none << 26 << true << false;
            QTest::addRow("%s, focus, 30", name)
                << appearance << std::optional(StatusIcon::focus) << 30 << false << true;
        }
    }

    void eachLookDrawsItsCellsAndCircle()
    {
        QFETCH(Appearance, appearance);
        QFETCH(std::optional<StatusIcon>, icon);
        QFETCH(int, size);
        QFETCH(bool, highlighted);
        QFETCH(bool, showsBackground);

        AppearanceFixture look(appearance);
        StatusBadge badge(icon, size, highlighted, showsBackground);
        QCOMPARE(badge.size(), QSize(size, size));
        // The 16-point sprite is centred: size 30 gives offset 7, 26 gives 5 and 24 gives 4.
        const int offset = (size - 16) / 2;
        QCOMPARE(badge.spriteRect(), QRect(offset, offset, 16, 16));

        const QImage image = grabbed(badge);
        // With no icon the badge draws the plus.
        const QList<Pixel> cells = icon ? statusIconSprite(*icon).allPixels() : StatusBadge::plus();
        QSet<QPoint> drawn;
        for (const Pixel& cell : cells) {
            const QPoint at(offset + cell.x, offset + cell.y);
            drawn << at;
            QVERIFY2(near(image.pixelColor(at), QColor(cell.hex)),
                qPrintable(QStringLiteral("cell %1,%2").arg(cell.x).arg(cell.y)));
        }

        // A highlighted badge's circle is ink; otherwise it is the badge background.
        const QColor circle
            = (highlighted ? Palette::ink() : Palette::badgeBackground()).resolved(appearance);
        const QColor clear(0, 0, 0, 0);
        // Inside the circle but off the sprite, and the corners outside it.
        const QPoint centreLeft(2, size / 2);
        QVERIFY(!drawn.contains(centreLeft));
        QVERIFY(near(image.pixelColor(centreLeft), showsBackground ? circle : clear));
        // Whatever the look, the square's corners are fully transparent.
        for (const QPoint corner :
            {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            QCOMPARE(image.pixelColor(corner).alpha(), 0);
        // Pixels off the sprite that match the circle's colour are counted.
        int circlePixels = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                circlePixels += !drawn.contains(QPoint(x, y)) && near(image.pixelColor(x, y), circle);
        // A full circle covers about 0.785 of its square, so 0.6 leaves room for the sprite's
        // cells and the soft edge. Without the circle, no pixel may match its colour.
        if (showsBackground)
            QVERIFY(circlePixels > size * size * 0.6);
        else
            QCOMPARE(circlePixels, 0);
    }

    void aChangeOfAppearanceShowsAtTheNextPaint()
    {
        AppearanceFixture look(Appearance::light);
        // This badge is built with only an icon and a size. The check below finds the badge
        // background at (2, 15), so it shows its circle and is not highlighted.
        StatusBadge badge(std::nullopt, 30);
        QVERIFY(
            near(grabbed(badge).pixelColor(2, 15), Palette::badgeBackground().resolved(Appearance::light)));
        // The same badge is grabbed again without being rebuilt, so the new appearance must show
        // up at its next paint.
        look.set(Appearance::dark);
        QVERIFY(
            near(grabbed(badge).pixelColor(2, 15), Palette::badgeBackground().resolved(Appearance::dark)));
        badge.setIcon(StatusIcon::study);
        const Pixel first = statusIconSprite(StatusIcon::study).allPixels().first();
        // At size 30 the sprite's offset is (30 - 16) / 2 = 7.
        QVERIFY(near(grabbed(badge).pixelColor(7 + first.x, 7 + first.y), QColor(first.hex)));
    }

    void theBadgesInBothAppearances()
    {
        // For looking at: every icon and the plus at the callers' sizes, on the popover's ground.
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            AppearanceFixture look(appearance);
            QWidget strip;
            // Seven icons across and three looks down, each in a 34-point slot that holds the
            // largest 30-point badge, with a 4-point margin.
            strip.setFixedSize(7 * 34 + 4, 3 * 34 + 4);
            const QList<std::optional<StatusIcon>> icons {std::nullopt, StatusIcon::study, StatusIcon::code,
                StatusIcon::write, StatusIcon::design, StatusIcon::music, StatusIcon::focus};
            const std::array<std::tuple<int, bool, bool>, 3> rows {
                {{26, false, true}, {30, true, true}, {24, false, false}}};
            for (int r = 0; r < 3; ++r)
                for (int i = 0; i < icons.size(); ++i) {
                    // Each row gives a size, highlighted and shows-background.
                    const auto [size, highlighted, background] = rows[r];
                    auto* badge = new StatusBadge(icons[i], size, highlighted, background, &strip);
                    badge->move(4 + 34 * i, 4 + 34 * r);
                }
            const QString name = appearance == Appearance::light ? QStringLiteral("badges-light")
                                                                 : QStringLiteral("badges-dark");
            keepShot(onGround(grabbed(strip), Palette::background().resolved(appearance)), name);
        }
    }
};

KERPLIN_TEST(StatusBadgeTest)
#include "StatusBadgeTest.moc"
