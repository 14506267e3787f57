#pragma once

#include <QStringView>

#include <optional>

namespace kerplin {

// The cases of an enumeration that is stored as text, in the order pickers, trays and menus
// present them. Each such enumeration specialises this with a `static constexpr std::array all`
// and declares `QString rawValue(E)` next to it.
template <typename E>
struct EnumCases;

template <typename E>
constexpr const auto& allCases()
{
    return EnumCases<E>::all;
}

// The case whose stored text is exactly `text` (case matters), or nothing. Callers choose their
// own fallback.
template <typename E>
std::optional<E> fromRawValue(QStringView text)
{
    for (E value : EnumCases<E>::all) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace kerplin
