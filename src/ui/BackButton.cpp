/*
 * Draws a fixed-size back chevron button and names it for tooltips and screen readers.
 */
#include "BackButton.h"

#include "ui/SymbolShapes.h"

#include <QPainter>

namespace kerplin {

BackButton::BackButton(QWidget* parent)
    : QAbstractButton(parent)
{
    const QString text = QStringLiteral("뒤로");
    setToolTip(text);
    setAccessibleName(text);
    setFixedSize(side, side);
}

void BackButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The chevron takes the palette's window-text colour, so it follows the ink of its
    // surroundings.
    SymbolShapes::paintChevronLeft(painter, QRectF(rect()).center(), palette().color(QPalette::WindowText));
}

} // namespace kerplin
