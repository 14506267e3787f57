/*
 * Keeps the tray icon's animation frames on the X server as 32-bit pixmaps, one set for each ink,
 * with a RENDER picture over each pixmap when asked. use finds the set for an ink or uploads it,
 * keeps the most recently used set last, and drops the oldest once keptInks sets are held. Every
 * set has the same size, and a new size drops them all. One graphics context, made with the first
 * pixmap, serves every later upload until clear frees it.
 */
#include "X11TrayFrames.h"

#include "platform/desktop/DesktopLogging.h"
#include "platform/desktop/X11Xcb.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <algorithm>

namespace kerplin {

X11TrayFrames::X11TrayFrames(
    xcb_connection_t* c, xcb_window_t root, xcb_render_pictformat_t argbFormat, TrayArt art)
    : m_c(c)
    , m_root(root)
    , m_argbFormat(argbFormat)
    , m_art(std::move(art))
{ }

X11TrayFrames::~X11TrayFrames()
{
    clear();
}

void X11TrayFrames::free(const Set& set)
{
    for (auto p : set.pictures)
        xcb_render_free_picture(m_c, p);
    for (auto p : set.pixmaps)
        xcb_free_pixmap(m_c, p);
}

void X11TrayFrames::clear()
{
    for (const Set& set : m_sets)
        free(set);
    m_sets.clear();
    m_size = {};
    if (m_gc)
        xcb_free_gc(m_c, m_gc);
    m_gc = 0;
}

bool X11TrayFrames::use(const QColor& ink, QSize size, bool pictures)
{
    // Frames at another size are of no use, so every set goes before the lookup.
    if (size != m_size) {
        for (const Set& set : m_sets)
            free(set);
        m_sets.clear();
    }
    const QRgb rgba = ink.rgba();
    const auto found
        = std::find_if(m_sets.begin(), m_sets.end(), [rgba](const Set& s) { return s.ink == rgba; });
    if (found != m_sets.end()) {
        // Moves the hit to the back, leaving the least recently used set at the front, where
        // eviction takes from.
        std::rotate(found, found + 1, m_sets.end());
        return true;
    }
    // An empty size or art without frames uploads nothing and reports failure; after a size
    // change, the old sets are already gone.
    if (size.isEmpty() || m_art.frameCount <= 0)
        return false;
    if (m_sets.size() >= keptInks) {
        free(m_sets.front());
        m_sets.erase(m_sets.begin());
    }
    m_sets.push_back(upload(ink, size, pictures));
    m_size = size;
    ++m_uploads;
    qCDebug(lcDesktopTray) << "uploaded" << m_art.frameCount << "frames at" << size;
    return true;
}

X11TrayFrames::Set X11TrayFrames::upload(const QColor& ink, QSize size, bool pictures)
{
    Set set;
    set.ink = ink.rgba();
    const bool lsbFirst = xcb::lsbFirst(m_c);
    const int w = size.width();
    const int h = size.height();
    const int stride = w * 4;
    // What one PutImage may carry, less its header.
    const size_t maxBytes = size_t(xcb_get_maximum_request_length(m_c)) * 4 - 64;
    // Each request carries at least one row, even when one row alone passes the limit.
    const int rowsPerRequest = std::max(1, int(maxBytes / size_t(stride)));
    QByteArray bytes(stride * h, Qt::Uninitialized);
    for (int i = 0; i < m_art.frameCount; ++i) {
        QImage image = m_art.image(ink, i, size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // An image handed back at another size is scaled with its aspect ratio kept, so it may
        // fall short on one side. The loops below copy only the overlap, and the zero fill leaves
        // the rest transparent.
        if (image.size() != size)
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // 32-bit pixels in the server's byte order, rows without padding.
        bytes.fill(0);
        for (int y = 0; y < std::min(h, image.height()); ++y) {
            const auto* src = reinterpret_cast<const quint32*>(image.constScanLine(y));
            auto* dst = reinterpret_cast<uchar*>(bytes.data()) + y * stride;
            for (int x = 0; x < std::min(w, image.width()); ++x) {
                const quint32 p = src[x];
                // Each premultiplied ARGB word is written in the server's byte order, least
                // significant byte first when lsbFirst.
                for (int k = 0; k < 4; ++k)
                    dst[4 * x + k] = uchar(p >> (lsbFirst ? 8 * k : 8 * (3 - k)));
            }
        }
        const xcb_pixmap_t pixmap = xcb_generate_id(m_c);
        // Depth 32 on the root's screen matches the ARGB format the pictures are made with.
        xcb_create_pixmap(m_c, 32, pixmap, m_root, uint16_t(w), uint16_t(h));
        if (!m_gc) {
            m_gc = xcb_generate_id(m_c);
            // No exposure events for every copy.
            const uint32_t noExposures = 0;
            // In X, a GC serves any drawable with the same root and depth, so every later pixmap
            // can reuse this one made with the first.
            xcb_create_gc(m_c, m_gc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
        for (int y = 0; y < h; y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, h - y);
            // Each strip of up to rowsPerRequest rows goes to its y offset in the pixmap, with the
            // source pointer moved the same number of rows.
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, m_gc, uint16_t(w), uint16_t(rows), 0,
                int16_t(y), 0, 32, uint32_t(rows * stride),
                reinterpret_cast<const uint8_t*>(bytes.constData()) + y * stride);
        }
        set.pixmaps.push_back(pixmap);
        if (pictures) {
            const xcb_render_picture_t picture = xcb_generate_id(m_c);
            xcb_render_create_picture(m_c, picture, pixmap, m_argbFormat, 0, nullptr);
            set.pictures.push_back(picture);
        }
    }
    return set;
}

} // namespace kerplin
