/*
 * start queues three steps on the scheduler. Each step retargets m_squish from the clock's current
 * time and emits changed, so a ticker knows to draw.
 */
#include "customize/PetBounce.h"

namespace kerplin {

PetBounce::PetBounce(Scheduler& scheduler, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_clock(clock)
{ }

void PetBounce::start()
{
    animate(flat, AnimationCurve::easeOut(0.07));
    m_scheduler.after(tallAfter, this, [this] { animate(tall, AnimationCurve::easeOut(0.1)); });
    m_scheduler.after(
        restAfter, this, [this] { animate(QPointF(1, 1), AnimationCurve::spring(0.25, 0.55)); });
}

void PetBounce::animate(QPointF target, AnimationCurve curve)
{
    // Retargets from wherever the squish is now, so a step taken mid-animation continues without a
    // jump.
    m_squish.animate(target, curve, m_clock.now());
    Q_EMIT changed();
}

} // namespace kerplin
