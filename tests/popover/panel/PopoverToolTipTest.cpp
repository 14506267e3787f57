/*
 * Checks that the tooltip for a button at the panel's right edge lands wholly inside the panel and
 * off the pointer, in light and dark appearance and with text wider than the panel. Each row sets
 * the appearance, builds a home page with the button flush right, and shows the panel against the
 * screen's right side. It then sends a tooltip help event and keeps a picture of the panel with
 * the tip drawn over it.
 */
#include "KeptPicture.h"
#include "PopoverFixture.h"
#include "TestMain.h"
#include "popover/panel/PopoverPanel.h"
#include "ui/WindowToolTips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

using namespace kerplin;
using namespace kerplin::test;

// The panel's tooltips, by its right edge at the screen's right as under the tray.
class PopoverToolTipTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aTipByTheEdgeStaysInsideThePanel_data()
    {
        QTest::addColumn<AppearanceMode>("mode");
        QTest::addColumn<QString>("text");
        const QString setting = QStringLiteral("끄면 친구가 작업을 시작할 때 잠깐 놀러 왔다 가요");
        QTest::newRow("light") << AppearanceMode::light << setting;
        QTest::newRow("dark") << AppearanceMode::dark << setting;
        // Wider than the panel: wrapped to its width.
        QTest::newRow("long") << AppearanceMode::light
                              << QString(setting + QLatin1Char(' ')).repeated(3).trimmed();
    }
    void aTipByTheEdgeStaysInsideThePanel()
    {
        QFETCH(AppearanceMode, mode);
        QFETCH(QString, text);
        PopoverFixture f;
        f.appearance.setMode(mode);
        auto* page = new SizedPage(200);
        auto* button = new QPushButton(QStringLiteral("설정"), page);
        // At pageWidth minus 40 with a width of 40, the button's right end meets the page's right
        // edge.
        button->setGeometry(PopoverView::pageWidth - 40, 160, 40, 28);
        button->setToolTip(text);
        PopoverPanel panel([&](QWidget* parent) {
            auto* root = f.makeRoot(parent);
            root->setPage(PopoverPage::home, page);
            return root;
        });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // With a 1920-wide screen, x is 1920 - 364 = 1556 and the right edge is 1915, leaving 4
        // pixels of screen beyond the panel.
        panel.showAt(QRect(screen.right() + 1 - 360 - 4, 34, 360, 220));
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCoreApplication::processEvents();

        // Clears any tip left from an earlier row so the wait below is met only by this one.
        QToolTip::hideText();
        // Six pixels in from the button's right end, the point where a tip would spill past the
        // panel.
        const QPoint at(button->width() - 6, button->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &help);
        QTRY_VERIFY(WindowToolTips::shownTip());
        QLabel* tip = WindowToolTips::shownTip();
        QCOMPARE(tip->text(), text);
        QVERIFY2(panel.geometry().contains(tip->geometry()),
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(tip->x())
                           .arg(tip->y())
                           .arg(tip->width())
                           .arg(tip->height())));
        // Not over the pointer's arrow: the control keeps showing under it.
        QVERIFY(!tip->geometry().contains(button->mapToGlobal(at)));

        QImage picture = panel.grab().toImage();
        QPainter painter(&picture);
        // The tip is its own window, so the panel's grab lacks it; it is painted at its offset
        // from the panel.
        painter.drawPixmap(tip->pos() - panel.pos(), tip->grab());
        painter.end();
        keepPicture(
            picture, QStringLiteral("panel-tooltip-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        QToolTip::hideText();
    }
};

KERPLIN_TEST(PopoverToolTipTest)
#include "PopoverToolTipTest.moc"
