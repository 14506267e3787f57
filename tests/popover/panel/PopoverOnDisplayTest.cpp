#include "PopoverFixture.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "platform/desktop/TrayIcon.h"
#include "popover/panel/PopoverPanel.h"
#include "popover/panel/PopoverPanelController.h"
#include "popover/panel/StatusItemController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// How long the X server, the tray host or a compositor may take to answer on a busy 2-core
// machine; waited on only until the condition holds.
constexpr int displayMs = 15'000;

bool xdotool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    return process.waitForFinished(displayMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

bool clickAt(QPoint where)
{
    // Two clicks on one spot make a double click, which the tray item leaves alone.
    static QElapsedTimer lastClick;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    if (lastClick.isValid() && lastClick.elapsed() < interval)
        QTest::qWait(int(interval - lastClick.elapsed()));
    lastClick.start();
    return xdotool({QStringLiteral("mousemove"), QString::number(where.x()), QString::number(where.y()),
        QStringLiteral("click"), QStringLiteral("1")});
}

QByteArray windowProperties(WId window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
        {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE"),
            QStringLiteral("_NET_WM_DESKTOP")});
    xprop.waitForFinished(displayMs);
    return xprop.readAllStandardOutput();
}

QImage screenArea(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

int whitePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == qRgb(255, 255, 255);
    }
    return n;
}

} // namespace

// The panel on a real X display with a tray host at the top right and no window manager:
// clicks on the item, a click in another application, and the keyboard.
class PopoverOnDisplayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The host may still be starting; a missing one fails the run rather than skipping it.
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    }

    void clicksKeysAndOtherApplications()
    {
        PopoverFixture f;
        f.desktop.reduceMotion = true;
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(QStringLiteral("A page in the popover")));
        auto* field = new QLineEdit;
        layout->addWidget(field);
        layout->addSpacing(120);
        ScriptedRandom random;
        StatusItemController item(f.desktop, f.appearance.effective, f.scheduler, random);
        PopoverPanelController controller(
            [&](QWidget* panel) {
                auto* root = f.makeRoot(panel);
                root->setPage(PopoverPage::home, page);
                return root;
            },
            &item, f.scheduler);
        PopoverView* root = controller.root();
        QSignalSpy toggles(&item, &StatusItemController::togglePopover);
        int opened = 0;
        int closed = 0;
        NotificationCenter::shared().observe(
            notifications::popoverDidOpen, this, [&](const QVariantMap&) { ++opened; });
        NotificationCenter::shared().observe(
            notifications::popoverDidClose, this, [&](const QVariantMap&) { ++closed; });
        PopoverPanel* panel = controller.panel();

        // The host embeds the item about a second after it shows.
        QTRY_VERIFY_WITH_TIMEOUT(
            !item.statusItem()->geometry().isEmpty() && item.statusItem()->geometry().x() > 0, 10000);
        const QRect where = item.statusItem()->geometry();
        // Clicks reach the item once the host shows it: its white face is on screen.
        QTRY_VERIFY_WITH_TIMEOUT(whitePixels(screenArea(where)) > 50, 10000);

        // A click opens the panel 6 pixels under the item, kept 8 inside the screen's right edge.
        QVERIFY(clickAt(where.center()));
        QTRY_VERIFY2_WITH_TIMEOUT(
            controller.isOpen(), qPrintable(QStringLiteral("%1 clicks").arg(toggles.size())), displayMs);
        QCOMPARE(opened, 1);
        const QRect available = panel->screen()->availableGeometry();
        const QRect expected = PopoverPlacement::place(
            {PopoverAnchor::Source::trayItem, where}, QSize(360, root->idealHeight()), available)
                                   .frame;
        QTRY_COMPARE_WITH_TIMEOUT(panel->geometry(), expected, displayMs);
        QCOMPARE(panel->y(), where.bottom() + 1 + 6);
        QVERIFY(panel->geometry().right() <= available.right() - 8);
        QTRY_VERIFY_WITH_TIMEOUT(panel->isActiveWindow(), displayMs);
        // On every workspace, above other windows, in no taskbar or pager.
        const QByteArray hints = windowProperties(panel->winId());
        for (const char* hint : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                 "_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_DESKTOP(CARDINAL) = 4294967295"})
            QVERIFY2(hints.contains(hint), hints.constData());

        // On screen: the glass inside, the desktop in the cut corners.
        const QRect shot = panel->geometry().united(where).adjusted(-40, -8, 8, 40) & available;
        QImage image;
        const QPoint inside = panel->geometry().topLeft() - shot.topLeft() + QPoint(180, 100);
        const QPoint corner = panel->geometry().topLeft() - shot.topLeft() + QPoint(1, 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            (image = screenArea(shot), QColor(image.pixel(inside)).lightness() > 200), displayMs);
        QVERIFY(image.pixel(corner) != image.pixel(inside));
        QVERIFY(image.save(QDir::current().filePath(QStringLiteral("popover-open.png"))));

        // A second click closes it, and it stays closed.
        QVERIFY(clickAt(where.center()));
        QTRY_COMPARE_WITH_TIMEOUT(toggles.size(), 2, displayMs);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isOpen(), displayMs);
        QTest::qWait(300);
        QVERIFY(!controller.isOpen());
        QCOMPARE(opened, 1);
        QCOMPARE(closed, 1);

        // A click in another application's window closes it.
        QProcess other;
        other.start(QStringLiteral(KERPLIN_OTHER_APP),
            {QStringLiteral("100"), QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("200")});
        QVERIFY(other.waitForStarted(displayMs));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += other.readAllStandardOutput()).contains("shown"), 10000);
        QVERIFY(clickAt(where.center()));
        QTRY_VERIFY_WITH_TIMEOUT(controller.isOpen(), displayMs);
        QTRY_VERIFY_WITH_TIMEOUT(panel->isActiveWindow(), displayMs);
        QVERIFY(clickAt(QPoint(250, 500)));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isOpen(), displayMs);
        QCOMPARE(closed, 2);
        other.kill();
        other.waitForFinished(displayMs);
        // A click on the item right now would be taken for the press that left the panel.
        f.scheduler.advance(PopoverPanelController::reopenGuard);

        // Escape closes it while its text field has the keyboard; other keys reach the field.
        EscapeCounter escapes;
        field->installEventFilter(&escapes);
        QVERIFY(clickAt(where.center()));
        QTRY_VERIFY_WITH_TIMEOUT(controller.isOpen(), displayMs);
        QTRY_VERIFY_WITH_TIMEOUT(panel->isActiveWindow(), displayMs);
        QVERIFY(clickAt(field->mapToGlobal(field->rect().center())));
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), displayMs);
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("ab")}));
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("ab"), displayMs);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isOpen(), displayMs);
        QCOMPARE(escapes.count, 0);
        QCOMPARE(closed, 3);
        QCOMPARE(opened, 3);
    }
};

KERPLIN_TEST(PopoverOnDisplayTest)
#include "PopoverOnDisplayTest.moc"
