#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"
#include "ui/TransformEffect.h"

#include <QPointer>
#include <QWidget>

namespace kerplin {

class StatusTray;

// Draws a widget at an opacity and a scale about an anchor given in unit coordinates of a frame
// inside it: the status tray grows out of its caret.
class RevealEffect final : public TransformEffect
{
    Q_OBJECT
public:
    explicit RevealEffect(QObject* parent = nullptr);

    // 0 is gone (opacity 0, scale `fromScale`), 1 is fully there; a spring may pass 1.
    void setProgress(double progress);
    double progress() const { return m_progress; }
    double opacity() const { return opacityAt(m_progress); }
    double scale() const { return scaleAt(m_progress); }
    static double opacityAt(double progress);
    static double scaleAt(double progress);
    void setAnchor(QPointF anchor) { m_anchor = anchor; }

    static constexpr double fromScale = 0.9;

protected:
    void draw(QPainter* painter) override;

private:
    double m_progress = 1;
    QPointF m_anchor;
};

// The layer over the home page while its status tray shows: a clear sheet over the whole page
// whose presses only report pressedOutside(), and the tray on it. Opening and closing animate
// the tray's opacity and scale (from 0.9, about the caret) with the tray spring; once closing
// starts, the layer lets presses through to the page, and it leaves the screen when the tray has
// faded out. The effect that draws the motion lives only while the tray moves: Qt draws nested
// graphics effects badly, and the popover fades whole pages with one.
class StatusTrayOverlay final : public QWidget
{
    Q_OBJECT
public:
    // The tray animation: a spring with response 0.28 s and damping fraction 0.85.
    static AnimationCurve curve();
    // The anchor of the tray's scale, in unit coordinates of its layout frame.
    static constexpr QPointF anchor {0.27, 0};

    StatusTrayOverlay(const Clock& clock, Scheduler& scheduler, QWidget* parent = nullptr);

    StatusTray* tray() const { return m_tray; }
    // How far the tray has come: 0 gone, 1 there (a spring may pass 1 on its way).
    double progress() const;
    double trayOpacity() const { return RevealEffect::opacityAt(progress()); }
    double trayScale() const { return RevealEffect::scaleAt(progress()); }
    bool isOpen() const { return m_open; }
    bool isAnimating() const { return m_frames.isActive(); }

    void setOpen(bool open, bool animated);

Q_SIGNALS:
    void pressedOutside();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void step();

    const Clock& m_clock;
    Scheduler& m_scheduler;
    StatusTray* m_tray;
    QPointer<RevealEffect> m_effect;
    AnimatedValue<double> m_progress;
    TimerHandle m_frames;
    bool m_open = false;
};

} // namespace kerplin
