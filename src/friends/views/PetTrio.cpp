/*
 * Builds a fixed-size row of three bottom-aligned widgets: a faded seat, the pet's sprite view,
 * then another faded seat. Both seats draw the one shared emptySeat sprite at seatScale, which is
 * smaller than the pet's petScale. setPet keeps the row's order and only swaps the middle widget,
 * because a sprite view's kind can't change after it is built.
 */
#include "PetTrio.h"

#include "pet/PetSpriteView.h"
#include "pixel/PixelLayer.h"
#include "pixel/PixelSprite.h"
#include "ui/AccessibleElement.h"
#include "ui/LaidOutChildren.h"

#include <QHBoxLayout>

namespace kerplin {

namespace {
PixelLayer* makeSeat(QWidget* parent)
{
    // Each seat is its own layer over the same normal-expression frame of the shared sprite, drawn
    // at scale 2 against the pet's 3.
    auto* seat
        = new PixelLayer(PetTrio::emptySeat().pixels(PetExpression::normal), PetTrio::seatScale, parent);
    // The seat opacity of 0.32 is set once here; nothing in this file changes it later.
    seat->setOpacity(PetTrio::seatOpacity);
    return seat;
}

PetSpriteView* makePet(PetKind kind, QWidget* parent)
{
    // Always bare: a worn decoration would crowd the seats.
    PetSpriteLook look;
    look.kind = kind;
    look.still = true;
    return new PetSpriteView(look, PetTrio::petScale, parent);
}
} // namespace

// The initialisers run in member order: left seat, pet, right seat. All three are children of this
// widget from the start.
PetTrio::PetTrio(PetKind pet, QWidget* parent)
    : QWidget(parent)
    , m_leftSeat(makeSeat(this))
    , m_pet(makePet(pet, this))
    , m_rightSeat(makeSeat(this))
{
    auto* layout = new QHBoxLayout(this);
    // With no margins, the trio's size is just its three widgets plus two gaps of 6.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Bottom alignment puts widgets of different heights on one floor line rather than centring
    // them.
    layout->addWidget(m_leftSeat, 0, Qt::AlignBottom);
    layout->addWidget(m_pet, 0, Qt::AlignBottom);
    layout->addWidget(m_rightSeat, 0, Qt::AlignBottom);
    // With a fixed policy, the trio keeps its layout's size hint and never stretches inside a
    // parent layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The pictures say nothing the texts around them don't.
    AccessibleElement::setDecorative(this);
}

const PixelSprite& PetTrio::emptySeat()
{
    // As a function-local static, the sprite is built on the first call and then shared by every
    // trio.
    static const PixelSprite sprite(
        {{QStringLiteral("#"), QStringLiteral("#B9B1A6")}, {QStringLiteral("a"), QStringLiteral("#A69E93")},
            {QStringLiteral("c"), QStringLiteral("#F5F1EB")}},
        {
            QStringLiteral("................"),
            QStringLiteral("................"),
            QStringLiteral("................"),
            QStringLiteral("................"),
            QStringLiteral("....########...."),
            QStringLiteral("...##########..."),
            QStringLiteral("..############.."),
            QStringLiteral("..############.."),
            QStringLiteral("..###c####c###.."),
            QStringLiteral("..############.."),
            QStringLiteral("..############.."),
            QStringLiteral("..############.."),
            QStringLiteral("...aaaaaaaaaa..."),
            QStringLiteral("....aaaaaaaa...."),
            QStringLiteral("................"),
            QStringLiteral("................"),
        });
    return sprite;
}

void PetTrio::setPet(PetKind pet)
{
    // If the kind is unchanged the current view stays; only a new kind builds a replacement.
    if (pet == m_pet->look().kind)
        return;
    // The kind of a sprite view is fixed: another kind is another view in the same place.
    Children::replaceInLayout(m_pet, makePet(pet, this));
}

} // namespace kerplin
