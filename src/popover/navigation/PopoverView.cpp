#include "PopoverView.h"

#include "PageSlide.h"
#include "core/AppearanceController.h"
#include "popover/panel/GlassBackground.h"
#include "ui/AccessibleElement.h"
#include "ui/FocusChain.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/WindowAppearance.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace kerplin {

PopoverView::PopoverView(Published<bool>& signedIn, AppearanceController& appearance, Clock& clock,
    Scheduler& scheduler, QWidget* parent, PageBuilder build)
    : QWidget(parent)
    , m_build(std::move(build))
    , m_glass(new GlassBackground(this))
    , m_slide(new PageSlide(*this, clock, scheduler))
{
    setFixedWidth(frameWidth);
    setFont(Font::chosun());
    // Built pages come as they are shown; without a builder, every page has a placeholder.
    if (m_build)
        this->build(m_current);
    else {
        for (int i = 0; i < popoverPageCount; ++i)
            replace(static_cast<PopoverPage>(i), new QWidget(this));
    }
    connect(m_slide, &PageSlide::finished, this, [this](PopoverPage from) {
        release(from);
        scheduleHeightCheck();
    });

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

void PopoverView::setSpokenTitle(QWidget* page, const QString& title)
{
    AccessibleElement::setPage(page);
    page->setAccessibleName(title);
}

void PopoverView::setPage(PopoverPage which, QWidget* widget)
{
    finishSliding();
    replace(which, widget);
}

void PopoverView::renewPage(PopoverPage which)
{
    if (which != m_current || !m_build)
        return;
    finishSliding();
    // The same control of the page built anew keeps the focus, as a page coming back gives it to
    // the control that left it.
    const FocusHandOver::Spot spot = PageFocus::spotIn(page(which));
    build(which);
    if (!PageFocus::give(page(which), spot))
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

bool PopoverView::isSliding() const
{
    return m_slide->isSliding();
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
        // The builder's pages are made on the root; a page a test plugs in may come alone.
        if (widget->parent() != this)
            widget->setParent(this);
        widget->setGeometry(PageFrame::rectOf(widget));
        widget->setVisible(which == m_current);
    }
    scheduleHeightCheck();
}

void PopoverView::build(PopoverPage which)
{
    QWidget* built = m_build(which, this);
    replace(which, built ? built : new QWidget(this));
}

void PopoverView::release(PopoverPage which)
{
    if (m_build && m_pages[index(which)])
        replace(which, nullptr);
}

int PopoverView::idealHeight() const
{
    int content = PageFrame::heightOf(page(m_current));
    if (const auto from = m_slide->from())
        content = std::max(content, PageFrame::heightOf(page(*from)));
    return content + 2 * padding;
}

void PopoverView::choosePage(bool animated)
{
    // Signed out, the sign-in page covers whatever was chosen.
    const PopoverPage next = m_signedIn ? m_signedInPage : PopoverPage::signIn;
    if (next == m_current)
        return;
    finishSliding();
    const PopoverPage previous = m_current;
    m_focus.leave(previous, page(previous));
    m_current = next;
    if (m_build)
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
            arriving->setGeometry(PageFrame::rectOf(arriving));
    } else {
        m_slide->fit(rect());
        m_slide->start(previous, leaving, next, arriving);
    }
    // The page going takes no more keys, also while it fades.
    focusPage();
    scheduleHeightCheck();
}

void PopoverView::finishSliding()
{
    m_slide->finish();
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
    m_slide->fit(rect());
}

void PopoverView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    finishSliding();
    m_focus.close(page(m_current));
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
    if (shown && isVisible())
        m_focus.focus(m_current, shown);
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
    if (!isSliding() && page(m_current))
        page(m_current)->setGeometry(PageFrame::rectOf(page(m_current)));
    const int height = idealHeight();
    if (height == m_lastHeight)
        return;
    m_lastHeight = height;
    Q_EMIT idealHeightChanged(height);
}

} // namespace kerplin
