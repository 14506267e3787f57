#include "FacePixels.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "platform/desktop/TrayIcon.h"
#include "popover/StatusItemController.h"
#include "popover/TrayFace.h"

#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>

// Xlib's macros clash with Qt names: include it last.
#include <X11/Xlib.h>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// The window of the tray host that owns the tray.
WId trayManager()
{
    Display* dpy = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(dpy));
    return XGetSelectionOwner(dpy, XInternAtom(dpy, selection.constData(), False));
}

// Sets the tray's colour property from another client, as a panel would: `format` as xprop
// takes it ("32c" for cardinals).
void announce(WId manager, const QString& format, const QString& values)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xprop"),
                 {QStringLiteral("-id"), QString::number(manager), QStringLiteral("-f"),
                     QStringLiteral("_NET_SYSTEM_TRAY_COLORS"), format, QStringLiteral("-set"),
                     QStringLiteral("_NET_SYSTEM_TRAY_COLORS"), values}),
        0);
}

void keep(const QImage& shot, const QString& name)
{
    const QString folder = qEnvironmentVariable("KERPLIN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.save(QDir(folder).filePath(name));
    }
}

} // namespace

// The tray face on a tray host of its own (trayer on tests/support/own-display.sh), whose colour
// property the test sets as a panel would.
class TrayColorsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000); }

    void theFaceTakesTheTraysForeground()
    {
        DesktopSettings desktop(QDBusConnection(QStringLiteral("kerplin-test-no-bus")));
        desktop.reduceMotion = true;
        VirtualScheduler scheduler;
        ScriptedRandom random;
        StatusItemController controller(desktop, scheduler, random);
        TrayIcon* item = controller.statusItem();
        QTRY_VERIFY_WITH_TIMEOUT(!item->geometry().isEmpty() && item->geometry().x() > 0, 10000);
        const QRect where = item->geometry();
        const auto onScreen = [&] {
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, where.x(), where.y(), where.width(), where.height())
                .toImage();
        };
        const auto trayShot = [&] {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, screen.width() - 160, 0, 160, 40)
                .toImage()
                .scaled(640, 160);
        };
        const WId manager = trayManager();
        QVERIFY(manager != 0);

        // Nothing announced, no preference: the face contrasts with the tray's light grey.
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(), Qt::black) > 50, 5000);
        keep(trayShot(), QStringLiteral("tray-nothing-announced.png"));

        // Light text on the tray: the announcement comes before the tray's pixels.
        const QString lightText = QStringLiteral("60000,60000,60000,65535,0,0,65535,32768,0,0,32768,0");
        announce(manager, QStringLiteral("32c"), lightText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::white), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(), Qt::white) > 50, 5000);
        keep(trayShot(), QStringLiteral("tray-light-foreground.png"));

        // The tray changes it: the face follows.
        const QString darkText = QStringLiteral("8224,8224,8224,65535,0,0,65535,32768,0,0,32768,0");
        announce(manager, QStringLiteral("32c"), darkText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), 5000);
        announce(manager, QStringLiteral("32c"), lightText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::white), 5000);

        // A property of the wrong length or type is no announcement: the tray's pixels decide.
        announce(manager, QStringLiteral("32c"), QStringLiteral("8224,8224,8224"));
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), 5000);
        announce(manager, QStringLiteral("32c"), lightText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::white), 5000);
        announce(manager, QStringLiteral("32i"), lightText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), 5000);

        // The desktop's own preference still decides where it has one.
        announce(manager, QStringLiteral("32c"), darkText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), 5000);
        desktop.colorScheme = DesktopColorScheme::PreferDark;
        QCOMPARE(controller.face()->ink(), QColor(Qt::white));
    }
};

KERPLIN_TEST(TrayColorsTest)
#include "TrayColorsTest.moc"
