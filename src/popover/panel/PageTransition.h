#pragma once

#include "popover/navigation/PopoverPage.h"

#include <QEasingCurve>

#include <chrono>

namespace kerplin {

// One page change: the page leaving slides away by its offset while it fades out, the page
// arriving slides in from its own offset while it fades in, both eased in and out over a
// quarter of a second. Pure timeline; the root moves the widgets.
class PageTransition
{
public:
    static constexpr std::chrono::milliseconds duration {250};

    // Where a page is drawn and how opaque.
    struct Look
    {
        double offset = 0;
        double opacity = 1;
        friend bool operator==(const Look&, const Look&) = default;
    };

    PageTransition(PopoverPage from, PopoverPage to);

    PopoverPage from() const { return m_from; }
    PopoverPage to() const { return m_to; }

    // Eased progress, 0 at the start and 1 once `elapsed` reaches the duration.
    double progress(std::chrono::milliseconds elapsed) const;
    bool isFinished(std::chrono::milliseconds elapsed) const { return elapsed >= duration; }

    Look leaving(std::chrono::milliseconds elapsed) const;
    Look arriving(std::chrono::milliseconds elapsed) const;

private:
    PopoverPage m_from;
    PopoverPage m_to;
    QEasingCurve m_curve;
};

} // namespace kerplin
