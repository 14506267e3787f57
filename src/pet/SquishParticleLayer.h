#pragma once

#include "SquishParticle.h"
#include "base/Clock.h"
#include "base/Scheduler.h"

#include <QDateTime>
#include <QUuid>
#include <QWidget>

namespace kerplin {

// Draws the live particle bursts over a pet. The layer is a square of 32 x 32 cells reaching 8
// cells beyond the 16 x 16 sprite on every side: its owner places it at the sprite's origin
// moved up and left by `margin` cells (canvasOrigin). It ignores the mouse. While it has bursts
// it redraws at display rate; with none it does no work at all.
class SquishParticleLayer final : public QWidget
{
    Q_OBJECT
public:
    struct Burst
    {
        QUuid id;
        QDateTime start; // when the burst was made
        QList<SquishParticle> particles;
        friend bool operator==(const Burst& a, const Burst& b) { return a.id == b.id; }
    };

    static constexpr int margin = 8;
    static constexpr int side = 32;
    static constexpr int frameMs = 16;

    SquishParticleLayer(int scale, QWidget* parent = nullptr, Scheduler& scheduler = Scheduler::main(),
        const Clock& clock = Clock::system());

    // Where the layer goes for a sprite whose cell (0, 0) is at `spriteOrigin`.
    static QPoint canvasOrigin(QPoint spriteOrigin, int scale);

    void setBursts(QList<Burst> bursts);
    const QList<Burst>& bursts() const { return m_bursts; }
    int scale() const { return m_scale; }
    bool isTicking() const { return m_ticker.isActive(); }

    // The cells to draw at `now`, sprite cells with alpha above 0, bursts and particles in
    // order; later cells cover earlier ones.
    static QList<SquishParticle::DrawnCell> visibleCells(const QList<Burst>& bursts, const QDateTime& now);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_scale;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    QList<Burst> m_bursts;
    TimerHandle m_ticker;
};

} // namespace kerplin
