#pragma once

#include "model/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace kerplin {

// Which pet the user keeps. The raw value is what settings store and what identifies the kind
// everywhere in the application; the service speaks it in capitals.
enum class PetKind { choco, butter, hobbang, sherbet, peanut, honeycomb };

template <>
struct EnumCases<PetKind>
{
    // Picker order.
    static constexpr std::array all {PetKind::choco, PetKind::butter, PetKind::hobbang, PetKind::sherbet,
        PetKind::peanut, PetKind::honeycomb};
};

QString rawValue(PetKind kind);
// The Korean name shown for the kind.
QString name(PetKind kind);
// The name with the particle 로/으로, as in "호빵으로 바꾸기".
QString nameWithRo(PetKind kind);

// The service's form: the raw value in capitals ("CHOCO").
QString wireValue(PetKind kind);
// The kind a service text names, in any case ("Choco", "CHOCO"), or nothing. Callers choose their
// own fallback.
std::optional<PetKind> petKindFromWire(QStringView text);

} // namespace kerplin
