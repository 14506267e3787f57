#include "AppProcess.h"
#include "KeptPicture.h"
#include "OwnCompositor.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "popover/panel/PopoverPanel.h"

#include <QElapsedTimer>
#include <QRegion>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// Waits on one step of the application, which shares a busy 2-core machine with the other
// end-to-end programs: a bound that holds there, and costs nothing while the step goes well.
constexpr int stepMs = 30'000;
// How long the compositor may take to draw a new window there; a fault in the corners costs each
// data row this long.
constexpr int drawnMs = 10'000;

} // namespace

// The panel as the real application opens it from a click on its tray item, on our own tray
// window and on Qt's, under each kind of compositor and without one: its rounded corners show
// the desktop, not a compositor's shadow. Only the first window the process makes tells: a
// fresh process each time.
class PanelCornersTest : public QObject
{
    Q_OBJECT

    ScreenProbe m_screen;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_screen.isOpen(), "needs an X display"); }

    void theCornersShowTheDesktop_data()
    {
        QTest::addColumn<QStringList>("compositor");
        QTest::addColumn<QString>("tray");
        for (const auto& [name, command] : compositorCommands()) {
            QTest::addRow("%s, own tray window", name) << command << QString();
            QTest::addRow("%s, Qt's tray item", name) << command << QStringLiteral("qt");
        }
    }
    void theCornersShowTheDesktop()
    {
        QFETCH(QStringList, compositor);
        QFETCH(QString, tray);
        OwnCompositor running(compositor);
        QVERIFY(running.ready(!compositor.isEmpty()));
        qputenv("KERPLIN_TRAY", tray.toUtf8());
        AppProcess app(m_screen, QStringLiteral("corners"));
        // Signed out: the sign-in page, and nothing asks the service.
        QVERIFY(app.writeSettings(QUrl(QStringLiteral("http://127.0.0.1:9"))));
        QVERIFY(app.start(stepMs));
        qunsetenv("KERPLIN_TRAY");
        QVERIFY(QTest::qWaitFor([&] { return app.showsFace(); }, stepMs));
        const QImage before = screenshot();
        QVERIFY(app.setPopoverOpen(true));

        // Outside the outline in each corner, and beyond the sides and the bottom (the tray is
        // above), the desktop as it was.
        QImage after;
        QRect frame;
        int changed = 0;
        int seen = 0;
        const auto look = [&] {
            const auto panel = app.popover();
            if (!panel)
                return false;
            frame = panel->rect;
            after = screenshot();
            QRegion drawn;
            for (const QRect& r : PopoverPanel::outlineRects(frame.size(), 1))
                drawn += r.translated(frame.topLeft());
            const int r = PopoverPanel::cornerRadius;
            QRegion looked = QRegion(frame.adjusted(-30, 0, 30, 30)).subtracted(drawn);
            looked -= QRect(frame.left(), frame.top() + r, frame.width(), frame.height() - 2 * r);
            looked -= QRect(frame.left() + r, frame.top(), frame.width() - 2 * r, frame.height());
            looked &= QRect(QPoint(0, 0), after.size());
            changed = 0;
            seen = 0;
            for (const QRect& part : looked) {
                for (int y = part.top(); y <= part.bottom(); ++y) {
                    for (int x = part.left(); x <= part.right(); ++x) {
                        ++seen;
                        changed += before.pixel(x, y) != after.pixel(x, y);
                    }
                }
            }
            return changed == 0;
        };
        // The compositor draws the new window in its own time, later on a busy machine: the
        // corners are looked at until they show the desktop, then for a while longer, in which
        // nothing may come back (a shadow drawn once the panel settled fails as before).
        QElapsedTimer sinceOpen;
        sinceOpen.start();
        const bool drawn = QTest::qWaitFor(look, drawnMs);
        const qint64 cleanAfterMs = sinceOpen.elapsed();
        if (drawn) {
            QElapsedTimer settled;
            settled.start();
            while (settled.elapsed() < 700 && look())
                QTest::qWait(50);
        }
        keepPicture(after.copy(frame.adjusted(-40, -40, 40, 40)),
            QStringLiteral("panel-corners-%1")
                .arg(QString::fromLatin1(QTest::currentDataTag())
                         .remove(QLatin1Char(','))
                         .remove(QLatin1Char('\''))
                         .replace(QLatin1Char(' '), QLatin1Char('-'))));
        QVERIFY2(changed == 0,
            qPrintable(
                QStringLiteral("%1 of %2 pixels changed, %3")
                    .arg(changed)
                    .arg(seen)
                    .arg(drawn ? QStringLiteral("after they had shown the desktop %1 ms after the opening")
                                     .arg(cleanAfterMs)
                               : QStringLiteral("never the desktop in %1 ms").arg(drawnMs))));
    }
};

KERPLIN_TEST(PanelCornersTest)
#include "PanelCornersTest.moc"
