#pragma once

#include "PageTransition.h"
#include "PopoverPage.h"
#include "base/Clock.h"
#include "base/Published.h"
#include "base/Scheduler.h"
#include "core/AppearanceController.h"

#include <QDateTime>
#include <QWidget>

#include <array>
#include <optional>

namespace kerplin {

class GlassBackground;

// The root of the popover: shows one page at a time in the frame every page shares (a fixed
// width, padding all round, the glass behind, the default font and ink), and slides between
// pages. While signed out the sign-in page shows, whatever else was asked for; while signed in,
// the page the navigation chose (the home page until it chooses another).
//
// Pages are plugged in with setPage; until then each page is an empty placeholder, so the
// frame works before every page exists.
class PopoverView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int frameWidth = 360;
    static constexpr int padding = 18;
    static constexpr int pageWidth = frameWidth - 2 * padding;

    PopoverView(Published<bool>& signedIn, AppearanceController& appearance, Clock& clock = Clock::system(),
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    // Plugs `widget` in as `page`, replacing (and deleting) what was there. The root takes it
    // over and gives it the page width; its height is its own (height for width, else its size
    // hint).
    void setPage(PopoverPage page, QWidget* widget);
    QWidget* page(PopoverPage page) const { return m_pages[index(page)]; }

    // The page to show while signed in (never the sign-in page). The change slides.
    void setSignedInPage(PopoverPage page);
    PopoverPage signedInPage() const { return m_signedInPage; }

    // The page shown, or arriving while a change slides.
    PopoverPage currentPage() const { return m_current; }
    bool isSliding() const { return m_transition.has_value(); }

    // The height the frame wants: the page's height and the padding. While pages slide, the
    // taller of the two.
    int idealHeight() const;

    // Ends a slide at once (nobody sees it while the panel is hidden).
    void finishSliding();

Q_SIGNALS:
    void idealHeightChanged(int height);
    void currentPageChanged(kerplin::PopoverPage page);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static int index(PopoverPage page) { return static_cast<int>(page); }
    static int pageHeight(QWidget* page);
    void choosePage();
    void step();
    void applyLooks(PageTransition::Look leaving, PageTransition::Look arriving);
    void place(QWidget* page, double offset);
    void applyAppearance(Appearance appearance);
    void scheduleHeightCheck();
    void checkHeight();

    Clock& m_clock;
    Scheduler& m_scheduler;
    GlassBackground* m_glass;
    std::array<QWidget*, popoverPageCount> m_pages {};
    bool m_signedIn = false;
    PopoverPage m_signedInPage = PopoverPage::home;
    PopoverPage m_current = PopoverPage::signIn;
    std::optional<PageTransition> m_transition;
    QDateTime m_transitionStart;
    TimerHandle m_timer;
    int m_lastHeight = -1;
    bool m_heightCheckPending = false;
};

} // namespace kerplin
