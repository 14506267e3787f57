#include "PressedButtonStyle.h"

#include <QAbstractButton>

namespace kerplin {

namespace {
// About one frame of a common screen.
constexpr Scheduler::Ms frameInterval {16};
} // namespace

PressedButtonStyle::PressedButtonStyle(QAbstractButton* button, const Clock& clock, Scheduler& scheduler)
    : TransformEffect(button)
    , m_button(button)
    , m_clock(clock)
    , m_scheduler(scheduler)
{
    // pressed and released also follow the pointer leaving and re-entering a held button.
    connect(button, &QAbstractButton::pressed, this, [this] { animateTo(pressedScale); });
    connect(button, &QAbstractButton::released, this, [this] { animateTo(1.0); });
    button->setGraphicsEffect(this);
}

double PressedButtonStyle::scale() const
{
    return m_scale.at(m_clock.now());
}

void PressedButtonStyle::animateTo(double target)
{
    if (target == m_scale.target())
        return;
    m_scale.animate(target, AnimationCurve::easeOut(seconds), m_clock.now());
    update();
    if (m_frames.isActive())
        return;
    m_frames = m_scheduler.every(frameInterval, this, [this] {
        if (!m_scale.isMoving(m_clock.now()))
            m_frames.cancel();
        update();
    });
}

void PressedButtonStyle::draw(QPainter* painter)
{
    // A button let go without a release signal (released off it with no move before, or it lost
    // the focus while Space was held) still repaints as no longer down: follow that.
    const double target = m_button->isDown() ? pressedScale : 1.0;
    if (target != m_scale.target())
        animateTo(target);
    const double s = scale();
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(s, s);
    transform.translate(-centre.x(), -centre.y());
    drawTransformed(painter, transform, 1);
}

} // namespace kerplin
