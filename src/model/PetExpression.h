#pragma once

#include "model/RawValue.h"

#include <array>

namespace kerplin {

// The face a pet sprite wears. Never stored or sent, so it has no raw value.
enum class PetExpression { normal, squeeze, surprised, happy, sleepy };

template <>
struct EnumCases<PetExpression>
{
    static constexpr std::array all {PetExpression::normal, PetExpression::squeeze, PetExpression::surprised,
        PetExpression::happy, PetExpression::sleepy};
};

} // namespace kerplin
