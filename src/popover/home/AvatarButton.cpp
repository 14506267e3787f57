/*
 * Shows the own pet as a still sprite centred on a stage card inside a fixed square button.
 * setLook keeps the existing sprite view when the kind is unchanged and only updates its
 * expression and decoration; a different kind builds a new view in its place.
 */
#include "AvatarButton.h"

#include "base/Children.h"
#include "pet/PetSpriteView.h"
#include "ui/FocusRingShape.h"
#include "ui/StageCard.h"

#include <QPainter>

namespace kerplin {

AvatarButton::AvatarButton(QWidget* parent)
    : QAbstractButton(parent)
{
    const QString title = QStringLiteral("내 프로필");
    setToolTip(title);
    setAccessibleName(title);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRingShape::setRadius(this, cornerRadius);
    setLook({});
}

void AvatarButton::setLook(const PetSpriteLook& look)
{
    PetSpriteLook still = look;
    still.still = true;
    // The sprite view is rebuilt only when the kind changes.
    if (m_pet && m_pet->look().kind == still.kind) {
        m_pet->setExpression(still.expression);
        m_pet->setDecoration(still.decoration);
        return;
    }
    Children::replace(m_pet, new PetSpriteView(still, petScale, this));
    // Clicks pass through the sprite to the button.
    m_pet->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With petScale 4 the sprite is 64 pixels square, inset by (72 − 64) / 2 = 4 on each side.
    const int petSide = 16 * petScale;
    m_pet->setGeometry((side - petSide) / 2, (side - petSide) / 2, petSide, petSide);
    m_pet->show();
}

void AvatarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StageCard::paint(painter, QRectF(rect()), cornerRadius, this);
}

} // namespace kerplin
