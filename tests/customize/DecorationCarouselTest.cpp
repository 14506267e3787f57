/*
 * Tests the decoration carousel against the five-item January catalog, driving it with real mouse,
 * wheel, key and accessibility input on a virtual scheduler and clock. Each test builds a
 * CarouselFixture, sets state before show() builds the carousel, and then reads the outcome
 * through the model and the row. Indices 0 to 4 follow the catalog order: beanie, saekdong, pouch,
 * sprout, strawhat. settle() runs two virtual seconds so that pending moves and bounces finish
 * before a position or drag offset is checked.
 */
#include "customize/DecorationCarousel.h"

#include "CustomizeFixture.h"
#include "TestMain.h"
#include "customize/CarouselRow.h"
#include "customize/CustomizeTab.h"
#include "customize/CustomizeTabBar.h"
#include "customize/EmptyDecorationCard.h"
#include "pet/FallingLayer.h"
#include "ui/InUseBadge.h"
#include "ui/LineText.h"
#include "ui/RoundedTextButton.h"
#include "ui/WrappedText.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>

using namespace kerplin;
using namespace kerplin::test;

namespace {
using std::chrono::milliseconds;

// On 5 January: an owned snow hat, a new-year hat in season, a new-year pin revealed by its
// season but not yet in its window, a hidden spring sprout, a hidden summer hat.
QList<Decoration> januaryCatalog()
{
    // The order here fixes the item indices that every test selects, clicks or expects.
    return {
        testDecoration(QStringLiteral("beanie"), QStringLiteral("winter"), QStringLiteral("12-1"),
            QStringLiteral("2-28"), QStringLiteral("snow")),
        testDecoration(QStringLiteral("saekdong"), QStringLiteral("newyear"), QStringLiteral("12-29"),
            QStringLiteral("1-31")),
        testDecoration(QStringLiteral("pouch"), QStringLiteral("newyear"), QStringLiteral("1-20"),
            QStringLiteral("2-20")),
        testDecoration(QStringLiteral("sprout"), QStringLiteral("spring"), QStringLiteral("3-1"),
            QStringLiteral("5-31")),
        testDecoration(QStringLiteral("strawhat"), QStringLiteral("summer"), QStringLiteral("6-1"),
            QStringLiteral("8-31")),
    };
}

// Holds the state and catalog the carousel is built from. Tests may change state between
// construction and show(), because show() is what creates the carousel.
struct CarouselFixture : CustomizeFixture
{
    // The pet kind and sound switch feed the press tests. Only the beanie is owned, so it is the
    // only item that gets the wear button.
    explicit CarouselFixture(QList<Decoration> catalog = januaryCatalog())
    {
        state.petKind = PetKind::hobbang;
        state.soundOn = true;
        state.ownedDecorationIDs = QSet<QString> {QStringLiteral("beanie")};
        items = std::move(catalog);
    }
    // Shown at the page's width, so it comes on screen.
    DecorationCarousel& show()
    {
        // The factory receives the stage widget and parents the tab bar to it. The empty-catalog
        // test relies on this when it finds the bar under the empty card.
        carousel = std::make_unique<DecorationCarousel>(
            DecorationCarousel::Services {state, items, sound(), scheduler, clock},
            [this](QWidget* stage) { return new CustomizeTabBar(state, CustomizeTab::decoration, stage); });
        // The width is 324 and the height comes from heightForWidth, so the carousel lays out as
        // it would on the page before any slot rect is read.
        carousel->resize(324, carousel->heightForWidth(324));
        carousel->show();
        // Flushes pending events so that whatever the carousel does on coming on screen, such as
        // clearing the new-decoration flag, has run before the test asserts.
        QCoreApplication::processEvents();
        return *carousel;
    }
    DecorationCarouselModel& model() { return carousel->model(); }
    CarouselRow& row() { return *carousel->row(); }
    // Two virtual seconds are enough for the 160 ms bounce delay and the spring-back animations
    // checked below.
    void settle() { scheduler.advanceSeconds(2); }

    // Sends a press, two moves (at half of dx, then the full dx) and a release at the row's
    // centre. The moves are built by hand so each one carries the held left button.
    void drag(double dx)
    {
        const QPointF start(row().width() / 2.0, row().height() / 2.0);
        const QPointF end = start + QPointF(dx, 0);
        QTest::mousePress(&row(), Qt::LeftButton, {}, start.toPoint());
        for (const QPointF at : {start + QPointF(dx / 2, 0), end}) {
            QMouseEvent move(QEvent::MouseMove, at, row().mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&row(), &move);
        }
        QTest::mouseRelease(&row(), Qt::LeftButton, {}, end.toPoint());
    }

