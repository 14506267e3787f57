#include "LoginStage.h"

#include "LoginLook.h"
#include "pet/PetSpriteView.h"
#include "ui/AccessibleElement.h"
#include "ui/Font.h"
#include "ui/LaidOutChildren.h"
#include "ui/Palette.h"
#include "ui/StageCard.h"
#include "ui/WrappedText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kerplin {

namespace {
// Between the card's items, and extra room above the pet, the title and the description.
constexpr int spacing = 8;
constexpr int abovePet = 4;
constexpr int aboveTitle = 4;
constexpr int aboveDescription = 2;
constexpr qreal descriptionLineSpacing = 3;

PetSpriteView* makePet(PetKind kind, PetExpression expression, QWidget* parent)
{
    PetSpriteLook look;
    look.kind = kind;
    look.expression = expression;
    look.still = true;
    return new PetSpriteView(look, LoginStage::petScale, parent);
}
} // namespace

LoginStage::LoginStage(PetKind pet, QWidget* parent)
    : QWidget(parent)
    , m_pet(makePet(pet, PetExpression::normal, this))
    , m_title(new WrappedText(LoginLook::title, Font::mulmaru(), Palette::title(), this))
    , m_tagline(new WrappedText(LoginLook::tagline, Font::chosunSmall(), Palette::caption(), this))
    , m_description(new WrappedText(LoginLook::description, Font::chosunSmall(), Palette::subtext(), this))
{
    m_description->setLineSpacing(descriptionLineSpacing);
    // A picture that says nothing the title does not.
    AccessibleElement::setDecorative(m_pet);

    // Spacing is written out, so the extra room above an item adds to the gap before it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addSpacing(abovePet);
    layout->addWidget(m_pet, 0, Qt::AlignHCenter);
    layout->addSpacing(spacing + aboveTitle);
    layout->addWidget(m_title);
    layout->addSpacing(spacing);
    layout->addWidget(m_tagline);
    layout->addSpacing(spacing + aboveDescription);
    layout->addWidget(m_description);
}

void LoginStage::setPet(PetKind pet)
{
    if (pet == m_pet->look().kind)
        return;
    // The kind of a sprite view is fixed: another kind is another view in the same place.
    PetSpriteView* replacement = makePet(pet, m_pet->look().expression, this);
    AccessibleElement::setDecorative(replacement);
    Children::replaceInLayout(m_pet, replacement);
}

void LoginStage::setPetExpression(PetExpression expression)
{
    m_pet->setExpression(expression);
}

void LoginStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StageCard::paint(painter, QRectF(rect()), cornerRadius, this);
}

} // namespace kerplin
