#include "PopoverView.h"

#include "core/AppearanceController.h"
#include "popover/panel/GlassBackground.h"
#include "popover/panel/PageFadeLayer.h"
#include "ui/AccessibleElement.h"
#include "ui/FocusChain.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/WindowAppearance.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace kerplin {

using namespace std::chrono_literals;

namespace {
// About one frame of a common screen.
constexpr auto frameInterval = 16ms;
// While pages slide, their pictures are drawn in their place and the live pages wait this far to
// the left, where the root never draws, still shown and running.
constexpr int parkedOffset = -4 * PopoverView::frameWidth;
} // namespace

PopoverView::PopoverView(Published<bool>& signedIn, AppearanceController& appearance, Clock& clock,
    Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_glass(new GlassBackground(this))
    , m_fade(new PageFadeLayer(this))
{
    m_fade->hide();
    setFixedWidth(frameWidth);
    setFont(Font::chosun());
    for (int i = 0; i < popoverPageCount; ++i)
        setPage(static_cast<PopoverPage>(i), new QWidget);

    appearance.effective.subscribe(
        this, [this](Appearance value) { applyAppearance(value); }, {.currentFirst = true});
    // Nothing is shown yet, so the first choice does not slide.
    signedIn.subscribe(this,
        [this](bool on) {
            m_signedIn = on;
            choosePage(true);
        },
        {.currentFirst = true});
    scheduleHeightCheck();
}

void PopoverView::setPage(PopoverPage which, QWidget* widget)
{
    finishSliding();
    replace(which, widget);
}

void PopoverView::setPageFactory(PopoverPage which, std::function<QWidget*()> factory)
{
    finishSliding();
    m_factories[index(which)] = std::move(factory);
    if (which == m_current)
        build(which);
    else
        release(which);
}

void PopoverView::renewPage(PopoverPage which)
{
    if (which != m_current || !m_factories[index(which)])
        return;
    finishSliding();
    // The same control of the page built anew keeps the focus, as a page coming back gives it to
    // the control that left it.
    const FocusHandOver::Spot spot = FocusHandOver::spotIn(page(which));
    build(which);
    if (!FocusHandOver::give(FocusHandOver::atSpot(page(which), spot)))
        focusPage();
}

void PopoverView::setSignedInPage(PopoverPage which, bool animated)
{
    Q_ASSERT(which != PopoverPage::signIn);
    if (which == PopoverPage::signIn)
        return;
    m_signedInPage = which;
    choosePage(animated);
}

void PopoverView::replace(PopoverPage which, QWidget* widget)
{
    QWidget*& slot = m_pages[index(which)];
    // Never deleted on the spot: the page going may be the one whose button asked for this.
    if (slot) {
        slot->hide();
        slot->deleteLater();
    }
    slot = widget;
    if (widget) {
        widget->setParent(this);
        place(widget, 0);
        widget->setVisible(which == m_current);
    }
    scheduleHeightCheck();
}

void PopoverView::build(PopoverPage which)
{
    replace(which, m_factories[index(which)]());
}

void PopoverView::release(PopoverPage which)
{
    if (m_factories[index(which)] && m_pages[index(which)])
        replace(which, nullptr);
}

int PopoverView::idealHeight() const
{
    int content = pageHeight(page(m_current));
    if (m_transition)
        content = std::max(content, pageHeight(page(m_transition->from())));
    return content + 2 * padding;
}

int PopoverView::pageHeight(QWidget* page)
{
    if (!page)
        return 0;
    const int width = pageWidth + 2 * bleedOf(page);
    const int height = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    return std::max(height, 0);
}

namespace {
const char* const bleedProperty = "kerplinPageBleed";
} // namespace

void PopoverView::setBleed(QWidget* page, int points)
{
    page->setProperty(bleedProperty, std::clamp(points, 0, padding));
}

void PopoverView::setSpokenTitle(QWidget* page, const QString& title)
{
    AccessibleElement::setPage(page);
    page->setAccessibleName(title);
}

int PopoverView::bleedOf(const QWidget* page)
{
    return page ? page->property(bleedProperty).toInt() : 0;
}

void PopoverView::choosePage(bool animated)
{
    const PopoverPage next = m_signedIn ? m_signedInPage : PopoverPage::signIn;
    if (next == m_current)
        return;
    finishSliding();
    const PopoverPage previous = m_current;
    m_reopenSpot = {};
    // The control that opened the next page, to come back to with this one.
    m_returnKeys[index(previous)] = FocusHandOver::returnKeyIn(page(previous));
    m_current = next;
    if (m_factories[index(next)])
        build(next);
    QWidget* arriving = page(next);
    QWidget* leaving = page(previous);
    if (arriving)
        arriving->show();
    if (!isVisible() || !animated || !arriving || !leaving) {
        if (leaving)
            leaving->hide();
        release(previous);
        if (arriving)
            place(arriving, 0);
        focusPage();
    } else {
        // The page going can no longer be pressed while it fades; it is drawn as it stood.
        leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_leavingPicture = PageFadeLayer::pictureOf(leaving);
        m_transition.emplace(previous, next);
        m_transitionStart = m_clock.now();
        m_fade->setGeometry(rect());
        m_fade->show();
        m_fade->raise();
        applyLooks(m_transition->leaving(0ms), m_transition->arriving(0ms));
        m_timer = m_scheduler.every(frameInterval, this, [this] { step(); });
        // The page going takes no more keys while it fades.
        focusPage();
    }
    scheduleHeightCheck();
}

void PopoverView::step()
{
    if (!m_transition)
        return;
    const auto elapsed = std::max(0ms, std::chrono::milliseconds(m_transitionStart.msecsTo(m_clock.now())));
    if (m_transition->isFinished(elapsed)) {
        finishSliding();
        return;
    }
    applyLooks(m_transition->leaving(elapsed), m_transition->arriving(elapsed));
}

void PopoverView::finishSliding()
{
    if (!m_transition)
        return;
    m_timer.cancel();
    const PopoverPage from = m_transition->from();
    QWidget* leaving = page(from);
    QWidget* arriving = page(m_transition->to());
    m_transition.reset();
    m_fade->hide();
    m_fade->setPictures({});
    m_leavingPicture = QPixmap();
    leaving->hide();
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    place(leaving, 0);
    place(arriving, 0);
    release(from);
    scheduleHeightCheck();
}

void PopoverView::applyLooks(PageTransition::Look leaving, PageTransition::Look arriving)
{
    QWidget* from = page(m_transition->from());
    QWidget* to = page(m_transition->to());
    // The page arriving is drawn as it is at each frame, so its own entrance plays meanwhile.
    for (QWidget* page : {from, to})
        page->setGeometry(pageRect(page, 0).translated(parkedOffset, 0));
    m_fade->setPictures({{m_leavingPicture, pageRect(from, leaving.offset).topLeft(), leaving.opacity},
        {PageFadeLayer::pictureOf(to), pageRect(to, arriving.offset).topLeft(), arriving.opacity}});
}

QRect PopoverView::pageRect(QWidget* page, double offset)
{
    const int bleed = bleedOf(page);
    return {padding - bleed + qRound(offset), padding, pageWidth + 2 * bleed, pageHeight(page)};
}

void PopoverView::place(QWidget* page, double offset)
{
    page->setGeometry(pageRect(page, offset));
}

void PopoverView::applyAppearance(Appearance appearance)
{
    m_appearance = appearance;
    carryAppearance();
    m_glass->setAppearance(appearance);
    // Pages inherit the ink; a page that sets a colour of its own keeps it.
    QPalette inked = palette();
    const QColor ink = Palette::ink().resolved(appearance);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        inked.setColor(role, ink);
    setPalette(inked);
}

void PopoverView::carryAppearance()
{
    // The panel's pages draw in the panel's own appearance, whatever another window shows.
    WindowAppearance::set(this, m_appearance);
    if (window() != this)
        WindowAppearance::set(window(), m_appearance);
}

bool PopoverView::event(QEvent* event)
{
    // Placed in the panel's window: the window takes the appearance.
    if (event->type() == QEvent::ParentChange)
        carryAppearance();
    // The panel opening: the focus starts on the page, where Tab goes on from.
    if (event->type() == QEvent::WindowActivate)
        focusPage();
    // A page asks for another size: the frame follows once the event loop has settled it.
    if (event->type() == QEvent::LayoutRequest)
        scheduleHeightCheck();
    return QWidget::event(event);
}

void PopoverView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_glass->setGeometry(rect());
    m_glass->lower();
    m_fade->setGeometry(rect());
}

