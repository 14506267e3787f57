#include "FacePixels.h"
#include "TestMain.h"
#include "TrayItemFixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>

using namespace kerplin;
using namespace kerplin::test;

// The tray item on a real X tray host (the test display runs trayer at the top right).
class TrayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The host may still be starting; a missing one fails the run rather than skipping it.
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    }

    void theItemAppearsAndAClickTogglesThePopover()
    {
        TrayItemFixture tray;
        StatusItemController& controller = *tray.controller;
        TrayIcon* item = tray.item();
        // The host embeds the item about a second after it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(tray.docked(), 10000);
        QVERIFY(item->isVisible());
        const QRect where = item->geometry();
        QVERIFY2(QGuiApplication::primaryScreen()->geometry().contains(where),
            qPrintable(QDebug::toString(where)));

        // The face is on the tray's light grey in the colour that stands out there.
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(tray.onScreen(), Qt::black) > 50, 5000);

        QSignalSpy toggle(&controller, &StatusItemController::togglePopover);
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(where.center().x()),
                QString::number(where.center().y()), QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY(xdotool.waitForFinished(5000));
        QCOMPARE(xdotool.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(toggle.size(), 1, 5000);
        const auto anchor = toggle.first().first().value<PopoverAnchor>();
        QCOMPARE(anchor.source, PopoverAnchor::Source::trayItem);
        QCOMPARE(anchor.rect, item->geometry());

        // Reached from elsewhere while the tray shows the item, the panel hangs from it too.
        QSignalSpy open(&controller, &StatusItemController::openPopover);
        controller.activateFromElsewhere();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first().first().value<PopoverAnchor>().source, PopoverAnchor::Source::trayItem);

        // The desktop's preference comes first: a dark panel gets the light face.
        tray.desktop.colorScheme = DesktopColorScheme::PreferDark;
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(tray.onScreen(), Qt::white) > 50, 5000);
    }
};

KERPLIN_TEST(TrayTest)
#include "TrayTest.moc"
