#include "PressedButtonStyle.h"

#include <QAbstractButton>
#include <QPainter>

namespace kerplin {

namespace {
// About one frame of a common screen.
constexpr Scheduler::Ms frameInterval {16};
} // namespace

PressedButtonStyle::PressedButtonStyle(QAbstractButton* button, const Clock& clock, Scheduler& scheduler)
    : QGraphicsEffect(button)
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
    const double s = scale();
    if (s == 1.0) {
        drawSource(painter);
        return;
    }
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(centre);
    painter->scale(s, s);
    painter->translate(-centre);
    drawSource(painter);
    painter->restore();
}

} // namespace kerplin
