/*
 * Computes where friends' pets stand from two rectangles and a size. The constructor fixes the
 * visible frame and the own frame, and every position is derived from them on demand. Left
 * positions count outward from the own pet's left edge, and the rest continue to its right.
 */
#include "FriendPetLineUp.h"

#include <cmath>

namespace kerplin {

std::optional<ScreenInfo> FriendPetLineUp::currentScreen(const std::optional<QRectF>& ownFrame,
    const QList<ScreenInfo>& screens, const std::optional<ScreenInfo>& mainScreen)
{
    if (ownFrame) {
        for (const ScreenInfo& screen : screens) {
            if (frameContains(screen.frame, ownFrame->center()))
                return screen;
        }
    }
    if (mainScreen)
        return mainScreen;
    if (!screens.isEmpty())
        return screens.first();
    return std::nullopt;
}

FriendPetLineUp::FriendPetLineUp(
    const QRectF& visibleFrame, const std::optional<QRectF>& ownFrame, PetSize size)
    : m_visible(visibleFrame)
    , m_size(size)
{
    const double s = side(size);
    // With no own frame, the own panel sits flush with the right edge, hiddenOwnBottomMargin above
    // the bottom edge; in y-up coordinates top() is that bottom edge.
    m_own = ownFrame.value_or(
        QRectF(visibleFrame.right() - s, visibleFrame.top() + hiddenOwnBottomMargin, s, s));
}

int FriendPetLineUp::fit() const
{
    // Slot k's left edge, own.left − (k+1)·spacing, may reach visible.left − margin. Example: own
    // left 1000, visible left 0, margin 24 and spacing 42 give 1024 / 42 ≈ 24.4, so 24 places.
    const double room = (m_own.left() - (m_visible.left() - margin(m_size))) / spacing(m_size);
    // Never more places on the left than there could be pets; a screen reporting nonsense
    // (not a number) leaves none.
    if (!(room >= 1))
        return 0;
    return static_cast<int>(std::min(std::trunc(room), 64.0));
}

double FriendPetLineUp::slotX(int k) const
{
    const int left = fit();
    if (k < left)
        return m_own.left() - (k + 1) * spacing(m_size);
    return m_own.left() + (k - left + 1) * spacing(m_size);
}

double FriendPetLineUp::entranceX() const
{
    return ownPetRightOfCentre() ? m_visible.right() : m_visible.left() - side(m_size);
}

double FriendPetLineUp::farExitX() const
{
    return ownPetRightOfCentre() ? m_visible.left() - side(m_size) : m_visible.right();
}

double FriendPetLineUp::nearerExitX(const QRectF& panel) const
{
    return m_visible.center().x() < panel.center().x() ? m_visible.right() : m_visible.left() - panel.width();
}

} // namespace kerplin
