/*
 * Checks the mappings the settings page relies on, with no widgets. SettingsSliders turns a slider
 * value into one of four PetSize stops and back, and a volume into a percent position and text.
 * SettingsMenu::versionText names a release or a development build. StatusTrayRules drives the
 * tray's open state from a Published ActivityStatus and writes choices into a Published optional
 * StatusIcon. The tray tests watch openChanged with QSignalSpy; the signal's second argument
 * records whether the change is animated.
 */
#include "TestMain.h"
#include "popover/home/SettingsMenu.h"
#include "popover/home/SettingsSliders.h"
#include "popover/home/StatusTrayRules.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace kerplin;

// Registers these types with the meta-type system so QTest can use them as data columns.
Q_DECLARE_METATYPE(PetSize)
Q_DECLARE_METATYPE(std::optional<QString>)

// What the settings' sliders stand for, the version line, and the status tray's rules, all
// without a page.
class SettingsLogicTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theSizeSliderSnapsToTheNearestOfFourStops_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<PetSize>("size");
        QTest::newRow("0") << 0.0 << PetSize::small;
        QTest::newRow("0.49") << 0.49 << PetSize::small;
        // 0.5 lies exactly between stops 0 and 1; expecting medium shows that ties round away from
        // zero, not to even.
        QTest::newRow("0.5, half away from zero") << 0.5 << PetSize::medium;
        QTest::newRow("1.49") << 1.49 << PetSize::medium;
        QTest::newRow("1.5") << 1.5 << PetSize::large;
        QTest::newRow("2.5") << 2.5 << PetSize::huge;
        QTest::newRow("3") << 3.0 << PetSize::huge;
        // -0.4 rounds to stop 0, so it is small before any clamping takes place.
        QTest::newRow("-0.4") << -0.4 << PetSize::small;
        // -0.6 would round to -1 and is held at the lowest stop.
        QTest::newRow("-0.6, clamped") << -0.6 << PetSize::small;
        QTest::newRow("3.7, clamped") << 3.7 << PetSize::huge;
        // Infinity is clamped to the top stop; NaN must still land on a defined stop, the lowest.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << PetSize::huge;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << PetSize::small;
    }

    void theSizeSliderSnapsToTheNearestOfFourStops()
    {
        QFETCH(double, value);
        QFETCH(PetSize, size);
        QCOMPARE(SettingsSliders::size(value), size);
    }

    void eachSizeReadsAsItsStopAndName()
    {
        const QStringList names {QStringLiteral("작게"), QStringLiteral("보통"), QStringLiteral("크게"),
            QStringLiteral("아주 크게")};
        for (PetSize size : allCases<PetSize>()) {
            // Each stop's slider value is its index as a double, for example 2.0 for large, and
            // reading that value back gives the same size.
            QCOMPARE(SettingsSliders::sizeValue(size), double(sizeIndex(size)));
            QCOMPARE(SettingsSliders::size(SettingsSliders::sizeValue(size)), size);
            QCOMPARE(SettingsSliders::sizeName(size), names[sizeIndex(size)]);
        }
    }

    void theVolumeReadsAsTheSlidersPercentage_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("lowest") << 0.05 << 5 << QStringLiteral("5%");
        QTest::newRow("highest") << 2.0 << 200 << QStringLiteral("200%");
        QTest::newRow("default") << 0.7 << 70 << QStringLiteral("70%");
        // 0.29 × 100 is 28.999…: the slider's step, not the truncated product.
        QTest::newRow("0.29") << 0.29 << 29 << QStringLiteral("29%");
        QTest::newRow("0.57") << 0.57 << 57 << QStringLiteral("57%");
        // 0.333 is 33.3 percent and reads as step 33.
        QTest::newRow("between steps") << 0.333 << 33 << QStringLiteral("33%");
        // Stored volumes outside the slider's range are clamped to positions 5 to 200, so 0.0
        // reads as 5 and 50.0 reads as 200.
        QTest::newRow("stored below the range") << 0.0 << 5 << QStringLiteral("5%");
        QTest::newRow("stored above the range") << 50.0 << 200 << QStringLiteral("200%");
        QTest::newRow("huge") << 1e300 << 200 << QStringLiteral("200%");
        // NaN falls to the lowest position, 5.
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << 5 << QStringLiteral("5%");
    }

    void theVolumeReadsAsTheSlidersPercentage()
    {
        QFETCH(double, volume);
        QFETCH(int, position);
        QFETCH(QString, text);
        QCOMPARE(SettingsSliders::volumePosition(volume), position);
        QCOMPARE(SettingsSliders::volumeText(volume), text);
        // The reverse mapping is position / 100, so 70 gives 0.7; it starts from the clamped
        // position, not from the stored volume.
        QCOMPARE(SettingsSliders::volume(position), position / 100.0);
    }

    void theVersionLineNamesADevelopmentBuild_data()
    {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("release") << std::optional(QStringLiteral("1.4.0")) << QStringLiteral("버전 1.4.0");
        QTest::newRow("none") << std::optional<QString>() << QStringLiteral("개발 빌드");
        // An empty string counts as no version, the same as an empty optional.
        QTest::newRow("empty") << std::optional(QString()) << QStringLiteral("개발 빌드");
    }

    void theVersionLineNamesADevelopmentBuild()
    {
        QFETCH(std::optional<QString>, version);
        QFETCH(QString, text);
        QCOMPARE(SettingsMenu::versionText(version), text);
    }

    void theTrayOpensOnlyFromTheWorkingBadgeAndClosesWhenWorkEnds()
    {
        Published<ActivityStatus> status {ActivityStatus::resting};
        Published<std::optional<StatusIcon>> icon;
        StatusTrayRules rules({status, icon});
        QSignalSpy opened(&rules, &StatusTrayRules::openChanged);
        // While resting there is no badge, and a press where it would be leaves the tray closed.
        QVERIFY(!rules.showsBadge());
        rules.pressBadge();
        QVERIFY(!rules.isOpen());

        status = ActivityStatus::working;
        QVERIFY(rules.showsBadge());
        rules.pressBadge();
        QVERIFY(rules.isOpen());
        rules.pressBadge();
        QVERIFY(!rules.isOpen());
        rules.pressBadge();
        // Three changes so far: the press while resting changed nothing, then the tray opened,
        // closed and opened again.
        QCOMPARE(opened.size(), 3);
        // Index 1 of the recorded arguments is the animated flag.
        QCOMPARE(opened.last().at(1).toBool(), true); // animated

        // Resting: the badge goes and the tray closes, animated.
        status = ActivityStatus::resting;
        QVERIFY(!rules.showsBadge());
        // Changing only the status closes the tray, without any press.
        QVERIFY(!rules.isOpen());
        QCOMPARE(opened.last(), (QVariantList {false, true}));
        QCOMPARE(icon(), std::nullopt);
    }

    void aPressOutsideOnlyClosesAndAChoiceIsStored()
    {
        Published<ActivityStatus> status {ActivityStatus::working};
        Published<std::optional<StatusIcon>> icon {StatusIcon::music};
        StatusTrayRules rules({status, icon});
        int assignments = 0;
        QObject observer;
        // Counts every assignment to icon, so a close without a pick can be shown to write
        // nothing, not even the same value.
        icon.subscribe(&observer, [&](const std::optional<StatusIcon>&) { ++assignments; });

        rules.pressBadge();
        // Closing by a press outside assigns nothing to the icon.
        rules.pressOutside();
        QVERIFY(!rules.isOpen());
        QCOMPARE(assignments, 0);
        QCOMPARE(icon(), std::optional(StatusIcon::music));

        rules.pressBadge();
        // A pick stores the icon and closes the tray in one step.
        rules.pick(StatusIcon::code);
        QCOMPARE(icon(), std::optional(StatusIcon::code));
        QVERIFY(!rules.isOpen());
        // The no-icon button clears the icon.
        rules.pressBadge();
        rules.pick(std::nullopt);
        QCOMPARE(icon(), std::nullopt);
        QVERIFY(!rules.isOpen());

        // The root's reset does not animate.
        QSignalSpy opened(&rules, &StatusTrayRules::openChanged);
        rules.pressBadge();
        // setOpen with false as its second argument closes the tray without animation, as the
        // root's reset does.
        rules.setOpen(false, false);
        QCOMPARE(opened.last(), (QVariantList {false, false}));
    }
};

KERPLIN_TEST(SettingsLogicTest)
#include "SettingsLogicTest.moc"
