#pragma once

#include "PopoverPage.h"
#include "base/Clock.h"
#include "base/Scheduler.h"
#include "popover/panel/PageTransition.h"

#include <QDateTime>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <optional>

class QWidget;

namespace kerplin {

class PageFadeLayer;

// The slide from one page of the root to the next: while it lasts, both pages are drawn from
// pictures of them in the root (see PageFadeLayer), sliding and fading as PageTransition says,
// and the live pages wait out of sight, still shown and running, the one leaving taking no
// presses. At its end, or when it is cut short, both stand in their places again and the one
// that left is hidden.
class PageSlide final : public QObject
{
    Q_OBJECT
public:
    // The pictures are drawn in `root`, over its glass.
    PageSlide(QWidget& root, Clock& clock, Scheduler& scheduler);

    bool isSliding() const { return m_transition.has_value(); }
    // The page leaving, while it slides.
    std::optional<PopoverPage> from() const;

    // Slides from `leaving` (the page `from`) to `arriving` (`to`), both shown.
    void start(PopoverPage from, QWidget* leaving, PopoverPage to, QWidget* arriving);
    // Ends the slide at once.
    void finish();
    // The root's new size: the pictures cover it.
    void fit(const QRect& rect);

Q_SIGNALS:
    // The slide ended, at its end or cut short: the page `from` has left.
    void finished(kerplin::PopoverPage from);

private:
    void step();
    void apply(PageTransition::Look leaving, PageTransition::Look arriving);

    Clock& m_clock;
    Scheduler& m_scheduler;
    PageFadeLayer* m_fade;
    std::optional<PageTransition> m_transition;
    QPointer<QWidget> m_leaving;
    QPointer<QWidget> m_arriving;
    QPixmap m_leavingPicture;
    QDateTime m_start;
    TimerHandle m_timer;
};

} // namespace kerplin
