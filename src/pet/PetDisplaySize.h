#pragma once

#include "base/Published.h"
#include "model/PetSize.h"

namespace kerplin {

// The size the own pet is drawn at. The panel's controller sets it just before it resizes the
// panel, so the view never draws a size the panel does not have yet.
class PetDisplaySize
{
public:
    explicit PetDisplaySize(PetSize initial)
        : size(initial)
    { }
    Published<PetSize> size;
};

} // namespace kerplin
