/*
 * Paints a one-pixel-high line across its layout's width in the divider colour, read afresh at
 * each paint.
 */
#include "DividerLine.h"

#include "ui/Palette.h"

#include <QPainter>

namespace kerplin {

DividerLine::DividerLine(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DividerLine::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::divider().current(this));
}

} // namespace kerplin
