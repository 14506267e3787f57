#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"
#include "ui/TransformEffect.h"

class QAbstractButton;

namespace kerplin {

// The press feedback of a large button: while the button is held down it is drawn at 0.97 of
// its size about its centre, and grows back when it is let go, each change eased out over
// 0.08 s. It draws the button's own painting, children included, through the scale, so any
// button takes it unchanged. It is the button's graphics effect, so the button can have no
// other (dim a parent instead).
class PressedButtonStyle final : public TransformEffect
{
    Q_OBJECT
public:
    static constexpr double pressedScale = 0.97;
    static constexpr double seconds = 0.08;

    // Becomes `button`'s graphics effect, owned by it.
    explicit PressedButtonStyle(QAbstractButton* button, const Clock& clock = Clock::system(),
        Scheduler& scheduler = Scheduler::main());

    // The scale the button is drawn at now.
    double scale() const;
    bool isAnimating() const { return m_frames.isActive(); }

protected:
    void draw(QPainter* painter) override;

private:
    void animateTo(double target);

    QAbstractButton* m_button;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    AnimatedValue<double> m_scale {1.0};
    TimerHandle m_frames;
};

} // namespace kerplin
