#include "PageSlide.h"

#include "PageFrame.h"
#include "popover/panel/PageFadeLayer.h"

#include <QWidget>

#include <algorithm>

namespace kerplin {

using namespace std::chrono_literals;

namespace {
// About one frame of a common screen.
constexpr auto frameInterval = 16ms;
// While pages slide, their pictures are drawn in their place and the live pages wait this far to
// the left, where the root never draws, still shown and running.
constexpr int parkedOffset = -4 * PageFrame::frameWidth;
} // namespace

PageSlide::PageSlide(QWidget& root, Clock& clock, Scheduler& scheduler)
    : QObject(&root)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_fade(new PageFadeLayer(&root))
{
    m_fade->hide();
}

std::optional<PopoverPage> PageSlide::from() const
{
    return m_transition ? std::optional(m_transition->from()) : std::nullopt;
}

void PageSlide::start(PopoverPage from, QWidget* leaving, PopoverPage to, QWidget* arriving)
{
    finish();
    m_leaving = leaving;
    m_arriving = arriving;
    // The page going can no longer be pressed while it fades; it is drawn as it stood.
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_leavingPicture = PageFadeLayer::pictureOf(leaving);
    m_transition.emplace(from, to);
    m_start = m_clock.now();
    m_fade->show();
    m_fade->raise();
    apply(m_transition->leaving(0ms), m_transition->arriving(0ms));
    m_timer = m_scheduler.every(frameInterval, this, [this] { step(); });
}

void PageSlide::step()
{
    if (!m_transition)
        return;
    const auto elapsed = std::max(0ms, std::chrono::milliseconds(m_start.msecsTo(m_clock.now())));
    if (m_transition->isFinished(elapsed)) {
        finish();
        return;
    }
    apply(m_transition->leaving(elapsed), m_transition->arriving(elapsed));
}

void PageSlide::finish()
{
    if (!m_transition)
        return;
    m_timer.cancel();
    const PopoverPage from = m_transition->from();
    m_transition.reset();
    m_fade->hide();
    m_fade->setPictures({});
    m_leavingPicture = QPixmap();
    if (m_leaving) {
        m_leaving->hide();
        m_leaving->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_leaving->setGeometry(PageFrame::rectOf(m_leaving));
    }
    if (m_arriving)
        m_arriving->setGeometry(PageFrame::rectOf(m_arriving));
    Q_EMIT finished(from);
}

void PageSlide::fit(const QRect& rect)
{
    m_fade->setGeometry(rect);
}

void PageSlide::apply(PageTransition::Look leaving, PageTransition::Look arriving)
{
    if (!m_leaving || !m_arriving)
        return;
    // The page arriving is drawn as it is at each frame, so its own entrance plays meanwhile.
    for (QWidget* page : {m_leaving.data(), m_arriving.data()})
        page->setGeometry(PageFrame::rectOf(page).translated(parkedOffset, 0));
    m_fade->setPictures(
        {{m_leavingPicture, PageFrame::rectOf(m_leaving, leaving.offset).topLeft(), leaving.opacity},
            {PageFadeLayer::pictureOf(m_arriving), PageFrame::rectOf(m_arriving, arriving.offset).topLeft(),
                arriving.opacity}});
}

} // namespace kerplin
