/*
 * Draws one still pet of 16×16 cells at a whole-pixel scale: a fixed-size, see-through widget
 * whose paint event calls the static paint, which other painters can also call directly.
 */
#include "StillPet.h"

#include "pet/PetSpriteLook.h"
#include "pixel/PixelLayer.h"

#include <QPainter>

namespace kerplin {

StillPet::StillPet(PetKind kind, std::optional<Decoration> decoration, int scale, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_decoration(std::move(decoration))
    , m_scale(scale)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Each of the 16 cells is `scale` pixels, so scale 4 gives a 64×64 widget.
    setFixedSize(16 * scale, 16 * scale);
}

void StillPet::paint(QPainter& painter, PetKind kind, const std::optional<Decoration>& decoration, int scale)
{
    // Saved and restored so the caller's painter gets its antialiasing back afterwards.
    painter.save();
    // Antialiasing off keeps the cell edges sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Cells 4 to 11 of row 14, under the feet.
    QColor shadow(0x3A, 0x32, 0x30);
    shadow.setAlphaF(0.12);
    // At scale 4 this is the 32×4 rectangle at (16, 56).
    painter.fillRect(QRect(4 * scale, 14 * scale, 8 * scale, scale), shadow);
    PetSpriteLook look;
    look.kind = kind;
    look.decoration = decoration;
    look.still = true;
    PixelLayer::paint(painter, look.pixels(), scale);
    painter.restore();
}

void StillPet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, m_kind, m_decoration, m_scale);
}

} // namespace kerplin