void PopoverView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    finishSliding();
    // Where the keyboard was as the panel closes, whatever comes and goes on the page while it is
    // closed (the status picker closes with it, and Qt hands its focus on as it goes).
    m_reopenSpot = FocusHandOver::spotIn(page(m_current));
}

bool PopoverView::focusNextPrevChild(bool next)
{
    QWidget* shown = page(m_current);
    return FocusChain::move(shown && shown->isVisible() ? shown : this, next);
}

void PopoverView::focusPage()
{
    QWidget* shown = page(m_current);
    // Laid out only once shown: the panel's opening focuses the page then.
    if (!shown || !isVisible())
        return;
    // The panel opening again: the focus goes back where it was as it closed.
    if (FocusHandOver::give(FocusHandOver::atSpot(shown, std::exchange(m_reopenSpot, {}))))
        return;
    // A control of the page keeps the focus it has (a field the page focused itself).
    const QWidget* focused = window()->focusWidget();
    if (focused && shown->isAncestorOf(focused))
        return;
    // A page coming back gives the focus to the control that opened the page that leaves (the
    // friend's row, "친구 초대"), as a desktop does when a view closes; else to its first control.
    QWidget* opener = FocusHandOver::withReturnKey(shown, std::exchange(m_returnKeys[index(m_current)], {}));
    if (!FocusHandOver::give(opener)) {
        if (QWidget* first = FocusChain::first(shown))
            first->setFocus(Qt::OtherFocusReason);
    }
}

void PopoverView::scheduleHeightCheck()
{
    if (m_heightCheckPending)
        return;
    m_heightCheckPending = true;
    QTimer::singleShot(0, this, [this] { checkHeight(); });
}

void PopoverView::checkHeight()
{
    m_heightCheckPending = false;
    if (!m_transition && page(m_current))
        place(page(m_current), 0);
    const int height = idealHeight();
    if (height == m_lastHeight)
        return;
    m_lastHeight = height;
    Q_EMIT idealHeightChanged(height);
}

} // namespace kerplin
