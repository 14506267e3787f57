#include "BundleFonts.h"
#include "FacePixels.h"
#include "KeptPicture.h"
#include "TestMain.h"
#include "TrayItemFixture.h"
#include "platform/desktop/QtTrayIcon.h"
#include "ui/Palette.h"
#include "ui/WindowToolTips.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QWindow>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// How many pixels of `area` are within `tolerance` of `color` on every channel.
int pixelsOf(const QImage& image, const QRect& area, const QColor& color, int tolerance)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - color.red()) <= tolerance
                && std::abs(c.green() - color.green()) <= tolerance
                && std::abs(c.blue() - color.blue()) <= tolerance;
        }
    return n;
}

} // namespace

// The tray item on a real X tray host (the test display runs trayer at the top right).
class TrayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The tooltip's text is in the application's own font, as the application shows it.
        registerBundleFonts();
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

    // On an X tray the tooltip is Qt's to draw, for our own face and for Qt's item alike: it
    // wears the panel's appearance, the panel's ground with its ink, and follows it from light to
    // dark. Pictures: tray-tooltip-<item>-<appearance>.png.
    void theToolTipWearsThePanelsAppearance_data()
    {
        QTest::addColumn<bool>("qtItem");
        QTest::newRow("face") << false;
        QTest::newRow("qt") << true;
    }
    void theToolTipWearsThePanelsAppearance()
    {
        QFETCH(bool, qtItem);
        if (qtItem)
            qputenv("KERPLIN_TRAY", "qt");
        TrayItemFixture item;
        qunsetenv("KERPLIN_TRAY");
        QCOMPARE(qtItem, qobject_cast<QtTrayIcon*>(item.item()) != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(item.docked(), 10000);

        // The pointer comes to `at` and moves on a pixel there, as a hand resting on the item does.
        const auto moveTo = [](QPoint at) {
            return QProcess::execute(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mousemove"),
                           QString::number(at.x() + 1), QString::number(at.y() + 1)})
                == 0;
        };
        const QPoint away(600, 400);
        // Rests on the item until its tooltip shows. Qt's item hears no move of a pointer that comes
        // back soon after its first tooltip (it sees it enter, no more): the second time it is handed
        // the tooltip event the pointer would bring, at the same place.
        bool first = true;
        const auto restOnTheItem = [&] {
            if (!first && qtItem) {
                const QPoint at = item.where().center();
                QHelpEvent help(QEvent::ToolTip, at - item.where().topLeft(), at);
                QCoreApplication::sendEvent(qobject_cast<QtTrayIcon*>(item.item())->item(), &help);
            } else if (!moveTo(away) || !QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)
                || !moveTo(item.where().center())) {
                return false;
            }
            first = false;
            return QTest::qWaitFor([] { return WindowToolTips::shownTip() != nullptr; }, 5000);
        };
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            const QString name
                = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
            item.appearance = appearance;
            QVERIFY2(restOnTheItem(), qPrintable(name));
            QLabel* tip = WindowToolTips::shownTip();
            QCOMPARE(tip->text(), StatusItemController::title);
            QTRY_VERIFY_WITH_TIMEOUT(tip->windowHandle() && tip->windowHandle()->isExposed(), 5000);
            QCoreApplication::processEvents();
            const QRect where = tip->geometry();
            const QImage shown = QGuiApplication::primaryScreen()
                                     ->grabWindow(0, where.x(), where.y(), where.width(), where.height())
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            keepPicture(shown.scaled(shown.size() * 4),
                QStringLiteral("tray-tooltip-%1-%2").arg(QLatin1String(QTest::currentDataTag()), name));
            // The ground inside the tip's edge, and the title's glyphs in ink.
            const QColor ground = Palette::background().resolved(appearance);
            const QColor ink = Palette::ink().resolved(appearance);
            const QRect inside = shown.rect().adjusted(2, 2, -2, -2);
            const int area = inside.width() * inside.height();
            const int onGround = pixelsOf(shown, inside, ground, 6);
            QVERIFY2(onGround > area / 2,
                qPrintable(QStringLiteral("%1: %2 of %3 pixels of the ground %4, %5 inside its edge")
                               .arg(name)
                               .arg(onGround)
                               .arg(area)
                               .arg(ground.name(), shown.pixelColor(inside.topLeft()).name())));
            const int inInk = pixelsOf(shown, inside, ink, 40);
            QVERIFY2(inInk > 10, qPrintable(QStringLiteral("%1: %2 pixels of ink").arg(name).arg(inInk)));
        }
        QVERIFY(moveTo(away));
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
    }
};

KERPLIN_TEST(TrayTest)
#include "TrayTest.moc"
