#pragma once

#include "pet/PetSpriteLook.h"

#include <QAbstractButton>

namespace kerplin {

class PetSpriteView;

// The own pet, still, on a rounded stage in the home page's header; the whole square opens the
// own profile.
class AvatarButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int side = 72;
    static constexpr int petScale = 4;
    static constexpr double cornerRadius = 16;

    explicit AvatarButton(QWidget* parent = nullptr);

    // Shows `look` (still); a pet of another kind replaces the drawing.
    void setLook(const PetSpriteLook& look);
    PetSpriteView* pet() const { return m_pet; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PetSpriteView* m_pet = nullptr;
};

} // namespace kerplin
