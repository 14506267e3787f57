/*
 * Works out the pet's square from the view size and the size's pixel scale, and moves the pet
 * widget so its inner square lands there.
 */
#include "PetStance.h"

#include "pet/SquishyPet.h"
#include "pet/SquishyPetGeometry.h"

namespace kerplin {

QRect PetStance::petRect(QSize viewSize, PetSize size)
{
    const int scale = pixelScale(size);
    const int side = SquishyPetGeometry::grid * scale;
    // With integer division, an odd leftover width puts the extra point on the right.
    return {(viewSize.width() - side) / 2,
        viewSize.height() - (SquishyPetGeometry::grid + bottomPaddingCells) * scale, side, side};
}

void PetStance::place(SquishyPet& pet, const QRect& petRect)
{
    const QPointF square = pet.petGeometry().square().topLeft();
    pet.move(petRect.topLeft() - square.toPoint());
}

} // namespace kerplin
