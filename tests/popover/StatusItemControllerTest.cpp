/*
 * Tests that the status item shows the tray face in the right ink and still or moving frame, and
 * keeps its tooltip off Qt's item while the panel is open. They also check that only a plain click
 * asks to toggle the popover, that a second start of the program opens it at the screen corner,
 * and which tray implementation and popover anchor are chosen. Each test builds its own controller
 * from desktop settings cut off from the session bus, a virtual scheduler and scripted random
 * draws, so time and desktop values move only when the test sets them.
 */
#include "popover/panel/StatusItemController.h"

#include "FacePixels.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "platform/SingleInstance.h"
#include "platform/desktop/QtTrayIcon.h"
#include "platform/desktop/TrayIconFactory.h"
#include "popover/panel/MenuBarIconAnimator.h"
#include "popover/panel/TrayFace.h"
#include "ui/MenuBarIconFrames.h"

#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

namespace {

// Desktop settings that never hear from a portal; the tests set the values.
QDBusConnection noBus()
{
    // A named connection that is never opened is disconnected, so nothing from the session reaches
    // the settings.
    return QDBusConnection(QStringLiteral("kerplin-test-no-bus"));
}

// Offscreen, the controller takes Qt's tray item.
QSystemTrayIcon* qtItem(const StatusItemController& c)
{
    // Null when the controller chose another kind of item, so callers reach Qt's item only on this
    // offscreen platform.
    auto* icon = qobject_cast<QtTrayIcon*>(c.statusItem());
    return icon ? icon->item() : nullptr;
}

// The icon as Qt's item would draw it: 22×22 logical pixels at ratio 2.0, the 44-pixel image set
// against each frame's image2x, converted to one fixed format before comparison.
QImage shownImage(const StatusItemController& c)
{
    return qtItem(c)
        ->icon()
        .pixmap(QSize(22, 22), 2.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class StatusItemControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsTheStillFaceWithItsTitle()
    {
        DesktopSettings desktop(noBus());
        // Reduced motion is set before the controller exists, so the animator never starts and the
        // first image is the still face.
        desktop.reduceMotion = true;
        VirtualScheduler scheduler;
        ScriptedRandom random;
        Published<Appearance> appearance {Appearance::light};
        StatusItemController controller(desktop, appearance, scheduler, random);
        QCOMPARE(controller.statusItem()->toolTip(), QStringLiteral("포르미"));
        QVERIFY(controller.statusItem()->isVisible());
        // With no colour scheme preference the still face is drawn in white.
        QCOMPARE(shownImage(controller), MenuBarIconFrames(Qt::white).still().image2x);
        QVERIFY(!controller.iconAnimator()->isRunning());
        QCOMPARE(scheduler.pendingCount(), 0);

        // A light preference alone redraws the still face in black, with no tick needed.
        desktop.colorScheme = DesktopColorScheme::PreferLight;
        QCOMPARE(shownImage(controller), MenuBarIconFrames(Qt::black).still().image2x);

        desktop.reduceMotion = false;
        // Three ticks put the breath at index 3, well before any blink, so frame 3 shows with open
        // eyes.
        scheduler.advance(MenuBarIconAnimator::tickInterval * 3);
        QCOMPARE(shownImage(controller), MenuBarIconFrames(Qt::black).frame(3, false).image2x);
        // Five pushes: the white and black still faces, then one for each of ticks 1 to 3.
        QCOMPARE(controller.face()->pushCount(), 5);
    }

    // The item's tooltip would cover the panel it opened: Qt's item has none while it is open.
    void showsNoToolTipWhileThePanelIsOpen()
    {
        DesktopSettings desktop(noBus());
        desktop.reduceMotion = true;
        VirtualScheduler scheduler;
        ScriptedRandom random;
        Published<Appearance> appearance {Appearance::light};
        StatusItemController controller(desktop, appearance, scheduler, random);
        // The controller hears about the panel only through the shared notification center, so
        // posting there stands in for a real panel opening.
        NotificationCenter::shared().post(notifications::popoverDidOpen);
        QCOMPARE(qtItem(controller)->toolTip(), QString());
        // The controller's own item still reports the title; only Qt's item loses it.
        QCOMPARE(controller.statusItem()->toolTip(), StatusItemController::title);
        NotificationCenter::shared().post(notifications::popoverDidClose);
        // Closing the panel puts the title back on Qt's item.
        QCOMPARE(qtItem(controller)->toolTip(), StatusItemController::title);
    }

    // Our own window only on X without a StatusNotifierItem host, unless Qt's item is asked for.
    void choosesTheTrayIcon_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<bool>("onX11");
        QTest::addColumn<bool>("host");
        QTest::addColumn<TrayIconKind>("kind");
        QTest::newRow("X tray") << QString() << true << false << TrayIconKind::XEmbed;
        QTest::newRow("StatusNotifierItem host") << QString() << true << true << TrayIconKind::Qt;
        QTest::newRow("Wayland") << QString() << false << false << TrayIconKind::Qt;
        // The wish overrides the X-without-host rule that would otherwise pick XEmbed.
        QTest::newRow("asked for Qt's") << QStringLiteral("qt") << true << false << TrayIconKind::Qt;
        // The wish is matched without regard to case.
        QTest::newRow("asked for Qt's, in capitals")
            << QStringLiteral("QT") << true << false << TrayIconKind::Qt;
        // A wish that names no known kind is ignored and the platform and host decide.
        QTest::newRow("unknown wish") << QStringLiteral("sni") << true << false << TrayIconKind::XEmbed;
    }
    void choosesTheTrayIcon()
    {
        QFETCH(QString, override);
        QFETCH(bool, onX11);
        QFETCH(bool, host);
        QFETCH(TrayIconKind, kind);
        QCOMPARE(chooseTrayIcon(override, onX11, host), kind);
    }

    void aClickTogglesThePopover_data()
    {
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<int>("toggles");
        // Only a plain click toggles; every other activation reason leaves the popover alone.
        QTest::newRow("click") << QSystemTrayIcon::Trigger << 1;
        QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << 0;
        QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << 0;
        QTest::newRow("context menu") << QSystemTrayIcon::Context << 0;
    }
    void aClickTogglesThePopover()
    {
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(int, toggles);
        DesktopSettings desktop(noBus());
        VirtualScheduler scheduler;
        ScriptedRandom random;
        Published<Appearance> appearance {Appearance::light};
        StatusItemController controller(desktop, appearance, scheduler, random);
        QSignalSpy toggle(&controller, &StatusItemController::togglePopover);
        QSignalSpy open(&controller, &StatusItemController::openPopover);
        // The anchor is later compared against QCursor::pos() rather than these numbers, so the
        // check holds whatever position the platform reports back.
        QCursor::setPos(300, 40);
        Q_EMIT qtItem(controller)->activated(reason);
        QCOMPARE(toggle.size(), toggles);
        // A click only toggles, never opens outright.
        QCOMPARE(open.size(), 0);
        if (toggles) {
            // No tray here to say where the item is: the panel hangs from the pointer.
            const auto anchor = toggle.first().first().value<PopoverAnchor>();
            QCOMPARE(anchor.source, PopoverAnchor::Source::pointer);
            QCOMPARE(anchor.rect, QRect(QCursor::pos(), QSize(1, 1)));
        }
    }

    void withoutATrayASecondStartOpensThePopover()
    {
        DesktopSettings desktop(noBus());
        VirtualScheduler scheduler;
        ScriptedRandom random;
        Published<Appearance> appearance {Appearance::light};
        StatusItemController controller(desktop, appearance, scheduler, random);
        // The offscreen platform has no tray, the precondition for the screen-corner anchor
        // checked below.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QTemporaryDir profile; // the instance belongs to its settings file
        const QString key = profile.filePath(QStringLiteral("Kerplin.json"));
        // The instance is keyed by the settings file path, so this process becomes primary for a
        // directory no other run shares.
        SingleInstance running(key);
        QCOMPARE(running.start({}), SingleInstance::Outcome::primary);
        connect(&running, &SingleInstance::activationRequested, &controller,
            &StatusItemController::activateFromElsewhere);
        QSignalSpy toggle(&controller, &StatusItemController::togglePopover);
        QSignalSpy open(&controller, &StatusItemController::openPopover);

        // Started again without a URL.
        QProcess second;
        // The helper runs a second start with the same key; it is waited on for up to 15 seconds
        // and must report that it forwarded to this process.
        second.start(QStringLiteral(KERPLIN_AUTH_HELPER), {QStringLiteral("instance"), key});
        QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000));
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("forwarded"));
        // The request arrives through the event loop, so the check retries until the signal comes.
        QTRY_COMPARE(open.size(), 1);
        // A second start opens the popover rather than toggling it, so an open panel stays open.
        QCOMPARE(toggle.size(), 0);
        const auto anchor = open.first().first().value<PopoverAnchor>();
        QCOMPARE(anchor.source, PopoverAnchor::Source::screenCorner);
        // With no item and no pointer the panel anchors to the primary screen's usable area.
        QCOMPARE(anchor.rect, QGuiApplication::primaryScreen()->availableGeometry());
    }

    void anchorsPreferTheItem_data()
    {
        QTest::addColumn<QRect>("item");
        QTest::addColumn<PopoverAnchor>("clicked");
        QTest::addColumn<PopoverAnchor>("elsewhere");
        const QRect item(1880, 2, 24, 24), screen(0, 0, 1920, 1080);
        const QPoint pointer(1890, 10);
        using S = PopoverAnchor::Source;
        QTest::newRow("item known") << item << PopoverAnchor {S::trayItem, item}
                                    << PopoverAnchor {S::trayItem, item};
        // A null rect counts as unknown: a click falls back to a 1×1 rect at the pointer, and an
        // activation from elsewhere to the whole screen.
        QTest::newRow("item unknown") << QRect() << PopoverAnchor {S::pointer, QRect(pointer, QSize(1, 1))}
                                      << PopoverAnchor {S::screenCorner, screen};
        // An item at the origin with no size, as before the tray embeds it, is treated like an
        // unknown one.
        QTest::newRow("item not embedded yet")
            << QRect(0, 0, 0, 0) << PopoverAnchor {S::pointer, QRect(pointer, QSize(1, 1))}
            << PopoverAnchor {S::screenCorner, screen};
    }
    void anchorsPreferTheItem()
    {
        QFETCH(QRect, item);
        QFETCH(PopoverAnchor, clicked);
        QFETCH(PopoverAnchor, elsewhere);
        QCOMPARE(PopoverAnchor::forActivation(item, QPoint(1890, 10)), clicked);
        // The same item rect feeds both entry points, so each row checks the click and the
        // elsewhere case together.
        QCOMPARE(PopoverAnchor::withoutPointer(item, QRect(0, 0, 1920, 1080)), elsewhere);
    }
};

KERPLIN_TEST(StatusItemControllerTest)
#include "StatusItemControllerTest.moc"
