#pragma once

#include <QByteArray>

namespace kerplin {

// The pet and the panels place themselves on the screen, which native Wayland clients may not
// do: wherever an X display is there (XWayland too), the application runs on X11.
class DisplayPlatform
{
public:
    // The platform to ask for, given the one already asked for (QT_QPA_PLATFORM) and the X
    // display (DISPLAY): "xcb" when nothing was asked for and a display is named, else nothing.
    static QByteArray choose(const QByteArray& requested, const QByteArray& display);
    // Applies that choice to this process; call it before the application object is made.
    static void applyBeforeStart();
};

} // namespace kerplin
