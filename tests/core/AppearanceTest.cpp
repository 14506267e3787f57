/*
 * Checks how an AppearanceController turns a chosen mode and the desktop colour scheme into a
 * light or dark appearance, and how that appearance reaches drawing. Tests build the controller
 * over DesktopSettings with no bus and set colorScheme by hand, so every change comes from the
 * test. A window subscribes to the controller's effective value and stores it with
 * WindowAppearance. Palette colours then resolve against the window that holds a widget, and a
 * widget in no such window resolves light. Menu icons are checked pixel by pixel at twice their
 * size, including a disc that follows the menu's appearance.
 */
#include "StateFixture.h"
#include "TestMain.h"
#include "core/AppearanceController.h"
#include "platform/DesktopSettings.h"
#include "ui/AppearanceMenuIcon.h"
#include "ui/Palette.h"
#include "ui/WindowAppearance.h"

#include <QDBusConnection>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QWidget>

using namespace kerplin;

// Registers the enums with the meta-type system so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(kerplin::AppearanceMode)
Q_DECLARE_METATYPE(kerplin::DesktopColorScheme)
Q_DECLARE_METATYPE(kerplin::Appearance)

namespace {

// Desktop settings that never reach a bus; tests assign the scheme themselves.
std::unique_ptr<DesktopSettings> offlineDesktop()
{
    // Each call builds a fresh settings object, so a scheme assigned in one test never carries
    // into the next.
    return std::make_unique<DesktopSettings>(QDBusConnection(QStringLiteral("kerplin-no-bus")));
}

// `color` as `widget` draws it.
QColor drawnColor(const DynamicColor& color, const QWidget& widget)
{
    // The image is filled transparent first, so the pixel read back holds only what the fill
    // painted, including any alpha of the colour.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // current(&widget) picks the value for the appearance of the widget's window, so one
    // DynamicColor can draw differently per widget. The temporary painter ends with this
    // statement, so painting is finished before the pixel is read.
    QPainter(&image).fillRect(image.rect(), color.current(&widget));
    return image.pixelColor(1, 1);
}

} // namespace

class AppearanceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // System mode follows the scheme and treats no preference as light; light and dark modes
    // ignore the scheme entirely.
    void resolvesTheMode_data()
    {
        QTest::addColumn<AppearanceMode>("mode");
        QTest::addColumn<DesktopColorScheme>("scheme");
        QTest::addColumn<Appearance>("expected");
        QTest::newRow("system, no preference")
            << AppearanceMode::system << DesktopColorScheme::NoPreference << Appearance::light;
        QTest::newRow("system, dark")
            << AppearanceMode::system << DesktopColorScheme::PreferDark << Appearance::dark;
        QTest::newRow("system, light")
            << AppearanceMode::system << DesktopColorScheme::PreferLight << Appearance::light;
        QTest::newRow("light over a dark desktop")
            << AppearanceMode::light << DesktopColorScheme::PreferDark << Appearance::light;
        QTest::newRow("dark over a light desktop")
            << AppearanceMode::dark << DesktopColorScheme::PreferLight << Appearance::dark;
    }
    void resolvesTheMode()
    {
        QFETCH(AppearanceMode, mode);
        QFETCH(DesktopColorScheme, scheme);
        QFETCH(Appearance, expected);
        auto desktop = offlineDesktop();
        // The scheme is in place before the controller exists, so these rows check what it
        // resolves from the start, not its reaction to a change.
        desktop->colorScheme = scheme;
        AppearanceController controller(*desktop);
        controller.setMode(mode);
        QCOMPARE(controller.appearance(), expected);
    }

    // A window that follows the controller carries each new appearance; its widgets' colours
    // resolve against it, while a window that follows none stays light.
    void paletteColoursFollowAChangeOfAppearance()
    {
        auto desktop = offlineDesktop();
        AppearanceController controller(*desktop);
        QList<Appearance> delivered;
        QList<Appearance> seenWhileDelivered;
        QWidget window;
        auto* inside = new QWidget(&window);
        const QWidget elsewhere;
        // The subscriber does not fire on subscribing, since the first delivered value is dark. It
        // records what the controller reports during delivery, and the later comparison needs that
        // equal to the delivered value, so the controller must hold the new appearance before
        // notifying.
        controller.effective.subscribe(&window, [&](Appearance a) {
            delivered.append(a);
            seenWhileDelivered.append(controller.appearance());
            WindowAppearance::set(&window, a);
        });
        QSignalSpy changed(&controller, &AppearanceController::appearanceChanged);

        const DynamicColor& stage = Palette::stage();
        // No appearance has been set on the window yet, so the stage colour draws its light value.
        QCOMPARE(drawnColor(stage, *inside), QColor(0xEA, 0xDF, 0xD2));

        // Assigning the scheme alone drives the chain: the controller, still in system mode, turns
        // dark and the subscriber marks the window before this draw.
        desktop->colorScheme = DesktopColorScheme::PreferDark;
        QCOMPARE(drawnColor(stage, *inside), QColor(0x30, 0x2A, 0x27));
        // This top-level widget has no subscriber, so it keeps drawing light.
        QCOMPARE(drawnColor(stage, elsewhere), QColor(0xEA, 0xDF, 0xD2));
        // The same colour object switches back when the user forces light.
        controller.setMode(AppearanceMode::light);
        QCOMPARE(drawnColor(stage, *inside), QColor(0xEA, 0xDF, 0xD2));
        // Forcing dark again, then a desktop change that makes no difference.
        controller.setMode(AppearanceMode::dark);
        // Forced dark overrides a light desktop, so this delivers nothing.
        desktop->colorScheme = DesktopColorScheme::PreferLight;

        // Trace: PreferDark gives dark, forcing light gives light, forcing dark gives dark; the
        // final light desktop changes nothing, leaving three values.
        QCOMPARE(delivered, (QList<Appearance> {Appearance::dark, Appearance::light, Appearance::dark}));
        QCOMPARE(seenWhileDelivered, delivered);
        // The signal fires exactly as often as the subscriber runs.
        QCOMPARE(changed.size(), 3);
        // Alpha travels with each value.
        const QColor darkDivider = Palette::divider().resolved(Appearance::dark);
        // Masking off the alpha byte leaves pure white, so the dark divider's weight lies wholly
        // in its alpha.
        QCOMPARE(darkDivider.rgb() & 0xFFFFFFu, 0xFFFFFFu);
        QVERIFY(qAbs(darkDivider.alphaF() - 0.12) < 1e-3);
        // Alphas are compared within a tolerance because QColor stores alpha as an integer, not
        // the exact fraction.
        QVERIFY(qAbs(Palette::divider().resolved(Appearance::light).alphaF() - 0.09) < 1e-3);
    }

    void followsTheStoredSettingFromLaunch()
    {
        test::StateFixture fixture;
        // The stored setting is written before the state is made, so the state loads dark as its
        // mode.
        fixture.writeSettings(R"({"appearanceMode": "dark"})");
        const auto state = fixture.makeState();
        auto desktop = offlineDesktop();
        AppearanceController controller(*desktop);
        QSignalSpy changed(&controller, &AppearanceController::appearanceChanged);
        // follow ties the mode to the published setting and applies its current value at once,
        // with no assignment needed.
        controller.follow(state->appearanceMode);
        QCOMPARE(controller.mode(), AppearanceMode::dark);
        QCOMPARE(controller.appearance(), Appearance::dark);

        // Back to the desktop's own choice: none announced is light, and a later dark
        // preference applies.
        state->appearanceMode = AppearanceMode::system;
        QCOMPARE(controller.mode(), AppearanceMode::system);
        QCOMPARE(controller.appearance(), Appearance::light);
        desktop->colorScheme = DesktopColorScheme::PreferDark;
        QCOMPARE(controller.appearance(), Appearance::dark);
        // Three changes: dark on follow, light when the mode returns to system with no preference,
        // dark on the PreferDark scheme.
        QCOMPARE(changed.count(), 3);
        state->appearanceMode = AppearanceMode::system;
        // Reassigning the same mode changes nothing and emits nothing.
        QCOMPARE(changed.count(), 3);
    }

    void aWidgetUnderNoAppearanceIsLight()
    {
        auto desktop = offlineDesktop();
        AppearanceController controller(*desktop);
        controller.setMode(AppearanceMode::dark);
        const QWidget widget;
        // The controller's dark mode alone does not reach a widget; only an appearance set on its
        // window does, and a null widget also reads light.
        QCOMPARE(WindowAppearance::of(&widget), Appearance::light);
        QCOMPARE(WindowAppearance::of(nullptr), Appearance::light);
        // This value holds with the controller forced dark.
        QCOMPARE(Palette::glassWarm(), QColor(0xF6, 0xEE, 0xE3));
    }

    // One pixel of each glyph, drawn at twice the size so every 1.5-pixel cell is 3 pixels.
    void menuIconsDrawTheirGlyphs_data()
    {
        QTest::addColumn<AppearanceMode>("mode");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("system: an eye") << AppearanceMode::system << 5 << 3 << QColor(0x3A, 0x32, 0x30);
        QTest::newRow("light: a ray") << AppearanceMode::light << 1 << 5 << QColor(0xE8, 0xA3, 0x3A);
        QTest::newRow("dark: a star like the sun")
            << AppearanceMode::dark << 1 << 10 << QColor(0xF2, 0xC6, 0x6D);
    }
    void menuIconsDrawTheirGlyphs()
    {
        QFETCH(AppearanceMode, mode);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QColor, expected);
        QWidget menu;
        WindowAppearance::set(&menu, Appearance::light);

        const QImage image = AppearanceMenuIcon::image(mode, Appearance::light, 2);
        QCOMPARE(image.size(), QSize(48, 48));
        // Device pixel at the centre of a glyph cell: the grid starts 3 logical pixels in, cells
        // are 1.5 wide, the centre is 0.75 in, doubled for scale 2. Column 5 gives (3 + 7.5 +
        // 0.75) * 2 = 22.5, floored to 22; row 1 gives 10.
        const auto cellCentre = [](int index) { return qFloor((3 + index * 1.5 + 0.75) * 2); };
        QCOMPARE(image.pixelColor(cellCentre(column), cellCentre(row)), expected);
        // The disc shows between the glyph and the edge; the corners stay clear.
        QCOMPARE(image.pixelColor(24, 3), QColor(0xEA, 0xDF, 0xD2));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

        // The icon draws anew, so its disc follows the appearance of the menu that shows it.
        const QIcon icon = AppearanceMenuIcon::icon(mode, &menu);
        // The pixmap is converted to the image's format so the comparison is of pixels, not
        // storage layout.
        QCOMPARE(icon.pixmap(QSize(24, 24), 2.0).toImage().convertToFormat(image.format()), image);
        WindowAppearance::set(&menu, Appearance::dark);
        // The same icon object, asked again after the menu turns dark, paints the dark disc at the
        // same point.
        QCOMPARE(icon.pixmap(QSize(24, 24), 2.0).toImage().pixelColor(24, 3), QColor(0x4A, 0x42, 0x3C));
    }
};

KERPLIN_TEST(AppearanceTest)
#include "AppearanceTest.moc"
