/*
 * Estimates the tray's background colour from pixels read off the X server. read chooses bands of
 * pixels along or just outside our window. It then climbs from the parent through at most eight
 * ancestors and reads from the first window that is viewable, true or direct colour, 16 or 32 bits
 * per pixel, and opaque in those bands. colorOf reduces the pixels to a median for each channel.
 */
#include "X11TrayBackground.h"

#include "platform/desktop/X11Xcb.h"

#include <QRect>

#include <algorithm>
#include <bit>

namespace kerplin {

namespace {

int shiftOf(uint32_t mask)
{
    // countr_zero of 0 is 32, and shifting a 32-bit value by 32 is undefined, so a zero mask gives
    // 0.
    return mask ? std::countr_zero(mask) : 0;
}

// One colour channel of `pixel` under `mask`, as 0…255.
int channel(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 255;
    // Scales a channel of any width to 0…255: a red mask of 0xF800 has shift 11 and max 31, so raw
    // bits 10000 (16) give 16*255/31 = 131.
    const uint32_t max = mask >> shiftOf(mask);
    return int(((pixel & mask) >> shiftOf(mask)) * 255 / max);
}

int bitsPerPixel(xcb_connection_t* c, uint8_t depth)
{
    for (auto f = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c)); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth)
            return f.data->bits_per_pixel;
    }
    return 0;
}

// The opaque pixels of `from` in `bands` (relative to `at`), un-premultiplied.
void readBands(xcb_connection_t* c, xcb_window_t from, const xcb_visualtype_t& visual, uint8_t depth,
    const QRect& bounds, QPoint at, const std::vector<QRect>& bands, std::vector<QRgb>& pixels)
{
    const int bytes = bitsPerPixel(c, depth) / 8;
    const bool lsbFirst = xcb::lsbFirst(c);
    const uint32_t colorMasks = visual.red_mask | visual.green_mask | visual.blue_mask;
    // On a depth-32 visual, the bits that no colour mask covers are taken as alpha: masks
    // 0xFF0000, 0xFF00 and 0xFF leave 0xFF000000.
    const uint32_t alphaMask = depth == 32 ? ~colorMasks : 0;
    for (const QRect& band : bands) {
        // Bands are in our window's coordinates. `at` moves them into those of `from`, and
        // clipping to `from`'s rectangle drops what lies outside it, such as the ring's row at -1
        // when our window sits at the tray's top edge.
        const QRect r = band.translated(at).intersected(bounds);
        if (r.isEmpty())
            continue;
        xcb::Reply image(xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, from, int16_t(r.x()), int16_t(r.y()),
                uint16_t(r.width()), uint16_t(r.height()), ~0u),
            nullptr));
        if (!image)
            continue;
        const uint8_t* data = xcb_get_image_data(image.p);
        // Rows are padded to 32 bits.
        const int stride = (r.width() * bytes + 3) / 4 * 4;
        // A reply shorter than the padded rows is skipped whole rather than read past its end.
        if (xcb_get_image_data_length(image.p) < stride * r.height())
            continue;
        for (int y = 0; y < r.height(); ++y) {
            for (int x = 0; x < r.width(); ++x) {
                const uint8_t* px = data + y * stride + x * bytes;
                uint32_t p = 0;
                // The pixel is assembled from its bytes in the server's image byte order.
                for (int k = 0; k < bytes; ++k)
                    p |= uint32_t(px[k]) << (lsbFirst ? 8 * k : 8 * (bytes - 1 - k));
                const int alpha = alphaMask ? channel(p, alphaMask) : 255;
                // Pixels under half opacity mostly show what lies behind them, not the tray.
                if (alpha < 128)
                    continue;
                // Premultiplied where there is alpha.
                const auto un = [alpha](int v) { return std::min(255, v * 255 / alpha); };
                pixels.push_back(qRgb(un(channel(p, visual.red_mask)), un(channel(p, visual.green_mask)),
                    un(channel(p, visual.blue_mask))));
            }
        }
    }
}

} // namespace

std::optional<QColor> X11TrayBackground::read(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window,
    xcb_window_t parent, QSize size, bool argb)
{
    const int w = size.width();
    const int h = size.height();
    // For a 22×22 ARGB window the ring is rows -1 and 22 and columns -1 and 22; without alpha it
    // is our own rows 0 and 21.
    const std::vector<QRect> bands = argb
        ? std::vector<QRect> {QRect(0, -1, w, 1), QRect(0, h, w, 1), QRect(-1, 0, 1, h), QRect(w, 0, 1, h)}
        : std::vector<QRect> {QRect(0, 0, w, 1), QRect(0, h - 1, w, 1)};
    xcb_window_t from = parent;
    std::vector<QRgb> pixels;
    // The climb stops at the first window that yields any pixel, after eight levels, or when no
    // parent is left.
    for (int level = 0; level < 8 && from && pixels.empty(); ++level) {
        // Our window's origin in `from`'s coordinates, so the same bands follow our window as the
        // search climbs.
        xcb::Reply at(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, from, 0, 0), nullptr));
        xcb::Reply attrs(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, from), nullptr));
        xcb::Reply geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, from), nullptr));
        // A failed query, for example on a window that has gone, ends the search with what has
        // been read so far.
        if (!at || !attrs || !geometry)
            break;
        const xcb_visualtype_t* visual = xcb::visualType(screen, attrs->visual);
        const int bpp = bitsPerPixel(c, geometry->depth);
        if (visual
            && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                || visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR)
            && (bpp == 32 || bpp == 16) && attrs->map_state == XCB_MAP_STATE_VIEWABLE) {
            readBands(c, from, *visual, geometry->depth, QRect(0, 0, geometry->width, geometry->height),
                QPoint(at->dst_x, at->dst_y), bands, pixels);
        }
        if (!pixels.empty())
            break;
        xcb::Reply tree(xcb_query_tree_reply(c, xcb_query_tree(c, from), nullptr));
        // The root has no parent to climb to; 0 ends the loop there.
        from = tree && from != screen->root ? tree->parent : 0;
    }
    return colorOf(std::move(pixels));
}

std::optional<QColor> X11TrayBackground::colorOf(std::vector<QRgb> pixels)
{
    if (pixels.empty())
        return std::nullopt;
    // The median of each channel: a neighbour's icon or a border line among the pixels of the
    // tray does not shift it.
    const auto median = [&pixels](int (*part)(QRgb)) {
        std::vector<int> values;
        values.reserve(pixels.size());
        for (const QRgb p : pixels)
            values.push_back(part(p));
        // nth_element puts the middle value in place without a full sort. For an even count it
        // takes the upper of the two middle values; reds 10, 200 and 30 give 30.
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    return QColor(median(qRed), median(qGreen), median(qBlue));
}

} // namespace kerplin
