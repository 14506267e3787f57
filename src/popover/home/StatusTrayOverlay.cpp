/*
 * Animates the status tray in and out. setOpen points an AnimatedValue at 1 or 0 and starts a
 * Scheduler frame timer that calls step. On its first moving frame, step makes a RevealEffect and
 * hands it the current progress. Once the value rests, step stops the timer, drops the effect and
 * hides the layer if the tray is closed. While the layer takes the mouse, it accepts its presses,
 * so they never reach the page.
 */
#include "StatusTrayOverlay.h"

#include "ui/StatusTray.h"

#include <QMouseEvent>

#include <algorithm>

namespace kerplin {

namespace {
// About one frame of a common screen.
constexpr Scheduler::Ms frameInterval {16};
} // namespace

RevealEffect::RevealEffect(QObject* parent)
    : TransformEffect(parent)
{ }

void RevealEffect::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

double RevealEffect::opacityAt(double progress)
{
    // Clamped, because a spring passing 1 would push the opacity above 1.
    return std::clamp(progress, 0.0, 1.0);
}

double RevealEffect::scaleAt(double progress)
{
    // Not clamped: at progress 1.05 the scale is 0.9 + 0.1 × 1.05 = 1.005, a slight overshoot.
    return fromScale + (1 - fromScale) * progress;
}

void RevealEffect::draw(QPainter* painter)
{
    const double s = scale();
    QTransform transform;
    // Translate, scale, translate back: the anchor stays put while everything else grows toward it
    // or away from it.
    transform.translate(m_anchor.x(), m_anchor.y());
    transform.scale(s, s);
    transform.translate(-m_anchor.x(), -m_anchor.y());
    drawTransformed(painter, transform, opacity());
}

AnimationCurve StatusTrayOverlay::curve()
{
    return AnimationCurve::spring(0.28, 0.85);
}

StatusTrayOverlay::StatusTrayOverlay(const Clock& clock, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_tray(new StatusTray(std::nullopt, this))
    , m_progress(0.0)
{
    hide();
}

double StatusTrayOverlay::progress() const
{
    return m_progress.at(m_clock.now());
}

void StatusTrayOverlay::setOpen(bool open, bool animated)
{
    // A repeated call returns early, unless it asks for no animation while frames run; that call
    // snaps a moving tray to its end.
    if (open == m_open && (animated || !m_frames.isActive()))
        return;
    m_open = open;
    // A closing tray no longer stands in the way of the page.
    setAttribute(Qt::WA_TransparentForMouseEvents, !open);
    const double target = open ? 1.0 : 0.0;
    if (open) {
        show();
        raise();
    }
    // Without animation, the frames stop and one step settles the layer at once.
    if (!animated) {
        m_frames.cancel();
        m_progress.set(target);
        step();
        return;
    }
    m_progress.animate(target, curve(), m_clock.now());
    step();
    if (!m_frames.isActive())
        m_frames = m_scheduler.every(frameInterval, this, [this] { step(); });
}

void StatusTrayOverlay::step()
{
    const QDateTime now = m_clock.now();
    if (m_progress.isMoving(now)) {
        if (!m_effect) {
            // The anchor sits in the tray's own coordinates: for a frame 200 wide, x is left + 54.
            m_effect = new RevealEffect(m_tray);
            const QRect frame = m_tray->frameRect();
            m_effect->setAnchor(QPointF(
                frame.left() + anchor.x() * frame.width(), frame.top() + anchor.y() * frame.height()));
            m_tray->setGraphicsEffect(m_effect);
        }
        m_effect->setProgress(m_progress.at(now));
        return;
    }
    m_frames.cancel();
    // At rest the tray draws itself.
    m_tray->setGraphicsEffect(nullptr);
    if (!m_open)
        hide();
}

void StatusTrayOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT pressedOutside();
}

void StatusTrayOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void StatusTrayOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace kerplin
