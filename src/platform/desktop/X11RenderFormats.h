#pragma once

#include "platform/desktop/X11Xcb.h"

#include <memory>
#include <xcb/render.h>

namespace kerplin {

// The picture formats of the X rendering extension, as the tray window needs them.
class X11RenderFormats
{
public:
    // Null without the extension or without a 32-bit ARGB format.
    static std::unique_ptr<X11RenderFormats> query(xcb_connection_t* c);

    // The 32-bit ARGB format, with alpha in the top byte.
    xcb_render_pictformat_t argb() const { return m_argb; }
    // The format of windows of `visual`, 0 when there is none.
    xcb_render_pictformat_t forVisual(xcb_visualid_t visual) const;
    // Whether `format` has an alpha channel.
    bool hasAlpha(xcb_render_pictformat_t format) const;

private:
    explicit X11RenderFormats(xcb_render_query_pict_formats_reply_t* reply)
        : m_reply(reply)
    { }

    xcb::Reply<xcb_render_query_pict_formats_reply_t> m_reply;
    xcb_render_pictformat_t m_argb = 0;
};

} // namespace kerplin
