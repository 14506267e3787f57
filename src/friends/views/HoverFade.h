#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"

#include <QObject>

class QWidget;

namespace kerplin {

// How far a list row shows its hover look (its rounded ground, its pill and chevron): 0 when
// resting, 1 when the pointer or the keyboard is on it, easing out over 0.12 s between the
// two. While it moves it redraws its row each frame and says so (changed), and the row follows
// with its child widgets; a row that is not on screen takes the new state at once.
class HoverFade final : public QObject
{
    Q_OBJECT
public:
    static constexpr double seconds = 0.12;

    HoverFade(QWidget* row, const Clock& clock, Scheduler& scheduler);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    // 0 ... 1 now.
    double value() const;
    bool isMoving() const { return m_frames.isActive(); }

Q_SIGNALS:
    // The value moved, or was set.
    void changed();

private:
    void frame();

    QWidget* m_row;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    AnimatedValue<double> m_value {0.0};
    bool m_on = false;
    TimerHandle m_frames;
};

} // namespace kerplin
