#include "OwnCompositor.h"
#include "TestMain.h"
#include "popover/panel/GlassBackground.h"
#include "popover/panel/PopoverPanel.h"

#include <QDir>
#include <QRegion>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// Where `after` differs from `before` within `area` but outside `kept`, or nothing.
QString changedOutside(const QImage& before, const QImage& after, const QRect& area, const QRegion& kept)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (kept.contains(QPoint(x, y)))
                continue;
            if (before.pixel(x, y) != after.pixel(x, y))
                return QStringLiteral("(%1, %2) turned from %3 to %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(before.pixel(x, y)).name(), QColor(after.pixel(x, y)).name());
        }
    }
    return {};
}

void keep(const QImage& shot, const QRect& area, const QString& name)
{
    const QString folder = qEnvironmentVariable("KERPLIN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.copy(area).save(QDir(folder).filePath(name));
    }
}

} // namespace

// The popover's glass on an X server of its own, under each kind of compositor and without one:
// nothing of the window shows outside its rounded outline, not even a compositor's shadow.
class PopoverCompositorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsNothingOutsideItsOutline_data() { addCompositorRows(); }
    void showsNothingOutsideItsOutline()
    {
        QFETCH(QStringList, compositor);
        OwnCompositor running(compositor);
        QVERIFY(running.ready(!compositor.isEmpty()));
        const QImage before = screenshot();

        PopoverPanel panel([](QWidget* parent) { return new GlassBackground(parent); });
        const QRect frame(400, 200, 360, 300);
        panel.showAt(frame);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::qWait(500);
        const QImage after = screenshot();

        // Around the panel, in its corners and beyond its edges, the desktop as it was.
        QRegion drawn;
        for (const QRect& r : PopoverPanel::outlineRects(frame.size(), 1))
            drawn += r.translated(frame.topLeft());
        const QRect around = frame.adjusted(-40, -40, 40, 40);
        keep(after, around,
            QStringLiteral("popover-%1.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
        const QString problem = changedOutside(before, after, around, drawn);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Nor is its edge darker than the light glass or the desktop behind it, as a partly
        // drawn pixel over black would be.
        const QRgb body = after.pixel(frame.center());
        QString darkEdge;
        for (const QRect& r : drawn) {
            for (int y = r.top(); y <= r.bottom() && darkEdge.isEmpty(); ++y) {
                for (int x = r.left(); x <= r.right() && darkEdge.isEmpty(); ++x) {
                    if (qGray(after.pixel(x, y)) < qMin(qGray(before.pixel(x, y)), qGray(body)) - 8)
                        darkEdge = QStringLiteral("(%1, %2) is %3")
                                       .arg(x)
                                       .arg(y)
                                       .arg(QColor(after.pixel(x, y)).name());
                }
            }
        }
        QVERIFY2(darkEdge.isEmpty(), qPrintable(darkEdge));
        // The glass itself is there, its corners rounded.
        QVERIFY(after.pixel(frame.center()) != before.pixel(frame.center()));
        QVERIFY(!drawn.contains(frame.topLeft()));
    }
};

KERPLIN_TEST(PopoverCompositorTest)
#include "PopoverCompositorTest.moc"
