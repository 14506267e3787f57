#pragma once

#include "pet/PetSpriteLook.h"

#include <QWidget>

#include <functional>

namespace kerplin {

class PixelLayer;

// A pet of one kind with its face, melt level and worn decoration, drawn at `scale` points per
// cell. The cells are worked out again only when the look changes.
class PetSpriteView : public QWidget
{
    Q_OBJECT
public:
    PetSpriteView(PetSpriteLook look, int scale, QWidget* parent = nullptr);

    const PetSpriteLook& look() const { return m_look; }
    int scale() const { return m_scale; }

    // The kind is fixed; a pet of another kind is another view.
    void setExpression(PetExpression expression);
    void setMelt(int level);
    void setDecoration(std::optional<Decoration> decoration);
    void setScale(int scale);

private:
    // Applies `edit` to a copy of the look (never to the kind) and redraws when it differs.
    void change(const std::function<void(PetSpriteLook&)>& edit);

    PetSpriteLook m_look;
    int m_scale;
    PixelLayer* m_layer;
};

} // namespace kerplin
