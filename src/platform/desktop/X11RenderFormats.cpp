/*
 * Holds the RENDER extension's picture-format reply and answers lookups from it. query fetches the
 * reply once and keeps it only when it holds the 32-bit ARGB format. forVisual then walks the
 * stored reply from screens to depths to visuals, and hasAlpha walks its list of formats.
 */
#include "X11RenderFormats.h"

#include "platform/desktop/DesktopLogging.h"

#include <QLoggingCategory>

namespace kerplin {

std::unique_ptr<X11RenderFormats> X11RenderFormats::query(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
    if (!render || !render->present) {
        qCWarning(lcDesktopTray) << "the X server has no RENDER extension";
        return nullptr;
    }
    auto* reply = xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr);
    if (!reply)
        return nullptr;
    // The object owns the reply from here on, so the null returns below free it together with the
    // object.
    std::unique_ptr<X11RenderFormats> formats(new X11RenderFormats(reply));
    for (auto f = xcb_render_query_pict_formats_formats_iterator(reply); f.rem;
         xcb_render_pictforminfo_next(&f)) {
        const auto& dir = f.data->direct;
        // Matches only a 32-bit direct format with 8 alpha bits on top and red, green and blue in
        // the bytes below; the colour masks themselves are not checked, and the first match wins.
        if (f.data->type == XCB_RENDER_PICT_TYPE_DIRECT && f.data->depth == 32 && dir.alpha_mask == 0xff
            && dir.alpha_shift == 24 && dir.red_shift == 16 && dir.green_shift == 8 && dir.blue_shift == 0) {
            formats->m_argb = f.data->id;
            return formats;
        }
    }
    return nullptr;
}

xcb_render_pictformat_t X11RenderFormats::forVisual(xcb_visualid_t visual) const
{
    for (auto s = xcb_render_query_pict_formats_screens_iterator(m_reply.p); s.rem;
         xcb_render_pictscreen_next(&s)) {
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d)) {
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem;
                 xcb_render_pictvisual_next(&v)) {
                if (v.data->visual == visual)
                    return v.data->format;
            }
        }
    }
    // Reached when no screen lists the visual.
    return 0;
}

bool X11RenderFormats::hasAlpha(xcb_render_pictformat_t format) const
{
    for (auto f = xcb_render_query_pict_formats_formats_iterator(m_reply.p); f.rem;
         xcb_render_pictforminfo_next(&f)) {
        if (f.data->id == format)
            return f.data->direct.alpha_mask != 0;
    }
    return false;
}

} // namespace kerplin
