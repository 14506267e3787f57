#pragma once

#include "model/RawValue.h"

#include <QString>

#include <array>

namespace kerplin {

// The activity icon a user may show to friends. Wherever one is held or sent it is optional:
// none means the user shows no icon. The raw value is also the service's form.
enum class StatusIcon { study, code, write, design, music, focus };

template <>
struct EnumCases<StatusIcon>
{
    // Tray order.
    static constexpr std::array all {StatusIcon::study, StatusIcon::code, StatusIcon::write,
        StatusIcon::design, StatusIcon::music, StatusIcon::focus};
};

QString rawValue(StatusIcon icon);
// The icon's Korean name in help texts, accessibility labels and status lines.
QString label(StatusIcon icon);

} // namespace kerplin
