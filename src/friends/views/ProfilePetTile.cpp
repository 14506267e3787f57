/*
 * Paints a friend's pet centred on a rounded stage and keeps a status badge child over the stage's
 * bottom-right corner. setPet caches the sprite's pixel list, so paintEvent never rebuilds it.
 */
#include "ProfilePetTile.h"

#include "pixel/PixelLayer.h"
#include "ui/StageCard.h"
#include "ui/StatusBadge.h"

#include <QPainter>

namespace kerplin {

ProfilePetTile::ProfilePetTile(QWidget* parent)
    : QWidget(parent)
    , m_pixels(m_look.pixels())
    , m_badge(new StatusBadge(std::nullopt, badgeSize, false, true, this))
{
    setFixedSize(sizeHint());
    const QRect stage = stageRect();
    // Worked example: the stage is (10, 0, 104, 104), so the badge goes to (113+1+10−30,
    // 103+1+10−30) = (94, 84). Its 30-pixel square then ends at exactly 124 × 114, the widget's
    // size.
    m_badge->move(stage.right() + 1 + overhang - badgeSize, stage.bottom() + 1 + overhang - badgeSize);
    m_badge->hide();
}

void ProfilePetTile::setPet(const PetSpriteLook& look, double opacity)
{
    if (look == m_look && opacity == m_opacity)
        return;
    // An opacity-only change reuses the cached pixels; a new look rebuilds them.
    if (!(look == m_look))
        m_pixels = look.pixels();
    m_look = look;
    m_opacity = opacity;
    update();
}

void ProfilePetTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StageCard::paint(painter, stageRect(), radius, this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int sprite = PixelLayer::frameSide(scale);
    // The sprite is centred with half of the stage's spare side on each edge.
    painter.translate(stageRect().topLeft() + QPoint((side - sprite) / 2, (side - sprite) / 2));
    painter.setOpacity(m_opacity);
    PixelLayer::paint(painter, m_pixels, scale);
}

} // namespace kerplin
