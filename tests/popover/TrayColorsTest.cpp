#include "FacePixels.h"
#include "KeptPicture.h"
#include "TestMain.h"
#include "TrayItemFixture.h"
#include "popover/panel/TrayFace.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>

// Xlib's macros clash with Qt names: include it last.
#include <X11/Xlib.h>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// How long the X server, the tray host or a compositor may take to answer on a busy 2-core
// machine; waited on only until the condition holds.
constexpr int displayMs = 15'000;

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
        TrayItemFixture tray;
        StatusItemController& controller = *tray.controller;
        QTRY_VERIFY_WITH_TIMEOUT(tray.docked(), 10000);
        const auto onScreen = [&] { return tray.onScreen(); };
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
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), displayMs);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(), Qt::black) > 50, displayMs);
        keepPicture(trayShot(), QStringLiteral("tray-nothing-announced"));

        // Light text on the tray: the announcement comes before the tray's pixels.
        const QString lightText = QStringLiteral("60000,60000,60000,65535,0,0,65535,32768,0,0,32768,0");
        announce(manager, QStringLiteral("32c"), lightText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::white), displayMs);
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(onScreen(), Qt::white) > 50, displayMs);
        keepPicture(trayShot(), QStringLiteral("tray-light-foreground"));

        // The tray changes it: the face follows.
        const QString darkText = QStringLiteral("8224,8224,8224,65535,0,0,65535,32768,0,0,32768,0");
        announce(manager, QStringLiteral("32c"), darkText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), displayMs);
        announce(manager, QStringLiteral("32c"), lightText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::white), displayMs);

        // A property of the wrong length or type is no announcement: the tray's pixels decide.
        announce(manager, QStringLiteral("32c"), QStringLiteral("8224,8224,8224"));
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), displayMs);
        announce(manager, QStringLiteral("32c"), lightText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::white), displayMs);
        announce(manager, QStringLiteral("32i"), lightText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), displayMs);

        // The desktop's own preference still decides where it has one.
        announce(manager, QStringLiteral("32c"), darkText);
        QTRY_COMPARE_WITH_TIMEOUT(controller.face()->ink(), QColor(Qt::black), displayMs);
        tray.desktop.colorScheme = DesktopColorScheme::PreferDark;
        QCOMPARE(controller.face()->ink(), QColor(Qt::white));
    }
};

KERPLIN_TEST(TrayColorsTest)
#include "TrayColorsTest.moc"
