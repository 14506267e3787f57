#include "pet/SquishParticleLayer.h"

#include "SampleParticles.h"
#include "TestMain.h"
#include "VirtualScheduler.h"

#include <QImage>

using namespace kerplin;
using namespace kerplin::test;
using Burst = SquishParticleLayer::Burst;

namespace {

const QString cream = QStringLiteral("#FBF1CC");

// A single cell at (2, 12) that falls onto the floor at 0.15 s and is gone by 0.55 s.
SquishParticle faller()
{
    return fallingBlock(2, {{0, 0, cream}});
}

SquishParticle steam()
{
    return leftSteam();
}

Burst burst(const QDateTime& start, QList<SquishParticle> particles)
{
    return Burst {QUuid::createUuid(), start, std::move(particles)};
}

// Colour and opacity of a drawn pixel, allowing for the rounding of translucent pixels.
bool looksLike(const QColor& pixel, const char* hex, double alpha)
{
    const QColor expected = QColor::fromString(QLatin1String(hex));
    return qAbs(pixel.red() - expected.red()) <= 3 && qAbs(pixel.green() - expected.green()) <= 3
        && qAbs(pixel.blue() - expected.blue()) <= 3 && qAbs(pixel.alphaF() - alpha) < 0.01;
}

QImage render(SquishParticleLayer& layer)
{
    QImage image(layer.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    layer.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class SquishParticleLayerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each burst is drawn at its own age; cells faded to nothing are left out.
    void cellsFollowEachBurstsAge()
    {
        const QDateTime now(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
        const QList<Burst> bursts {burst(now.addMSecs(-350), {faller()}), burst(now, {steam(), faller()}),
            burst(now.addMSecs(-600), {faller()})};
        const auto cells = SquishParticleLayer::visibleCells(bursts, now);
        QCOMPARE(cells.size(), 1 + 5 + 1);
        QCOMPARE(cells[0], (SquishParticle::DrawnCell {2, 13, cream, cells[0].alpha}));
        QVERIFY(qAbs(cells[0].alpha - 0.5) < 1e-9);
        QCOMPARE(cells[1].x, 6);
        QCOMPARE(cells[5].y, -1);
        QCOMPARE(cells[6], (SquishParticle::DrawnCell {2, 12, cream, 1}));
    }

    // Cell (0, 0) of the sprite sits 8 cells in from the layer's corner, so particles may
    // stray 8 cells outside the sprite and still show.
    void drawsScaledCellsWithTheirOpacity()
    {
        VirtualClock clock;
        VirtualScheduler scheduler(&clock);
        SquishParticleLayer layer(3, nullptr, scheduler, clock);
        QCOMPARE(layer.size(), QSize(96, 96));
        QVERIFY(layer.testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(SquishParticleLayer::canvasOrigin(QPoint(100, 50), 3), QPoint(76, 26));

        layer.setBursts({burst(clock.now(), {steam()}), burst(clock.now().addMSecs(-350), {faller()})});
        const QImage image = render(layer);
        // Steam's top cell (5, -1) at 3/7 opacity, the faded block (2, 13) at half.
        QVERIFY(looksLike(image.pixelColor((5 + 8) * 3 + 1, (-1 + 8) * 3 + 1), "#DDD6CC", 3 / 7.0));
        QVERIFY(looksLike(image.pixelColor((2 + 8) * 3 + 2, (13 + 8) * 3 + 2), "#FBF1CC", 0.5));
        QCOMPARE(image.pixelColor((2 + 8) * 3 + 3, (13 + 8) * 3 + 2).alpha(), 0);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

        // Later, by the clock: the steam's base has risen to row -1 and the block is gone.
        clock.advance(1.0);
        const QImage later = render(layer);
        QCOMPARE(later.pixelColor((2 + 8) * 3 + 2, (13 + 8) * 3 + 2).alpha(), 0);
        QVERIFY(looksLike(later.pixelColor((5 + 8) * 3 + 1, (-1 + 8) * 3 + 1), "#CFC6BA", 1 - 1 / 1.6));
    }

    // The frame ticker runs only while there are bursts.
    void redrawsOnlyWhileBurstsLive()
    {
        VirtualClock clock;
        VirtualScheduler scheduler(&clock);
        SquishParticleLayer layer(2, nullptr, scheduler, clock);
        QCOMPARE(scheduler.pendingCount(), 0);
        layer.setBursts({burst(clock.now(), {steam()})});
        layer.setBursts({burst(clock.now(), {steam()}), burst(clock.now(), {faller()})});
        QCOMPARE(scheduler.pendingCount(), 1);
        QCOMPARE(scheduler.requestedDelays(), QList<Scheduler::Ms> {Scheduler::Ms(16)});
        QVERIFY(layer.isTicking());
        scheduler.advance(Scheduler::Ms(160));
        layer.setBursts({});
        QCOMPARE(scheduler.pendingCount(), 0);
        QVERIFY(!layer.isTicking());
        layer.setBursts({burst(clock.now(), {faller()})});
        QCOMPARE(scheduler.pendingCount(), 1);
    }
};

KERPLIN_TEST(SquishParticleLayerTest)
#include "SquishParticleLayerTest.moc"
