/*
 * An overlay widget that paints particle bursts at `scale` pixels per cell. setBursts() stores the
 * bursts and starts or cancels a 16 ms repaint ticker. Each paint asks visibleCells for the cells
 * at the clock's current time.
 */
#include "SquishParticleLayer.h"

#include "model/HexColor.h"

#include <QPainter>

namespace kerplin {

SquishParticleLayer::SquishParticleLayer(int scale, QWidget* parent, Scheduler& scheduler, const Clock& clock)
    : QWidget(parent)
    , m_scale(scale)
    , m_scheduler(scheduler)
    , m_clock(clock)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // 32 cells per side, each `scale` pixels.
    setFixedSize(side * scale, side * scale);
}

QPoint SquishParticleLayer::canvasOrigin(QPoint spriteOrigin, int scale)
{
    // For example, with scale 4 and a sprite origin of (100, 100), the layer goes at (68, 68).
    return spriteOrigin - QPoint(margin * scale, margin * scale);
}

void SquishParticleLayer::setBursts(QList<Burst> bursts)
{
    m_bursts = std::move(bursts);
    if (m_bursts.isEmpty()) {
        m_ticker.cancel();
    } else if (!m_ticker.isActive()) {
        m_ticker = m_scheduler.every(std::chrono::milliseconds(frameMs), this, [this] { update(); });
    }
    update();
}

QList<SquishParticle::DrawnCell> SquishParticleLayer::visibleCells(
    const QList<Burst>& bursts, const QDateTime& now)
{
    QList<SquishParticle::DrawnCell> out;
    for (const Burst& burst : bursts) {
        // A start later than `now` gives a negative age, which the particle treats as 0.
        const double age = double(burst.start.msecsTo(now)) / 1000.0;
        for (const SquishParticle& particle : burst.particles) {
            for (const auto& cell : particle.pixels(age)) {
                if (cell.alpha > 0)
                    out.append(cell);
            }
        }
    }
    return out;
}

void SquishParticleLayer::paintEvent(QPaintEvent*)
{
    if (m_bursts.isEmpty())
        return;
    QPainter painter(this);
    for (const auto& cell : visibleCells(m_bursts, m_clock.now())) {
        // Adding the margin maps sprite cell -8 to the layer's left or top edge. Only cells -8 to
        // 23 fall inside the layer.
        const QRect square((cell.x + margin) * m_scale, (cell.y + margin) * m_scale, m_scale, m_scale);
        painter.fillRect(square, colorFromHex(cell.hex, cell.alpha));
    }
}

} // namespace kerplin
