#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"
#include "ui/AccessibleControl.h"

#include <QAbstractButton>

namespace kerplin {

// The pixel-style on/off switch of the settings: a capsule, ink while on and line-grey while
// off, with a round knob that slides to the end it stands for. A change of state, by a click
// or by its owner, slides the knob and blends the colour with an ease-out over 0.15 s; a switch
// that is not on screen takes its new state at once. Only the capsule takes clicks, and a
// disabled switch takes none.
//
// It is a checkable button, so keyboards treat it as a check box named by its title; for
// accessibility it is an ordinary switch whose Toggle and Press both click it, so they run the
// owner's click handler and never flip the picture alone.
class PetSwitch final : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    static constexpr QSize switchSize {32, 18};
    static constexpr int knobSide = 14;
    static constexpr int knobPadding = 2;
    static constexpr double seconds = 0.15;

    explicit PetSwitch(const QString& title, const Clock& clock = Clock::system(),
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    // 0 with the knob at the leading end (off), 1 at the trailing end (on), in between while it
    // slides.
    double knobPosition() const;
    bool isAnimating() const { return m_frames.isActive(); }
    // The knob's frame now.
    QRectF knobRect() const;

    QSize sizeHint() const override { return switchSize; }

    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    void addAccessibleState(QAccessible::State& state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString& name) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void showEvent(QShowEvent* event) override;

private:
    void follow(bool on);

    const Clock& m_clock;
    Scheduler& m_scheduler;
    AnimatedValue<double> m_knob;
    TimerHandle m_frames;
};

} // namespace kerplin
