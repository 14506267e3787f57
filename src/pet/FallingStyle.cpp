/*
 * Builds the two falling styles and picks one by effect name. Snow falls in a single colour, piles
 * on the head and lays a flat floor. Petals fall in six colours, sway more often and heap into a
 * mound without piling on the head.
 */
#include "FallingStyle.h"

namespace kerplin {

FallingStyle FallingStyle::snow()
{
    return {
        .pieces = {QStringLiteral("#C9D9E3")},
        .top = QStringLiteral("#FFFFFF"),
        .bottom = QStringLiteral("#DCE6EC"),
        .swayOdds = 5,
        .piles = true,
        .maxPieces = 5,
        .spawnChance = 0.35,
        .flatFloor = true,
    };
}

FallingStyle FallingStyle::petals()
{
    return {
        .pieces = {QStringLiteral("#FBE3E8"), QStringLiteral("#F6C9D3"), QStringLiteral("#F2B8C4"),
            QStringLiteral("#E9A0AF"), QStringLiteral("#E4C8EC"), QStringLiteral("#F4C7A8")},
        .top = QStringLiteral("#F6C9D3"),
        .bottom = QStringLiteral("#E79AAD"),
        .swayOdds = 2,
        .piles = false,
        .maxPieces = 6,
        .spawnChance = 0.55,
        .flatFloor = false,
    };
}

std::optional<FallingStyle> FallingStyle::forEffect(const std::optional<QString>& effect)
{
    // A missing or unknown name gives none.
    if (effect == QStringLiteral("snow"))
        return snow();
    if (effect == QStringLiteral("petals"))
        return petals();
    return std::nullopt;
}

} // namespace kerplin
