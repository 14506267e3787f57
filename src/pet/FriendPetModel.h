#pragma once

#include "base/Published.h"
#include "model/Decoration.h"
#include "model/PetKind.h"
#include "model/PetSize.h"

#include <QString>

#include <optional>

namespace kerplin {

// What a friend's pet view draws; every assignment redraws it. Main thread only.
class FriendPetModel
{
public:
    FriendPetModel(PetKind kind, std::optional<Decoration> decoration, PetSize size)
        : kind(kind)
        , decoration(std::move(decoration))
        , size(size)
    { }

    Published<PetKind> kind;
    Published<std::optional<Decoration>> decoration;
    Published<PetSize> size;
    // What the pet is called for assistive technology: what its press does.
    Published<QString> accessibleName;
};

} // namespace kerplin