    QList<Decoration> items;
    std::unique_ptr<DecorationCarousel> carousel;
};
} // namespace

// The decoration carousel: coming on screen, clicks, drags and scrolls in virtual time, the texts
// of each look, wearing and taking off, and the empty catalog.
class DecorationCarouselTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pouch is worn here, and it is the selection expected even though saekdong is in season.
    void comingOnScreenClearsTheFlagAndSelectsTheWornItem()
    {
        CarouselFixture f;
        f.state.hasNewDecoration = true;
        f.state.wornDecorationID = QStringLiteral("pouch");
        f.show();
        QCOMPARE(f.state.hasNewDecoration(), false);
        // Worn beats the new-year hat, which is in season.
        QCOMPARE(f.model().selected(), 2);

        // A second fixture with nothing worn and the flag left alone.
        CarouselFixture plain;
        plain.show();
        QCOMPARE(plain.model().selected(), 0); // the beanie's window wraps past New Year
    }

    // A slot two places right is selected at once without sound. The bounce lands exactly 160 ms
    // later, and after settling the animated position has reached 2.0.
    void clickingASlotTwoPlacesAwayMovesTwiceAndBouncesLater()
    {
        CarouselFixture f;
        f.show();
        const QPointF target = f.row().slotRect(2).center();
        QTest::mouseClick(&f.row(), Qt::LeftButton, {}, target.toPoint());
        QCOMPARE(f.model().selected(), 2);
        QVERIFY(f.sounds.isEmpty());
        QCOMPARE(f.model().shakeCount(), 0);
        // 159 ms then 1 ms pins the bounce delay to exactly 160 ms.
        f.scheduler.advance(milliseconds(159));
        QCOMPARE(f.model().shakeCount(), 0);
        f.scheduler.advance(milliseconds(1));
        QCOMPARE(f.model().shakeCount(), 1);
        QCOMPARE(f.model().bounce().target(), PetBounce::flat);
        f.settle();
        QCOMPARE(f.model().positionAt(f.clock.now()), 2.0);

        // The middle slot: the own pet's sound, and a bounce without moving.
        QTest::mouseClick(&f.row(), Qt::LeftButton, {}, f.row().slotRect(2).center().toPoint());
        // Slot 2 is now the middle slot, so pressing it plays the pet's sound and bounces again
        // without changing the selection.
        QCOMPARE(f.sounds, QList {PetKind::hobbang});
        QCOMPARE(f.model().selected(), 2);
        QCOMPARE(f.model().shakeCount(), 2);

        // With sound off, the press still bounces (shakeCount 3) but records no new sound.
        f.state.soundOn = false;
        QTest::mouseClick(&f.row(), Qt::LeftButton, {}, f.row().slotRect(2).center().toPoint());
        QCOMPARE(f.sounds.size(), 1);
        QCOMPARE(f.model().shakeCount(), 3);
    }

    void slotsThreeAwayTakeNoClicks()
    {
        CarouselFixture f;
        f.show();
        // The far-right slot (r = 4) sits under the r = 2 slot's edge or nowhere: never hit.
        for (int x = 0; x < f.row().width(); x += 2) {
            // Every hit tested across the row at a height near its bottom resolves to index 2 or
            // less, with the selection at 0.
            const auto hit = f.row().itemAt(QPointF(x, f.row().height() - 10));
            QVERIFY(!hit || *hit <= 2);
        }
    }

    void dragsFollowTheirThresholds_data()
    {
        QTest::addColumn<int>("startAt");
        QTest::addColumn<double>("dx");
        QTest::addColumn<int>("selected");
        // The step threshold lies between 30 and 31 points of horizontal drag, in either
        // direction.
        QTest::newRow("30 left springs back") << 1 << -30.0 << 1;
        QTest::newRow("31 left steps on") << 1 << -31.0 << 2;
        QTest::newRow("31 right steps back") << 1 << 31.0 << 0;
        // Even a 150-point drag moves only one item.
        QTest::newRow("long drag one step") << 1 << -150.0 << 2;
        // Index 4 is the last item, so a leftward drag there has nothing to step onto and springs
        // back.
        QTest::newRow("-31 at the end") << 4 << -31.0 << 4;
    }
    void dragsFollowTheirThresholds()
    {
        QFETCH(int, startAt);
        QFETCH(double, dx);
        QFETCH(int, selected);
        CarouselFixture f;
        f.show();
        // Moves from the initial index 0 to startAt. Settling first keeps that move's bounce out
        // of the shake count taken next.
        f.model().moveBy(startAt);
        f.settle();
        const int shakes = f.model().shakeCount();
        f.drag(dx);
        QCOMPARE(f.model().selected(), selected);
        f.settle();
        QCOMPARE(f.model().dragXAt(f.clock.now()), 0.0);
        // A drag that changes the selection bounces once; one that springs back does not.
        QCOMPARE(f.model().shakeCount(), shakes + (selected != startAt ? 1 : 0));
        QVERIFY(f.sounds.isEmpty()); // a drag is no press
    }

    void pullingPastAnEndFollowsAQuarter()
    {
        // A one-item catalog, so a rightward pull goes past the end at once.
        CarouselFixture f({januaryCatalog().first()});
        f.show();
        const QPointF start(f.row().width() / 2.0, 50);
        QTest::mousePress(&f.row(), Qt::LeftButton, {}, start.toPoint());
        QMouseEvent move(QEvent::MouseMove, start + QPointF(80, 0),
            f.row().mapToGlobal(start + QPointF(80, 0)), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&f.row(), &move);
        // Past an end the offset is a quarter of the pointer's travel: 80 points give 20.
        QCOMPARE(f.model().dragXAt(f.clock.now()), 20.0);
        QTest::mouseRelease(&f.row(), Qt::LeftButton, {}, (start + QPointF(80, 0)).toPoint());
        f.settle();
        QCOMPARE(f.model().dragXAt(f.clock.now()), 0.0);
        QCOMPARE(f.model().selected(), 0);
    }

    void sidewaysScrollsSwipe()
    {
        CarouselFixture f;
        f.show();
        const QPointF at(100, 50);
        // A wheel notch to the right shows the next decoration.
        QWheelEvent notch(at, f.row().mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, {},
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&f.row(), &notch);
        QCOMPARE(f.model().selected(), 1);
        // A touchpad scroll follows the fingers and ends like a drag once it stops.
        for (int i = 0; i < 4; ++i) {
            // Phased pixel scrolls accumulate: 4 × -10 = -40 points, beyond the 30-point
            // threshold. The step waits until CarouselRow::scrollSettle passes with no further
            // scroll.
            QWheelEvent scroll(at, f.row().mapToGlobal(at), QPoint(-10, 0), QPoint(-80, 0), Qt::NoButton, {},
                Qt::ScrollUpdate, false);
            QCoreApplication::sendEvent(&f.row(), &scroll);
        }
        QCOMPARE(f.model().selected(), 1);
        // Nothing is decided before this delay; the step from 1 to 2 happens only once it has
        // passed.
        f.scheduler.advance(CarouselRow::scrollSettle);
        QCOMPARE(f.model().selected(), 2);
        // An upright scroll is not the carousel's.
        QWheelEvent upright(at, f.row().mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {},
            Qt::NoScrollPhase, false);
        // A purely vertical notch leaves the selection unchanged.
        QCoreApplication::sendEvent(&f.row(), &upright);
        QCOMPARE(f.model().selected(), 2);
    }

    void textsOfEachLook()
    {
        CarouselFixture f;
        // 3599 seconds is 59 min 59 s, and the progress line shows whole minutes only, as 59 of
        // the hour.
        f.state.day.todaySeconds = 59 * 60 + 59;
        auto& carousel = f.show();
        // The beanie is owned and not worn, so the action button is shown and the hint is hidden.
        QVERIFY(carousel.actionButton()->isVisible());
        QCOMPARE(carousel.actionButton()->text(), QStringLiteral("착용하기"));
        QCOMPARE(carousel.actionButton()->toolTip(), QStringLiteral("beanie 요약"));
        QVERIFY(!carousel.hintText()->isVisible());

        // Index 1, saekdong: in its window on 5 January and not owned, so it gets a progress line
        // and no action button. The row's accessible name is the item name followed by the
        // progress.
        f.model().moveBy(1); // in season, not owned: the progress
        QCOMPARE(carousel.statusLine()->text(), QStringLiteral("59분 / 1시간"));
        QCOMPARE(carousel.nameText()->text(), QStringLiteral("saekdong 모자"));
        QCOMPARE(carousel.hintText()->text(), QStringLiteral("이 기간에 포르미와 1시간 함께하면 생겨요"));
        QVERIFY(!carousel.actionButton()->isVisible());
        QCOMPARE(f.row().accessibleName(), QStringLiteral("saekdong 모자, 59분 / 1시간"));

        // Index 2, pouch: its window opens on 1-20, so the status line is empty and the hint gives
        // that start date.
        f.model().moveBy(1); // revealed, out of its window
        QCOMPARE(carousel.statusLine()->text(), QString());
        QCOMPARE(carousel.hintText()->text(), QStringLiteral("1월 20일부터 모을 수 있어요"));

        // Index 3, sprout: hidden, so its name becomes "?" and only its season is told.
        f.model().moveBy(1); // hidden
        QCOMPARE(carousel.nameText()->text(), QStringLiteral("?"));
        QCOMPARE(carousel.periodLine()->text(), QStringLiteral("봄"));
        QCOMPARE(carousel.hintText()->text(), QStringLiteral("봄이 오면 알 수 있어요"));
        QCOMPARE(f.row().accessibleName(), QStringLiteral("아직 모르는 봄 장식"));
    }

    void wearingBouncesAndTakingOffDoesNot()
    {
        CarouselFixture f;
        auto& carousel = f.show();
        QVERIFY(!carousel.wornBadge()->isVisible());
        // The falling layer exists because the beanie's decoration carries "snow".
        QVERIFY(f.row().fallingLayer()); // the beanie's snow over the middle slot
        QTest::mouseClick(carousel.actionButton(), Qt::LeftButton);
        QCOMPARE(f.state.wornDecorationID(), QStringLiteral("beanie"));
        // Wearing bounces both the model and the falling layer once.
        QCOMPARE(f.model().shakeCount(), 1);
        QCOMPARE(f.row().fallingLayer()->shakeCount(), 1);
        QVERIFY(carousel.wornBadge()->isVisible());
        QCOMPARE(carousel.actionButton()->text(), QStringLiteral("해제하기"));
        // Said with the decoration, as the badge shows it beside the name.
        QCOMPARE(f.row().accessibleName(), QStringLiteral("beanie 모자, 착용 중"));

        QTest::mouseClick(carousel.actionButton(), Qt::LeftButton);
        // Taking the decoration off leaves the shake count at 1: no bounce.
        QCOMPARE(f.state.wornDecorationID(), std::nullopt);
        QCOMPARE(f.model().shakeCount(), 1);
        QVERIFY(!carousel.wornBadge()->isVisible());
        QCOMPARE(f.row().accessibleName(), QStringLiteral("beanie 모자"));

        // The badge follows a change made elsewhere (the profile sync) while the page is open.
        f.state.wornDecorationID = QStringLiteral("beanie");
        // The state change reaches the badge asynchronously, hence the retrying check.
        QTRY_VERIFY(carousel.wornBadge()->isVisible());
    }

    void eachSlotWithinTwoPlacesIsAButtonThatPressesAsAClickDoes()
    {
        CarouselFixture f;
        f.state.day.todaySeconds = 59 * 60 + 59;
        f.show();
        // The row's accessible interface exposes one child per slot within two places of the
        // selection.
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&f.row());
        QVERIFY(row);
        // Each child's name, or a note of what is wrong with it.
        const auto names = [&] {
            QStringList list;
            for (int i = 0; i < row->childCount(); ++i) {
                QAccessibleInterface* slot = row->child(i);
                // A child is named only if it is a Button, reports this row as parent and sits at
                // the index it was fetched from; otherwise a marker stands in the list.
                const bool sound = slot->role() == QAccessible::Button && slot->parent() == row
                    && row->indexOfChild(slot) == i;
                list << (sound ? slot->text(QAccessible::Name) : QStringLiteral("(not a button of the row)"));
            }
            return list;
        };
        // At the first item: itself and two to its right; the rest are three or more away.
        QCOMPARE(names(),
            (QStringList {QStringLiteral("beanie 모자"), QStringLiteral("saekdong 모자 보기"),
                QStringLiteral("pouch 모자 보기")}));

        // Pressing the slot two places away moves there at once and bounces later, as a click.
        QAccessibleInterface* pouch = row->child(2);
        QVERIFY(pouch->actionInterface());
        QCOMPARE(
            pouch->actionInterface()->actionNames(), QStringList {QAccessibleActionInterface::pressAction()});
        // Hit-testing the child's own centre must find that same child, so its rect and childAt
        // agree.
        QVERIFY(row->childAt(pouch->rect().center().x(), pouch->rect().center().y()) == pouch);
        pouch->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.model().selected(), 2);
        // The accessible press follows the click timing: an immediate select, then a bounce at 160
        // ms.
        f.scheduler.advance(milliseconds(160));
        QCOMPARE(f.model().shakeCount(), 1);
        f.settle();
        // At index 2 all five items are within two places, so five children appear. Only the
        // middle slot's name lacks the trailing "보기".
        QCOMPARE(names(),
            (QStringList {QStringLiteral("beanie 모자 보기"), QStringLiteral("saekdong 모자 보기"),
                QStringLiteral("pouch 모자"), QStringLiteral("아직 모르는 봄 장식 보기"),
                QStringLiteral("아직 모르는 여름 장식 보기")}));

        // The middle slot: the own pet's sound and a bounce, without moving.
        row->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.sounds, QList {PetKind::hobbang});
        QCOMPARE(f.model().selected(), 2);
        QCOMPARE(f.model().shakeCount(), 2);
    }

    void arrowKeysStepAsASwipeDoes()
    {
        CarouselFixture f;
        f.show();
        // The row takes focus from Tab only, not from clicks.
        QCOMPARE(f.row().focusPolicy(), Qt::TabFocus);
        f.carousel->activateWindow();
        // Key events need an active window for setFocus to take, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(f.carousel.get()));
        f.row().setFocus();
        QTest::keyClick(&f.row(), Qt::Key_Right);
        QCOMPARE(f.model().selected(), 1);
        f.scheduler.advance(milliseconds(160));
        QCOMPARE(f.model().shakeCount(), 1);
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&f.row());
        // The accessible focus child follows the selection and carries the slot's accessible name.
        QCOMPARE(row->focusChild()->text(QAccessible::Name), f.row().slotAccessibleName(1));
        QTest::keyClick(&f.row(), Qt::Key_Left);
        QCOMPARE(f.model().selected(), 0);
        f.settle();
        // Past the first item a swipe springs back: no move, no bounce.
        const int shakes = f.model().shakeCount();
        QTest::keyClick(&f.row(), Qt::Key_Left);
        f.settle();
        QCOMPARE(f.model().selected(), 0);
        QCOMPARE(f.model().shakeCount(), shakes);
        // Six right presses from index 0 stop at the last index, 4.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(&f.row(), Qt::Key_Right);
        QCOMPARE(f.model().selected(), 4);
    }

    void theNameRowSitsTenPointsUnderTheCarousel()
    {
        CarouselFixture f;
        f.state.wornDecorationID = QStringLiteral("beanie");
        auto& carousel = f.show();
        // Geometries are in the carousel's coordinates and are compared after show() has laid them
        // out.
        const QRect row = f.row().geometry();
        const QRect name = carousel.nameText()->geometry();
        const QRect badge = carousel.wornBadge()->geometry();
        // 6 points of the stage's spacing and the name row's 4 points of padding.
        QCOMPARE(std::min(name.top(), badge.top()) - (row.bottom() + 1), 10);
    }

    void anEmptyCatalogShowsOnlyTheEmptyCard()
    {
        // With no items, the carousel builds neither the row nor the action button.
        CarouselFixture f {QList<Decoration>()};
        auto& carousel = f.show();
        QVERIFY(carousel.emptyCard()->isVisible());
        QVERIFY(!carousel.row());
        QVERIFY(!carousel.actionButton());
        // The tab bar is reparented into the empty card, because the factory is handed that card
        // as its stage.
        QVERIFY(carousel.findChild<CustomizeTabBar*>()->parentWidget() == carousel.emptyCard());
        // The height is the empty card's minimum, whatever heightForWidth(324) gives for no items.
        QCOMPARE(carousel.height(), EmptyDecorationCard::minimumHeight);
        // Nothing to move, and nothing keeps ticking.
        carousel.model().moveBy(1);
        carousel.model().pressSlot(0);
        carousel.model().dragEnded(-100);
        f.scheduler.advance(milliseconds(100));
        // After the model calls, no timer or animation is left queued on the scheduler.
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }
};

KERPLIN_TEST(DecorationCarouselTest)
#include "DecorationCarouselTest.moc"
