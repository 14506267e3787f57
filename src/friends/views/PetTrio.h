#pragma once

#include "model/PetKind.h"

#include <QWidget>

namespace kerplin {

class PetSpriteView;
class PixelLayer;
class PixelSprite;

// The own pet standing still between two faint empty seats: the places friends would take. The
// invite page and the empty friends card show it.
class PetTrio final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 6;
    static constexpr int seatScale = 2;
    static constexpr int petScale = 3;
    static constexpr double seatOpacity = 0.32;

    explicit PetTrio(PetKind pet, QWidget* parent = nullptr);

    // An empty seat, 16 x 16 cells; made once.
    static const PixelSprite& emptySeat();

    void setPet(PetKind pet);
    PetSpriteView* pet() const { return m_pet; }
    PixelLayer* leftSeat() const { return m_leftSeat; }
    PixelLayer* rightSeat() const { return m_rightSeat; }

private:
    PixelLayer* m_leftSeat;
    PetSpriteView* m_pet;
    PixelLayer* m_rightSeat;
};

} // namespace kerplin
