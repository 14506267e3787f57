/*
 * Draws and slides the settings switch: a knob position from 0 to 1, read at the clock's current
 * time, places the knob and blends the capsule from line to ink. Every toggle goes through follow,
 * which sets the position at once while hidden, or starts an ease-out and a frame timer that
 * repaints until the slide settles. showEvent snaps the knob to the checked state unless a slide
 * is still running.
 */
#include "PetSwitch.h"

#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
// About one frame of a common screen.
constexpr Scheduler::Ms frameInterval {16};

// A per-channel linear mix, alpha included: t 0 gives `from`, t 1 gives `to`, and t 0.5 between
// black and white gives 0.5 in each colour channel.
QColor blend(const QColor& from, const QColor& to, double t)
{
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    QColor c;
    c.setRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
        float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
    return c;
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    // Half the height as the corner radius makes both ends full semicircles: 9 for the 18-point
    // switch.
    const double radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}
} // namespace

PetSwitch::PetSwitch(const QString& title, const Clock& clock, Scheduler& scheduler, QWidget* parent)
    : QAbstractButton(parent)
    , m_clock(clock)
    , m_scheduler(scheduler)
{
    setCheckable(true);
    setText(title);
    setAccessibleName(title);
    setFixedSize(switchSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::toggled, this, &PetSwitch::follow);
    adoptAccessible(this);
}

void PetSwitch::addAccessibleState(QAccessible::State& state) const
{
    state.checkable = true;
    state.checked = isChecked();
}

QStringList PetSwitch::accessibleActionNames() const
{
    return {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
}

void PetSwitch::doAccessibleAction(const QString&)
{
    click();
}

double PetSwitch::knobPosition() const
{
    return m_knob.at(m_clock.now());
}

QRectF PetSwitch::knobRect() const
{
    // Travel is 32 − 2·2 − 14 = 14, so the knob's left edge runs from x 2 (off) to x 16 (on).
    const double travel = switchSize.width() - 2 * knobPadding - knobSide;
    return QRectF(knobPadding + travel * knobPosition(), knobPadding, knobSide, knobSide);
}

void PetSwitch::follow(bool on)
{
    const double target = on ? 1.0 : 0.0;
    // Nobody would see a slide off screen; the switch shows its state when it comes back.
    if (!isVisible()) {
        m_knob.set(target);
        m_frames.cancel();
        update();
        return;
    }
    m_knob.animate(target, AnimationCurve::easeOut(seconds), m_clock.now());
    update();
    if (m_frames.isActive())
        return;
    // One timer serves every slide: a toggle during a slide only retargets m_knob and leaves the
    // running timer alone, and the timer cancels itself on the first tick after the value settles,
    // still repainting that last time.
    m_frames = m_scheduler.every(frameInterval, this, [this] {
        if (!m_knob.isMoving(m_clock.now()))
            m_frames.cancel();
        update();
    });
}

void PetSwitch::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    if (!m_knob.isMoving(m_clock.now()))
        m_knob.set(isChecked() ? 1.0 : 0.0);
}

bool PetSwitch::hitButton(const QPoint& pos) const
{
    // The half-pixel shift tests each pixel's centre, so a pixel in the rounded ends counts only
    // when its centre lies inside the curve.
    return capsule(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void PetSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = std::clamp(knobPosition(), 0.0, 1.0);
    painter.fillPath(
        capsule(QRectF(rect())), blend(Palette::line().current(this), Palette::ink().current(this), t));

    const QRectF knob = knobRect();
    painter.setPen(Qt::NoPen);
    // A soft shadow half a point below the knob, half a point wide.
    painter.setBrush(Palette::shadow().current(this));
    painter.drawEllipse(knob.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Palette::background().current(this));
    painter.drawEllipse(knob);
}

} // namespace kerplin
