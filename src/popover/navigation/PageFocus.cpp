#include "PageFocus.h"

#include "ui/FocusChain.h"

#include <QWidget>

#include <utility>

namespace kerplin {

void PageFocus::leave(PopoverPage from, const QWidget* leaving)
{
    m_reopenSpot = {};
    m_returnKeys[static_cast<int>(from)] = FocusHandOver::returnKeyIn(leaving);
}

void PageFocus::close(const QWidget* page)
{
    // Whatever comes and goes on the page while the panel is closed (the status picker closes
    // with it, and Qt hands its focus on as it goes), the focus comes back here.
    m_reopenSpot = FocusHandOver::spotIn(page);
}

void PageFocus::focus(PopoverPage which, QWidget* page)
{
    if (FocusHandOver::give(FocusHandOver::atSpot(page, std::exchange(m_reopenSpot, {}))))
        return;
    // A control of the page keeps the focus it has (a field the page focused itself).
    const QWidget* focused = page->window()->focusWidget();
    if (focused && page->isAncestorOf(focused))
        return;
    QWidget* opener
        = FocusHandOver::withReturnKey(page, std::exchange(m_returnKeys[static_cast<int>(which)], {}));
    if (!FocusHandOver::give(opener)) {
        if (QWidget* first = FocusChain::first(page))
            first->setFocus(Qt::OtherFocusReason);
    }
}

bool PageFocus::give(const QWidget* page, const FocusHandOver::Spot& spot)
{
    return FocusHandOver::give(FocusHandOver::atSpot(page, spot));
}

} // namespace kerplin
