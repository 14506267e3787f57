#pragma once

#include "platform/desktop/X11RenderFormats.h"

#include <QString>

#include <xcb/render.h>
#include <xcb/xcb.h>

namespace kerplin {

// The window the tray embeds: made in the visual the tray asks for (else the screen's), at the
// size the icon would like, asking the tray to show it once embedded, and named as the
// application's windows are. Where it has no alpha it shows the tray's background through it,
// and a picture of it takes the blended frames.
struct X11TrayWindow
{
    xcb_window_t id = 0;
    xcb_colormap_t colormap = 0;
    xcb_render_picture_t picture = 0;
    bool argb = false;

    static X11TrayWindow make(xcb_connection_t* c, xcb_screen_t* screen, const X11RenderFormats& formats,
        xcb_visualid_t visual, int side);
    // The name trays that list their icons show.
    void setName(xcb_connection_t* c, const QString& name) const;
    // Frees the window and what was made with it; `gone` when the window was destroyed already,
    // and its picture with it.
    void free(xcb_connection_t* c, bool gone) const;
};

} // namespace kerplin
