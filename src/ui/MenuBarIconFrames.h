#pragma once

#include "ui/MenuBarIconGeometry.h"

#include <QColor>
#include <QIcon>
#include <QImage>

#include <array>

namespace kerplin {

// Every frame the tray face can show in one colour, drawn once (MenuBarIconFrameCache keeps
// them per ink): the 24 breathing phases with open eyes and the same 24 with closed eyes.
class MenuBarIconFrames
{
public:
    struct Frame
    {
        QImage image1x;
        QImage image2x;
        // Both images, so the tray picks the one for its scale instead of resampling.
        QIcon icon;
        // Frames whose images have the same pixels share one id.
        int pixelID = 0;
    };

    explicit MenuBarIconFrames(const QColor& ink);

    // `index` is taken modulo the breath length.
    const Frame& frame(int index, bool blink) const;
    // The resting face: no stretch, eyes open.
    const Frame& still() const { return frame(0, false); }

private:
    std::array<Frame, 2 * MenuBarIconGeometry::frameCount> m_frames;
};

} // namespace kerplin
