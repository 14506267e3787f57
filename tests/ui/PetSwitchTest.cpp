/*
 * Tests the settings switch with a virtual clock and scheduler, so the knob's slide moves only
 * when a test advances the scheduler by hand. Each test builds a SwitchFixture, which shows the
 * switch under an appearance fixture. Clicks, setChecked and scheduler.advance then drive it, and
 * the tests read back knobPosition, knobRect, isAnimating, the accessible interface and grabbed
 * pixels. Hidden, the switch takes its new state at once and schedules nothing.
 */
#include "ui/PetSwitch.h"

#include "TestMain.h"
#include "UiFixture.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "ui/Palette.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(Appearance)

namespace {
// Members are built in declaration order: the clock exists before the scheduler takes its address,
// and both exist before the switch's constructor is handed them.
struct SwitchFixture
{
    SwitchFixture()
        : toggle(QStringLiteral("돌아다니기"), clock, scheduler)
    {
        toggle.show();
    }
    AppearanceFixture appearance;
    VirtualClock clock;
    VirtualScheduler scheduler {&clock};
    PetSwitch toggle;
};
} // namespace

// The settings' switch: clicks on its capsule, the knob's slide in virtual time, its colours,
// and what accessibility sees.
class PetSwitchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aClickFlipsItAndTheKnobSlidesEasedOut()
    {
        SwitchFixture f;
        // Off, the 14-point knob sits 2 points in from the top-left of the 32 by 18 capsule.
        QCOMPARE(f.toggle.size(), QSize(32, 18));
        QVERIFY(!f.toggle.isChecked());
        QCOMPARE(f.toggle.knobRect(), QRectF(2, 2, 14, 14));
        QSignalSpy clicked(&f.toggle, &QAbstractButton::clicked);

        // (16, 9) is the middle of the 32 by 18 capsule.
        QTest::mouseClick(&f.toggle, Qt::LeftButton, {}, QPoint(16, 9));
        QVERIFY(f.toggle.isChecked());
        QCOMPARE(clicked.size(), 1);
        QVERIFY(f.toggle.isAnimating());
        // Eased out: ahead of a steady pace at a third of the time, there at 0.15 s.
        f.scheduler.advance(50ms);
        QVERIFY2(f.toggle.knobPosition() > 0.4 && f.toggle.knobPosition() < 1,
            qPrintable(QString::number(f.toggle.knobPosition())));
        // 50 + 120 = 170 ms, past the 0.15 s slide, so the knob has arrived and the animation has
        // stopped.
        f.scheduler.advance(120ms);
        QCOMPARE(f.toggle.knobPosition(), 1.0);
        QVERIFY(!f.toggle.isAnimating());
        // On, the knob is 2 points in from the right: 32 - 2 - 14 = 16.
        QCOMPARE(f.toggle.knobRect(), QRectF(16, 2, 14, 14));

        // Its owner's change slides back the same way.
        f.toggle.setChecked(false);
        // A change made in code animates just like a click, but it does not emit clicked, so the
        // count below stays at 1.
        QVERIFY(f.toggle.isAnimating());
        f.scheduler.advance(200ms);
        QCOMPARE(f.toggle.knobPosition(), 0.0);
        QCOMPARE(clicked.size(), 1);
    }

    void offScreenItTakesItsStateAtOnce()
    {
        SwitchFixture f;
        f.toggle.hide();
        f.toggle.setChecked(true);
        QVERIFY(!f.toggle.isAnimating());
        QCOMPARE(f.toggle.knobPosition(), 1.0);
        // Nothing was queued on the scheduler, so no later advance could move the knob.
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    void onlyTheCapsuleOfAnEnabledSwitchTakesClicks()
    {
        SwitchFixture f;
        // The capsule's rounded corner is outside it (a null point would mean the centre).
        QTest::mouseClick(&f.toggle, Qt::LeftButton, {}, QPoint(1, 0));
        QVERIFY(!f.toggle.isChecked());
        f.toggle.setEnabled(false);
        // Disabled, even a click in the capsule's middle leaves the state alone.
        QTest::mouseClick(&f.toggle, Qt::LeftButton, {}, QPoint(16, 9));
        QVERIFY(!f.toggle.isChecked());
        f.toggle.setEnabled(true);
        // (3, 9) is near the left end but at half height, so it falls inside the rounded end.
        QTest::mouseClick(&f.toggle, Qt::LeftButton, {}, QPoint(3, 9));
        QVERIFY(f.toggle.isChecked());
    }

    void accessibilitySeesACheckBoxNamedByItsTitle()
    {
        SwitchFixture f;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&f.toggle);
        QVERIFY(node);
        // The role is CheckBox, the name comes from the title passed to the constructor, and the
        // state follows checked and enabled.
        QCOMPARE(node->role(), QAccessible::CheckBox);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("돌아다니기"));
        QVERIFY(!node->state().checked);
        f.toggle.setChecked(true);
        QVERIFY(node->state().checked);
        f.toggle.setEnabled(false);
        QVERIFY(node->state().disabled);
    }

    void eachStateTakesItsColours_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }

    void eachStateTakesItsColours()
    {
        QFETCH(Appearance, appearance);
        SwitchFixture f;
        // The appearance is changed after the switch is made, so the grabs check that painting
        // follows the new appearance.
        f.appearance.set(appearance);
        const auto colours = [&] {
            const QImage image = grabbed(f.toggle);
            return std::pair(
                image.pixelColor(26, 9), image.pixelColor(f.toggle.knobRect().center().toPoint()));
        };
        // Off: the capsule is line-grey where the knob is not, the knob is the background.
        auto [track, knob] = colours();
        QVERIFY(near(track, Palette::line().resolved(appearance)));
        QVERIFY(near(knob, Palette::background().resolved(appearance)));

        f.toggle.setChecked(true);
        f.scheduler.advance(200ms);
        const QImage on = grabbed(f.toggle);
        // On, the knob covers x 16 to 30, so the track is sampled at (5, 9) on the left instead.
        QVERIFY(near(on.pixelColor(5, 9), Palette::ink().resolved(appearance)));
        QVERIFY(near(on.pixelColor(f.toggle.knobRect().center().toPoint()),
            Palette::background().resolved(appearance)));
        // The on image, laid on the background colour, goes to keepShot under a name for each
        // appearance.
        keepShot(onGround(on, Palette::background().resolved(appearance)),
            QStringLiteral("pet-switch-on-%1").arg(appearance == Appearance::dark ? "dark" : "light"));
    }
};

KERPLIN_TEST(PetSwitchTest)
#include "PetSwitchTest.moc"
