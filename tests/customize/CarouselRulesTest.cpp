/*
 * Checks CarouselRules' pure functions one at a time, with no widgets. The checks cover slot
 * geometry for whole and fractional offsets from the middle, the swipe and drag decisions against
 * the shown index and item count, and index clamping. They also cover the first selection from a
 * worn id and the date, each decoration's look, and the Korean texts and accessibility labels
 * built from it. Every date comes from day() at noon in a zero-offset zone that is also passed to
 * each date-taking rule, so each case falls on one calendar day. Decorations come from
 * testDecoration in the customize fixture.
 */
#include "customize/CarouselRules.h"

#include "CustomizeFixture.h"
#include "TestMain.h"

using namespace kerplin;
using namespace kerplin::test;

namespace {
// A fixed zero offset, passed to every date-taking rule, so the local day of each test moment
// equals its UTC day.
const QTimeZone utc(0);

// Noon of the given day in 2026, far from either midnight, so the moment belongs to that day
// alone.
QDateTime day(int month, int dayOfMonth, int year = 2026)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), utc);
}
} // namespace

// The carousel's rules on their own: slot places, swipes, the first selection, the texts.
class CarouselRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives an offset r from the middle slot and the style expected there. Beyond two
    // slots away, scale stays at a third, opacity is zero and x is held at ±170, while z keeps
    // falling by one per slot (r = -7 gives 10 - 7 = 3) and the slot stops taking clicks.
    void slotStyle_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("z");
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("middle") << 0 << 1.0 << 1.0 << 10 << 0.0 << true;
        QTest::newRow("next") << 1 << 0.5 << 0.5 << 9 << 82.0 << true;
        QTest::newRow("previous") << -1 << 0.5 << 0.5 << 9 << -82.0 << true;
        QTest::newRow("two right") << 2 << 1.0 / 3 << 0.22 << 8 << 132.0 << true;
        QTest::newRow("two left") << -2 << 1.0 / 3 << 0.22 << 8 << -132.0 << true;
        QTest::newRow("three right") << 3 << 1.0 / 3 << 0.0 << 7 << 170.0 << false;
        QTest::newRow("seven left") << -7 << 1.0 / 3 << 0.0 << 3 << -170.0 << false;
    }
    // The expected struct is built in field order scale, opacity, z, x and compared whole, so
    // drift in any one field fails the row.
    void slotStyle()
    {
        QFETCH(int, r);
        QFETCH(double, scale);
        QFETCH(double, opacity);
        QFETCH(int, z);
        QFETCH(double, x);
        QFETCH(bool, clicks);
        const CarouselRules::SlotStyle expected {scale, opacity, z, x};
        QCOMPARE(CarouselRules::slotStyle(r), expected);
        QCOMPARE(CarouselRules::takesClicks(r), clicks);
        // A whole position reached by a glide is the same slot.
        QCOMPARE(CarouselRules::slotStyle(double(r)), expected);
    }

    // Between slots the style is blended linearly. At 0.5, x is halfway from 0 to 82 (41), and
    // scale and opacity are halfway from 1 to 0.5 (0.75). At -1.5, x is halfway from -82 to -132,
    // giving -107.
    void glideBetweenSlots()
    {
        const auto half = CarouselRules::slotStyle(0.5);
        QCOMPARE(half.x, 41.0);
        QCOMPARE(half.scale, 0.75);
        QCOMPARE(half.opacity, 0.75);
        QCOMPARE(CarouselRules::slotStyle(-1.5).x, -107.0);
    }

    // The drag width w is signed: a positive drag steps back to the previous item and a negative
    // one steps on, but only beyond 30 points, since exactly 30 springs back. A step is one item
    // however long the drag, and no step leaves 0…count-1, so drags off either end and any drag
    // with a single item spring back.
    void swipeOutcome_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("step"); // 0: springs back
        QTest::newRow("30 right springs back") << 30.0 << 1 << 3 << 0;
        QTest::newRow("30 left springs back") << -30.0 << 1 << 3 << 0;
        QTest::newRow("31 right steps back") << 31.0 << 1 << 3 << -1;
        QTest::newRow("31 left steps on") << -31.0 << 1 << 3 << 1;
        QTest::newRow("long drag steps once") << -400.0 << 0 << 3 << 1;
        QTest::newRow("-31 at the end springs back") << -31.0 << 2 << 3 << 0;
        QTest::newRow("31 at the start springs back") << 31.0 << 0 << 3 << 0;
        QTest::newRow("one item, left") << -200.0 << 0 << 1 << 0;
        QTest::newRow("one item, right") << 200.0 << 0 << 1 << 0;
    }
    void swipeOutcome()
    {
        QFETCH(double, w);
        QFETCH(int, shown);
        QFETCH(int, count);
        QFETCH(int, step);
        const auto outcome = CarouselRules::swipeOutcome(w, shown, count);
        // value_or(0) reads an empty outcome as a spring back, so a row expecting 0 passes whether
        // the rule returns nothing or a zero step.
        QCOMPARE(outcome.value_or(0), step);
    }

    // How far the content follows the finger: 0.25 when dragging beyond the first or last item
    // (either way with a single item), and 0.6 when a neighbour lies in the drag's direction.
    void dragFactor_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("factor");
        QTest::newRow("past the first") << 20.0 << 0 << 3 << 0.25;
        QTest::newRow("past the last") << -20.0 << 2 << 3 << 0.25;
        QTest::newRow("towards a neighbour") << -20.0 << 0 << 3 << 0.6;
        QTest::newRow("in the middle") << 20.0 << 1 << 3 << 0.6;
        QTest::newRow("one item, right") << 20.0 << 0 << 1 << 0.25;
        QTest::newRow("one item, left") << -20.0 << 0 << 1 << 0.25;
    }
    void dragFactor()
    {
        QFETCH(double, w);
        QFETCH(int, shown);
        QFETCH(int, count);
        QFETCH(double, factor);
        QCOMPARE(CarouselRules::dragFactor(w, shown, count), factor);
    }

    // moveTarget(shown, delta, count) adds the delta and clamps to 0…count-1: 1+2 gives 3, 1+9
    // stops at 4, and 1-9 stops at 0.
    void moveTarget()
    {
        QCOMPARE(CarouselRules::moveTarget(1, 2, 5), 3);
        QCOMPARE(CarouselRules::moveTarget(1, 9, 5), 4);
        QCOMPARE(CarouselRules::moveTarget(1, -9, 5), 0);
        // A selection past a shrunken catalog counts from the last item.
        QCOMPARE(CarouselRules::moveTarget(7, -1, 5), 3);
    }

    // Catalog order is broken, spring, newyear (indices 0, 1, 2). A worn id that exists wins over
    // the season, and an unknown one falls back to the date. The newyear window from 29 December
    // to 31 January wraps the year end, so both 5 January and the window's first day choose index
    // 2.
    void initialSelection_data()
    {
        QTest::addColumn<std::optional<QString>>("worn");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("selected");
        QTest::newRow("worn beats in season")
            << std::optional<QString>(QStringLiteral("spring")) << day(1, 5) << 1;
        QTest::newRow("window wrapping on 5 January") << std::optional<QString>() << day(1, 5) << 2;
        QTest::newRow("wrapping window's first day") << std::optional<QString>() << day(12, 29) << 2;
        QTest::newRow("day after the window") << std::optional<QString>() << day(2, 1) << 0;
        QTest::newRow("spring") << std::optional<QString>() << day(3, 1) << 1;
        QTest::newRow("unknown worn id") << std::optional<QString>(QStringLiteral("gone")) << day(4, 1) << 1;
    }
    void initialSelection()
    {
        QFETCH(std::optional<QString>, worn);
        QFETCH(QDateTime, now);
        QFETCH(int, selected);
        // The first item's start "1-x" is not a month-day pair. On 1 February, with spring not
        // begun and newyear closed, the expected result is still index 0.
        const QList<Decoration> items {
            testDecoration(QStringLiteral("broken"), QStringLiteral("winter"), QStringLiteral("1-x"),
                QStringLiteral("2-1")),
            testDecoration(QStringLiteral("spring"), QStringLiteral("spring"), QStringLiteral("3-1"),
                QStringLiteral("5-31")),
            testDecoration(QStringLiteral("newyear"), QStringLiteral("newyear"), QStringLiteral("12-29"),
                QStringLiteral("1-31")),
        };
        QCOMPARE(CarouselRules::initialSelection(items, worn, now, utc), selected);
    }

    // Owned wins whatever the date. Otherwise a decoration is revealed once any catalog item of
    // its season is inside its window, and hidden while none is; on 5 January neither spring
    // window (3-1…5-31, 4-10…4-30) is open.
    void looks()
    {
        const auto spring = testDecoration(QStringLiteral("sprout"), QStringLiteral("spring"),
            QStringLiteral("3-1"), QStringLiteral("5-31"));
        const auto blossom = testDecoration(QStringLiteral("blossom"), QStringLiteral("spring"),
            QStringLiteral("4-10"), QStringLiteral("4-30"));
        const QList<Decoration> catalog {spring, blossom};
        const QSet<QString> owned {QStringLiteral("sprout")};
        QCOMPARE(CarouselRules::look(spring, owned, catalog, day(1, 5), utc), DecorationLook::owned);
        // Its season is under way through the sprout, though its own window is not.
        QCOMPARE(CarouselRules::look(blossom, owned, catalog, day(3, 2), utc), DecorationLook::revealed);
        QCOMPARE(CarouselRules::look(blossom, owned, catalog, day(1, 5), utc), DecorationLook::hidden);
    }

    void texts()
    {
        const auto blossom = testDecoration(QStringLiteral("blossom"), QStringLiteral("spring"),
            QStringLiteral("4-10"), QStringLiteral("4-30"));
        // 3599 seconds, one short of the hour; the status floors it to 59 minutes, and 7250
        // seconds gives 120 even though that is past the one-hour goal.
        const qint64 almostHour = 59 * 60 + 59;
        // In season: whole minutes, never rounded up, never capped.
        QCOMPARE(CarouselRules::statusText(blossom, DecorationLook::revealed, almostHour, day(4, 12), utc),
            QStringLiteral("59분 / 1시간"));
        QCOMPARE(CarouselRules::statusText(blossom, DecorationLook::revealed, 7250, day(4, 12), utc),
            QStringLiteral("120분 / 1시간"));
        // Status text is empty outside the decoration's own window (12 March is before 10 April)
        // and for an owned decoration.
        QCOMPARE(CarouselRules::statusText(blossom, DecorationLook::revealed, almostHour, day(3, 12), utc),
            QString());
        QCOMPARE(CarouselRules::statusText(blossom, DecorationLook::owned, almostHour, day(4, 12), utc),
            QString());

        // The hint has three forms: one text inside the window, the start date before it (10 April
        // here), and a season-only line when hidden. An owned decoration gets no hint.
        QCOMPARE(CarouselRules::hint(blossom, DecorationLook::revealed, day(4, 12), utc),
            QStringLiteral("이 기간에 포르미와 1시간 함께하면 생겨요"));
        QCOMPARE(CarouselRules::hint(blossom, DecorationLook::revealed, day(3, 12), utc),
            QStringLiteral("4월 10일부터 모을 수 있어요"));
        QCOMPARE(CarouselRules::hint(blossom, DecorationLook::hidden, day(1, 5), utc),
            QStringLiteral("봄이 오면 알 수 있어요"));
        QCOMPARE(CarouselRules::hint(blossom, DecorationLook::owned, day(1, 5), utc), QString());

        // A hidden decoration never gives its name away.
        QCOMPARE(CarouselRules::periodLine(blossom, DecorationLook::hidden), QStringLiteral("봄"));
        QCOMPARE(CarouselRules::periodLine(blossom, DecorationLook::revealed), blossom.periodText());
    }

    // The middle slot reads as the stage shows it, with nothing dangling where the stage shows
    // nothing; the others invite a look.
    void slotLabels_data()
    {
        // At r = 0 the label is the name, or a season-only phrase when hidden, followed by the
        // worn marker or the status text when either applies. At any other r it is the name or
        // phrase with the 보기 suffix, and the worn marker is dropped.
        QTest::addColumn<DecorationLook>("look");
        QTest::addColumn<int>("r");
        QTest::addColumn<bool>("worn");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("hidden") << DecorationLook::hidden << 0 << false << QString()
                                << QStringLiteral("아직 모르는 봄 장식");
        QTest::newRow("owned") << DecorationLook::owned << 0 << false << QString()
                               << QStringLiteral("blossom 모자");
        QTest::newRow("worn") << DecorationLook::owned << 0 << true << QString()
                              << QStringLiteral("blossom 모자, 착용 중");
        QTest::newRow("progress") << DecorationLook::revealed << 0 << false << QStringLiteral("12분 / 1시간")
                                  << QStringLiteral("blossom 모자, 12분 / 1시간");
        QTest::newRow("worn, beside")
            << DecorationLook::owned << -2 << true << QString() << QStringLiteral("blossom 모자 보기");
        QTest::newRow("hidden, beside") << DecorationLook::hidden << 1 << false << QString()
                                        << QStringLiteral("아직 모르는 봄 장식 보기");
    }
    void slotLabels()
    {
        QFETCH(DecorationLook, look);
        QFETCH(int, r);
        QFETCH(bool, worn);
        QFETCH(QString, status);
        QFETCH(QString, label);
        const auto blossom = testDecoration(QStringLiteral("blossom"), QStringLiteral("spring"),
            QStringLiteral("4-10"), QStringLiteral("4-30"));
        // The status is passed in rather than computed, so the label rule only decides whether to
        // append it.
        QCOMPARE(CarouselRules::slotAccessibilityLabel(blossom, look, r, worn, status), label);
    }

    // Each character in a row gives a column and the row number. stillRows start again at row 0,
    // so "..a" adds (2, 0) after the rows' (1, 0) and (0, 1). Every pixel takes one fixed
    // silhouette colour instead of the palette's.
    void silhouetteTakesBothRowLists()
    {
        auto d
            = testDecoration(QStringLiteral("x"), std::nullopt, QStringLiteral("1-1"), QStringLiteral("1-2"));
        d.rows = {QStringLiteral(".a"), QStringLiteral("a.")};
        d.stillRows = QStringList {QStringLiteral("..a")};
        const QList<Pixel> expected {{1, 0, QStringLiteral("#A79C91")}, {0, 1, QStringLiteral("#A79C91")},
            {2, 0, QStringLiteral("#A79C91")}};
        QCOMPARE(CarouselRules::silhouette(d), expected);
    }
};

KERPLIN_TEST(CarouselRulesTest)
#include "CarouselRulesTest.moc"
