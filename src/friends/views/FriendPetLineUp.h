#pragma once

#include "model/PetSize.h"
#include "platform/desktop/DesktopScreens.h"

#include <QList>
#include <QRectF>

#include <optional>

namespace kerplin {

// Where friends' pets stand beside the own pet, in desktop coordinates (origin at the bottom
// left, y up), worked out afresh from the screen and the own pet's frame at each use.
//
// Neighbouring pets overlap by two sprite cells. The first line-up positions go to the left of
// the own pet while a friend's sprite (not merely its transparent margin) stays on the visible
// frame; the rest go to the right, without limit.
class FriendPetLineUp
{
public:
    // Points the own pet stands above the bottom of the visible frame while its panel is hidden.
    static constexpr double hiddenOwnBottomMargin = 4;

    // A friend's panel, as square as the own pet's: 96 to 192 points.
    static double side(PetSize size) { return panelSide(size); }
    // The sprite's width less two cells: 42 to 84 points.
    static double spacing(PetSize size) { return 14.0 * sizeIndex(size) + 42; }
    // The transparent margin beside the sprite inside a panel: 24 to 48 points.
    static double margin(PetSize size) { return 8.0 * sizeIndex(size) + 24; }

    // The screen the pets are on: the first whose frame holds the own frame's centre, else the
    // main screen, else the first one.
    static std::optional<ScreenInfo> currentScreen(const std::optional<QRectF>& ownFrame,
        const QList<ScreenInfo>& screens, const std::optional<ScreenInfo>& mainScreen);

    // `ownFrame` none: the own pet counts as standing at the bottom right of `visibleFrame`.
    FriendPetLineUp(const QRectF& visibleFrame, const std::optional<QRectF>& ownFrame, PetSize size);

    const QRectF& visibleFrame() const { return m_visible; }
    const QRectF& ownFrame() const { return m_own; }
    PetSize size() const { return m_size; }
    // The line every pet stands on: the own frame's bottom edge.
    double baseY() const { return m_own.top(); }

    // How many positions there is room for left of the own pet.
    int fit() const;
    // The left edge of a friend's panel at line-up position `k` (0, 1, ...).
    double slotX(int k) const;

    // Whether the own pet stands right of the visible frame's centre.
    bool ownPetRightOfCentre() const { return m_visible.center().x() < m_own.center().x(); }
    // Just off the visible frame, at the edge on the own pet's side: where pets come in.
    double entranceX() const;
    // Just off the visible frame at the opposite edge: where visitors go out.
    double farExitX() const;
    // Just off the visible frame at the edge nearer to `panel`.
    double nearerExitX(const QRectF& panel) const;

private:
    QRectF m_visible;
    QRectF m_own;
    PetSize m_size;
};

} // namespace kerplin
