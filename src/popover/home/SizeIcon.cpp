/*
 * Gives a widget a fixed width-by-9/11 frame that lets the mouse through, and paints into it one
 * image of the tray face that MenuBarIcon renders in the caption colour.
 */
#include "SizeIcon.h"

#include "ui/MenuBarIcon.h"
#include "ui/Palette.h"

#include <QPainter>

namespace kerplin {

SizeIcon::SizeIcon(int width, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(frameFor(width));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SizeIcon::frameFor(int width)
{
    // For a width of 22 this is exactly 18; for 10 it is 8.18, which rounds to 8.
    return {width, qRound(width * 9.0 / 11.0)};
}

void SizeIcon::paintEvent(QPaintEvent*)
{
    const QImage face
        = MenuBarIcon::render(0.5, false, Palette::caption().current(this), devicePixelRatioF(), size());
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), face);
}

} // namespace kerplin
