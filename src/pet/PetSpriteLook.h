#pragma once

#include "model/Decoration.h"
#include "model/PetExpression.h"
#include "model/PetKind.h"
#include "pixel/Pixel.h"

#include <QList>

#include <optional>

namespace kerplin {

// Everything that decides how a pet is drawn on its grid: the kind with a face, its pinch and
// melt levels, and a worn decoration laid over it.
struct PetSpriteLook
{
    PetKind kind = PetKind::choco;
    PetExpression expression = PetExpression::normal;
    int pinch = 0;
    int melt = 0;
    std::optional<Decoration> decoration;
    bool still = false; // the pet stands still: the decoration's still rows show too

    bool operator==(const PetSpriteLook&) const = default;

    // The pet's cells followed by the decoration's, which cover them.
    QList<Pixel> pixels() const;
    // The decoration's cells: its rows, then its still rows on a still pet, sunk with a melting
    // pet. Every character the palette lists is a cell, "." included.
    QList<Pixel> decorationPixels() const;
};

} // namespace kerplin
