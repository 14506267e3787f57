#pragma once

#include <QColor>
#include <QSize>

#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace kerplin {

// Reads the colour of the tray around the face from the tray's own pixels, for the face's ink
// (which MenuBarIcon::inkOn chooses from it).
class X11TrayBackground
{
public:
    // The colour around `window` (of `size`, docked in `parent`): without alpha the window
    // shows the tray's background, and its first and last rows are the tray's pixels (the face
    // never draws there, at any size). An ARGB window's pixels are blended by the server or a
    // compositor, and what lies under it can't be read: the ring of pixels just outside it is
    // taken instead. Read from the tray's windows around ours, from the nearest that holds the
    // band and has opaque pixels there: a tray that lets the desktop show through is the
    // desktop's colour. Nothing when no such pixels are found.
    static std::optional<QColor> read(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window,
        xcb_window_t parent, QSize size, bool argb);

    // The tray's colour from `pixels` read around the face: each channel's median.
    static std::optional<QColor> colorOf(std::vector<QRgb> pixels);
};

} // namespace kerplin
