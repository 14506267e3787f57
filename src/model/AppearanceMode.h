#pragma once

#include "model/RawValue.h"

#include <QString>

#include <array>

namespace kerplin {

// The interface appearance the user picked: follow the desktop, or force light or dark.
enum class AppearanceMode { system, light, dark };

template <>
struct EnumCases<AppearanceMode>
{
    // Menu order.
    static constexpr std::array all {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark};
};

QString rawValue(AppearanceMode mode);
// The mode's entry in the appearance menu.
QString label(AppearanceMode mode);

} // namespace kerplin
