/*
 * Lays pages out in the shared frame. Each page's bleed is stored as a dynamic Qt property, so any
 * widget can carry one without a subclass.
 */
#include "PageFrame.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace kerplin {

namespace {
const char* const bleedProperty = "kerplinPageBleed";
} // namespace

void PageFrame::setBleed(QWidget* page, int points)
{
    // The clamp keeps a page inside the frame: setBleed(page, 30) stores 18, so the page's left
    // edge meets the frame's edge.
    page->setProperty(bleedProperty, std::clamp(points, 0, padding));
}

int PageFrame::bleedOf(const QWidget* page)
{
    // A page that never had its bleed set reads an invalid property, which converts to 0.
    return page ? page->property(bleedProperty).toInt() : 0;
}

int PageFrame::heightOf(QWidget* page)
{
    if (!page)
        return 0;
    const int width = pageWidth + 2 * bleedOf(page);
    const int height = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    return std::max(height, 0);
}

QRect PageFrame::rectOf(QWidget* page, double offset)
{
    const int bleed = bleedOf(page);
    // With bleed 6 and no offset, the rect is x = 18 − 6 = 12, y = 18, width 324 + 12 = 336.
    return {padding - bleed + qRound(offset), padding, pageWidth + 2 * bleed, heightOf(page)};
}

} // namespace kerplin
