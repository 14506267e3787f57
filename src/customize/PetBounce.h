#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"

#include <QObject>
#include <QPointF>

namespace kerplin {

// The squash and stretch a customize stage gives its pet when the user looks at or picks
// something: wider and flatter at once, narrower and taller 0.08 s later, and back to rest on
// a bouncy spring 0.18 s after the start. The later steps are never cancelled: a bounce started
// while another runs adds its own three steps.
class PetBounce final : public QObject
{
    Q_OBJECT
public:
    static constexpr QPointF flat {1.18, 0.82};
    static constexpr QPointF tall {0.92, 1.08};
    static constexpr Scheduler::Ms tallAfter {80};
    static constexpr Scheduler::Ms restAfter {180};

    PetBounce(Scheduler& scheduler, const Clock& clock, QObject* parent = nullptr);

    void start();
    // Horizontal and vertical scale factors about the stage's bottom centre.
    QPointF squishAt(const QDateTime& now) const { return m_squish.at(now); }
    QPointF target() const { return m_squish.target(); }
    bool isMoving(const QDateTime& now) const { return m_squish.isMoving(now); }

Q_SIGNALS:
    // A step began.
    void changed();

private:
    void animate(QPointF target, AnimationCurve curve);

    Scheduler& m_scheduler;
    const Clock& m_clock;
    AnimatedValue<QPointF> m_squish {QPointF(1, 1)};
};

} // namespace kerplin
