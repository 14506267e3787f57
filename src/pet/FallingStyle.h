#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kerplin {

// How the pieces of a falling effect look and behave.
struct FallingStyle
{
    QStringList pieces; // colours of new pieces, one drawn at random for each
    QString top; // the top piece of a head pile; a new piece's colour when `pieces` is empty
    QString bottom; // the other pieces of a head pile
    int swayOdds = 1; // a falling piece sways with a chance of 1 in swayOdds per move
    bool piles = false; // pieces rest on the head, and the floor is drawn as snow
    int maxPieces = 0; // most pieces falling at once
    double spawnChance = 0; // chance of a new piece per move
    bool flatFloor = true; // the floor fills row 14 only, else it heaps into a mound

    bool operator==(const FallingStyle&) const = default;

    static FallingStyle snow();
    static FallingStyle petals();
    // The style a decoration's effect name asks for: exactly "snow" or "petals", else none.
    static std::optional<FallingStyle> forEffect(const std::optional<QString>& effect);
};

} // namespace kerplin
