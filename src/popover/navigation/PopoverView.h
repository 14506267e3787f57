#pragma once

#include "PopoverPage.h"
#include "base/Clock.h"
#include "base/Published.h"
#include "base/Scheduler.h"
#include "core/AppearanceController.h"
#include "popover/panel/PageTransition.h"
#include "ui/FocusHandOver.h"

#include <QDateTime>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace kerplin {

class GlassBackground;
class PageFadeLayer;

// The root of the popover: shows one page at a time in the frame every page shares (a fixed
// width, padding all round, the glass behind, the default font and ink), and slides between
// pages (drawn from pictures of them meanwhile, see PageFadeLayer). While signed out the sign-in page shows,
// whatever else was asked for; while signed in, the page the navigation chose (the home page until it chooses
// another).
//
// Pages are plugged in with setPage, or given a factory with setPageFactory; until then each page
// is an empty placeholder, so the frame works before every page exists. A page with a factory is
// built anew each time it comes on screen and let go once it has left, so only the pages on
// screen take memory, and each starts afresh as it would when first shown.
//
// Tab goes through the shown page's controls in reading order. A page that comes on screen, or
// the panel opening, puts the focus on the page's first control (a sub-page's "뒤로"); a page
// coming back, on the control that opened the page that left.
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
    // Lets `page` reach `points` beyond the page width on both sides, into the padding: a list
    // whose rows' hover ground runs wider than the text above and below it. The page keeps its
    // own text to the middle pageWidth.
    static void setBleed(QWidget* page, int points);
    // What a screen reader calls `page` as the focus enters it: which page it is, and whose
    // (a friend's name, today's mate). The page reads as a group of that name, which a screen
    // reader says before the first control the focus lands on, and not again while the focus
    // moves inside it.
    static void setSpokenTitle(QWidget* page, const QString& title);

    void setPage(PopoverPage page, QWidget* widget);
    // Builds `page` with `factory` from now on (see above). A page on screen is built anew at
    // once; one off screen is let go.
    void setPageFactory(PopoverPage page, std::function<QWidget*()> factory);
    // The page's widget; none for a page with a factory while it is off screen.
    QWidget* page(PopoverPage page) const { return m_pages[index(page)]; }
    // Builds the page on screen anew in place, without a slide, when it has a factory (what it
    // shows was fixed when it was built and has changed). Any other page: nothing.
    void renewPage(PopoverPage page);

    // The page to show while signed in (never the sign-in page). The change slides while the
    // root is shown, unless `animated` is false.
    void setSignedInPage(PopoverPage page, bool animated = true);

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

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static int index(PopoverPage page) { return static_cast<int>(page); }
    static int pageHeight(QWidget* page);
    static int bleedOf(const QWidget* page);
    void choosePage(bool animated);
    void build(PopoverPage page);
    void release(PopoverPage page);
    void replace(PopoverPage page, QWidget* widget);
    void step();
    void applyLooks(PageTransition::Look leaving, PageTransition::Look arriving);
    static QRect pageRect(QWidget* page, double offset);
    void place(QWidget* page, double offset);
    void applyAppearance(Appearance appearance);
    // The panel's window (and this root) carry the appearance: what the window holds beside the
    // pages (the focus ring) draws in it too.
    void carryAppearance();
    void scheduleHeightCheck();
    void checkHeight();
    void focusPage();

    Clock& m_clock;
    Scheduler& m_scheduler;
    GlassBackground* m_glass;
    PageFadeLayer* m_fade; // shown while pages slide
    QPixmap m_leavingPicture;
    std::array<QWidget*, popoverPageCount> m_pages {};
    std::array<std::function<QWidget*()>, popoverPageCount> m_factories {};
    // Per page, the key of the control that had the focus when it last left (see FocusHandOver).
    std::array<QString, popoverPageCount> m_returnKeys {};
    // Where the focus was on the page shown as the panel closed.
    FocusHandOver::Spot m_reopenSpot;
    bool m_signedIn = false;
    Appearance m_appearance = Appearance::light;
    PopoverPage m_signedInPage = PopoverPage::home;
    PopoverPage m_current = PopoverPage::signIn;
    std::optional<PageTransition> m_transition;
    QDateTime m_transitionStart;
    TimerHandle m_timer;
    int m_lastHeight = -1;
    bool m_heightCheckPending = false;
};

} // namespace kerplin
