#pragma once

#include "PageFocus.h"
#include "PageFrame.h"
#include "PopoverPage.h"
#include "base/Clock.h"
#include "base/Published.h"
#include "base/Scheduler.h"
#include "core/AppearanceController.h"

#include <QWidget>

#include <array>
#include <functional>

namespace kerplin {

class GlassBackground;
class PageSlide;

// The root of the popover: shows one page at a time in the frame every page shares (a fixed
// width, padding all round, the glass behind, the default font and ink; see PageFrame), and
// slides between pages (see PageSlide). While signed out the sign-in page shows, whatever else
// was asked for; while signed in, the page the navigation chose (the home page until it chooses
// another).
//
// Pages come from the builder it is made with: each is built anew, on the root, each time it
// comes on screen and let go once it has left, so only the pages on screen take memory, and each
// starts afresh as it would when first shown. Without a builder each page is an empty placeholder
// until one is plugged in with setPage, so the frame works before every page exists.
//
// Tab goes through the shown page's controls in reading order; where the focus goes as pages come
// and go is PageFocus's.
class PopoverView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int frameWidth = PageFrame::frameWidth;
    static constexpr int padding = PageFrame::padding;
    static constexpr int pageWidth = PageFrame::pageWidth;

    // Builds `page` with `root` as its parent.
    using PageBuilder = std::function<QWidget*(PopoverPage page, QWidget* root)>;

    PopoverView(Published<bool>& signedIn, AppearanceController& appearance, Clock& clock = Clock::system(),
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr, PageBuilder build = {});

    // Lets `page` reach `points` beyond the page width on both sides, into the padding: a list
    // whose rows' hover ground runs wider than the text above and below it. The page keeps its
    // own text to the middle pageWidth.
    static void setBleed(QWidget* page, int points) { PageFrame::setBleed(page, points); }
    // What a screen reader calls `page` as the focus enters it: which page it is, and whose
    // (a friend's name, today's mate). The page reads as one page among the panel's, named so,
    // which a screen reader says before the first control the focus lands on, and not again
    // while the focus moves inside it.
    static void setSpokenTitle(QWidget* page, const QString& title);

    // Plugs `widget` in as `page` of a root without a builder, replacing (and deleting) what was
    // there. The root takes it over and gives it the page width; its height is its own (height
    // for width, else its size hint).
    void setPage(PopoverPage page, QWidget* widget);
    // The page's widget; none for a built page while it is off screen.
    QWidget* page(PopoverPage page) const { return m_pages[index(page)]; }
    // Builds the page on screen anew in place, without a slide (what it shows was fixed when it
    // was built and has changed); the focus stays on the same control. Any other page: nothing.
    void renewPage(PopoverPage page);

    // The page to show while signed in (never the sign-in page). The change slides while the
    // root is shown, unless `animated` is false.
    void setSignedInPage(PopoverPage page, bool animated = true);

    // The page shown, or arriving while a change slides.
    PopoverPage currentPage() const { return m_current; }
    bool isSliding() const;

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
    void choosePage(bool animated);
    void build(PopoverPage page);
    void release(PopoverPage page);
    void replace(PopoverPage page, QWidget* widget);
    void applyAppearance(Appearance appearance);
    // The panel's window (and this root) carry the appearance: what the window holds beside the
    // pages (the focus ring) draws in it too.
    void carryAppearance();
    void scheduleHeightCheck();
    void checkHeight();
    void focusPage();

    PageBuilder m_build;
    GlassBackground* m_glass;
    PageSlide* m_slide;
    PageFocus m_focus;
    std::array<QWidget*, popoverPageCount> m_pages {};
    bool m_signedIn = false;
    Appearance m_appearance = Appearance::light;
    PopoverPage m_signedInPage = PopoverPage::home;
    PopoverPage m_current = PopoverPage::signIn;
    int m_lastHeight = -1;
    bool m_heightCheckPending = false;
};

} // namespace kerplin
