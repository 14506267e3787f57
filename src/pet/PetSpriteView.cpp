/*
 * Keeps a PetSpriteLook and a child PixelLayer that draws its cells at the scale, and takes the
 * layer's size as its fixed size. Each setter edits a copy of the look through change(), which
 * redraws only on a real difference. setScale() only rescales the layer and resizes.
 */
#include "PetSpriteView.h"

#include "pixel/PixelLayer.h"

namespace kerplin {

PetSpriteView::PetSpriteView(PetSpriteLook look, int scale, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_scale(scale)
    , m_layer(new PixelLayer(m_look.pixels(), scale, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m_layer->size());
}

void PetSpriteView::change(const std::function<void(PetSpriteLook&)>& edit)
{
    PetSpriteLook look = m_look;
    edit(look);
    // Putting the kind back undoes any edit to it, so this view never changes kind.
    look.kind = m_look.kind;
    if (look == m_look)
        return;
    m_look = std::move(look);
    m_layer->setPixels(m_look.pixels());
}

void PetSpriteView::setExpression(PetExpression expression)
{
    change([&](PetSpriteLook& look) { look.expression = expression; });
}

void PetSpriteView::setMelt(int level)
{
    change([&](PetSpriteLook& look) { look.melt = level; });
}

void PetSpriteView::setDecoration(std::optional<Decoration> decoration)
{
    change([&](PetSpriteLook& look) { look.decoration = std::move(decoration); });
}

void PetSpriteView::setScale(int scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_layer->setScale(scale);
    setFixedSize(m_layer->size());
}

} // namespace kerplin
