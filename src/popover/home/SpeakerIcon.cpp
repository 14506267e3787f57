/*
 * Gives a widget a fixed frame around SymbolShapes' speaker of a set height that lets the mouse
 * through, and paints that speaker centred, with its wave count, in the caption colour.
 */
#include "SpeakerIcon.h"

#include "ui/Palette.h"
#include "ui/SymbolShapes.h"

#include <QPainter>

#include <cmath>

namespace kerplin {

SpeakerIcon::SpeakerIcon(int waves, QWidget* parent)
    : QWidget(parent)
    , m_waves(waves)
{
    // The width rounds up, then adds 2; the height is 9 + 3 = 12.
    setFixedSize(int(std::ceil(SymbolShapes::speakerWidth(glyphHeight, waves))) + 2, int(glyphHeight) + 3);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SpeakerIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SymbolShapes::paintSpeaker(
        painter, QRectF(rect()).center(), glyphHeight, m_waves, Palette::caption().current(this));
}

} // namespace kerplin
