/*
 * Builds the 48 frames for one ink up front, then maps any frame index onto them.
 */
#include "MenuBarIconFrames.h"

#include "ui/MenuBarIcon.h"

#include <QPixmap>

namespace kerplin {

namespace {
constexpr int breathLength = MenuBarIconGeometry::frameCount;
}

MenuBarIconFrames::MenuBarIconFrames(const QColor& ink)
{
    for (int slot = 0; slot < int(m_frames.size()); ++slot) {
        // Slot s and slot s + 24 share one stretch; only the eyes differ.
        const bool blink = slot >= breathLength;
        const double stretch = MenuBarIconGeometry::breathStretch(slot % breathLength);
        Frame& f = m_frames[slot];
        f.image1x = MenuBarIcon::render(stretch, blink, ink, 1);
        f.image2x = MenuBarIcon::render(stretch, blink, ink, 2);
        f.icon.addPixmap(QPixmap::fromImage(f.image1x));
        f.icon.addPixmap(QPixmap::fromImage(f.image2x));
        f.pixelID = slot;
        // Takes the id of the first earlier frame equal at both scales, so equal faces share one
        // id.
        for (int earlier = 0; earlier < slot; ++earlier) {
            const Frame& e = m_frames[earlier];
            if (e.image1x == f.image1x && e.image2x == f.image2x) {
                f.pixelID = e.pixelID;
                break;
            }
        }
    }
}

const MenuBarIconFrames::Frame& MenuBarIconFrames::frame(int index, bool blink) const
{
    // Keeps negative indices in range; −1 becomes ((−1 % 24) + 24) % 24 = 23.
    const int phase = ((index % breathLength) + breathLength) % breathLength;
    return m_frames[(blink ? breathLength : 0) + phase];
}

} // namespace kerplin
