#include "XEmbedTrayIcon.h"

#include "platform/desktop/DesktopLogging.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QStyleHints>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <xcb/render.h>
#include <xcb/xcb.h>

namespace kerplin {

namespace {

// The tray's opcode for a dock request.
constexpr uint32_t requestDock = 0;
// _XEMBED_INFO's flag asking the embedder to show the window.
constexpr uint32_t xembedMapped = 1;
// The size asked for before the tray decides, in logical pixels.
constexpr int preferredSide = 22;
// The largest frames drawn, in device pixels: a tray that makes the icon larger gets them centred,
// and one that asks for an absurd size costs no more memory than this.
constexpr int largestFrameSide = 256;
// A reply freed with the C allocator xcb used.
template <typename T>
struct Reply
{
    T* p = nullptr;
    explicit Reply(T* r)
        : p(r)
    { }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    ~Reply() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name)
{
    Reply r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Adds `mask` to the events this client hears from `window`, keeping those Qt asked for.
bool listen(xcb_connection_t* c, xcb_window_t window, uint32_t mask)
{
    Reply attrs(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attrs)
        return false; // gone already
    const uint32_t events = attrs->your_event_mask | mask;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
    return true;
}

int shiftOf(uint32_t mask)
{
    return mask ? std::countr_zero(mask) : 0;
}

// One colour channel of `pixel` under `mask`, as 0…255.
int channel(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 255;
    const uint32_t max = mask >> shiftOf(mask);
    return int(((pixel & mask) >> shiftOf(mask)) * 255 / max);
}

} // namespace

struct XEmbedTrayIcon::Private
{
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t selection = 0;
    xcb_atom_t manager = 0;
    xcb_atom_t opcode = 0;
    xcb_atom_t visual = 0;
    xcb_atom_t xembedInfo = 0;
    xcb_atom_t netWmName = 0;
    xcb_atom_t utf8 = 0;
    xcb_atom_t netWmPid = 0;
    xcb_render_query_pict_formats_reply_t* formats = nullptr;
    xcb_render_pictformat_t argbFormat = 0;

    // The window's own resources, made with it.
    xcb_visualid_t windowVisual = 0;
    xcb_colormap_t colormap = 0;
    xcb_render_picture_t windowPicture = 0;
    // For the depth-32 frame pixmaps (and an ARGB window, of the same depth).
    xcb_gcontext_t gc = 0;

    // The frames uploaded for one ink at the window's size.
    struct FrameSet
    {
        QRgb ink = 0;
        std::vector<xcb_pixmap_t> pixmaps;
        std::vector<xcb_render_picture_t> pictures;
    };
    // The inks used lately, the last used last; all at `framesSize`.
    std::vector<FrameSet> sets;
    QSize framesSize;

    ~Private() { std::free(formats); }

    xcb_visualtype_t* visualType(xcb_visualid_t id, uint8_t* depth = nullptr) const
    {
        for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == id) {
                    if (depth)
                        *depth = d.data->depth;
                    return v.data;
                }
            }
        }
        return nullptr;
    }

    const xcb_render_pictforminfo_t* formatInfo(xcb_render_pictformat_t id) const
    {
        for (auto f = xcb_render_query_pict_formats_formats_iterator(formats); f.rem;
             xcb_render_pictforminfo_next(&f)) {
            if (f.data->id == id)
                return f.data;
        }
        return nullptr;
    }

    xcb_render_pictformat_t formatForVisual(xcb_visualid_t visual) const
    {
        for (auto s = xcb_render_query_pict_formats_screens_iterator(formats); s.rem;
             xcb_render_pictscreen_next(&s)) {
            for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem;
                 xcb_render_pictdepth_next(&d)) {
                for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem;
                     xcb_render_pictvisual_next(&v)) {
                    if (v.data->visual == visual)
                        return v.data->format;
                }
            }
        }
        return 0;
    }

    int bitsPerPixel(uint8_t depth) const
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
            if (f.data->depth == depth)
                return f.data->bits_per_pixel;
        }
        return 0;
    }
};

std::unique_ptr<XEmbedTrayIcon> XEmbedTrayIcon::create(TrayArt art, QObject* parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return nullptr;
    auto d = std::make_unique<Private>();
    d->c = c;
    // The X screen of the display Qt opened (DISPLAY's ".n" part, 0 without one).
    int screenNumber = 0;
    char* host = nullptr;
    int displayNumber = 0;
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber) == 0)
        screenNumber = 0;
    std::free(host);
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;
    d->screen = screens.data;
    d->root = d->screen->root;

    const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
    if (!render || !render->present) {
        qCWarning(lcDesktopTray) << "the X server has no RENDER extension; using Qt's tray icon";
        return nullptr;
    }
    d->formats = xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr);
    if (!d->formats)
        return nullptr;
    for (auto f = xcb_render_query_pict_formats_formats_iterator(d->formats); f.rem;
         xcb_render_pictforminfo_next(&f)) {
        const auto& dir = f.data->direct;
        if (f.data->type == XCB_RENDER_PICT_TYPE_DIRECT && f.data->depth == 32 && dir.alpha_mask == 0xff
            && dir.alpha_shift == 24 && dir.red_shift == 16 && dir.green_shift == 8 && dir.blue_shift == 0) {
            d->argbFormat = f.data->id;
            break;
        }
    }
    if (!d->argbFormat)
        return nullptr;

    // Qt names a client leader on each of its windows, a window it makes along with its first.
    // Made along with the panel, it lands above the panel, which Qt then restacks over it before
    // the first showing: xcompmgr -c takes a window changed before it shows for opaque and
    // shades it whole. Qt's own tray item, a window of Qt's, makes the leader at start; so does
    // this icon, with a window of Qt's made and dropped.
    QWindow().create();

    d->selection = atom(c, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
    d->manager = atom(c, "MANAGER");
    d->opcode = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    d->visual = atom(c, "_NET_SYSTEM_TRAY_VISUAL");
    d->xembedInfo = atom(c, "_XEMBED_INFO");
    d->netWmName = atom(c, "_NET_WM_NAME");
    d->utf8 = atom(c, "UTF8_STRING");
    d->netWmPid = atom(c, "_NET_WM_PID");
    return std::unique_ptr<XEmbedTrayIcon>(new XEmbedTrayIcon(std::move(art), std::move(d), parent));
}

XEmbedTrayIcon::XEmbedTrayIcon(TrayArt art, std::unique_ptr<Private> priv, QObject* parent)
    : TrayIcon(parent)
    , m_art(std::move(art))
    , d(std::move(priv))
{
    m_backgroundRead.setSingleShot(true);
    connect(&m_backgroundRead, &QTimer::timeout, this, &XEmbedTrayIcon::readBackground);
    // The tooltip shows after the pointer rests on the face, as Qt's tray item shows it.
    m_toolTipTimer.setSingleShot(true);
    m_toolTipTimer.setInterval(700);
    connect(&m_toolTipTimer, &QTimer::timeout, this, [this] {
        if (m_window && m_toolTipShown && !m_toolTip.isEmpty())
            QToolTip::showText(QCursor::pos(), m_toolTip);
    });
    // A tray that starts announces itself to the root window.
    listen(d->c, d->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XEmbedTrayIcon::~XEmbedTrayIcon()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    undock();
    xcb_flush(d->c);
}

void XEmbedTrayIcon::setToolTip(const QString& text)
{
    m_toolTip = text;
    if (!m_window)
        return;
    // Trays that list their icons show the window's name. WM_NAME's STRING type is Latin-1: a
    // name beyond it goes as UTF8_STRING there too, as toolkits write it.
    const QByteArray utf8 = text.toUtf8();
    xcb_change_property(
        d->c, XCB_PROP_MODE_REPLACE, m_window, d->netWmName, d->utf8, 8, utf8.size(), utf8.constData());
    const bool latin1
        = std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x100; });
    const QByteArray name = latin1 ? text.toLatin1() : utf8;
    xcb_change_property(d->c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME,
        latin1 ? xcb_atom_t(XCB_ATOM_STRING) : d->utf8, 8, name.size(), name.constData());
    xcb_flush(d->c);
}

void XEmbedTrayIcon::setToolTipShown(bool shown)
{
    if (shown == m_toolTipShown)
        return;
    m_toolTipShown = shown;
    if (shown)
        return;
    m_toolTipTimer.stop();
    if (QToolTip::isVisible() && QToolTip::text() == m_toolTip)
        QToolTip::hideText();
}

void XEmbedTrayIcon::show()
{
    if (m_shown)
        return;
    m_shown = true;
    findTray();
}

void XEmbedTrayIcon::showFrame(const QColor& ink, int frame)
{
    m_ink = ink;
    m_frame = std::clamp(frame, 0, std::max(0, m_art.frameCount - 1));
    draw();
}

QRect XEmbedTrayIcon::geometry() const
{
    if (!m_window || !m_mapped || m_parent == d->root)
        return {};
    Reply r(xcb_translate_coordinates_reply(
        d->c, xcb_translate_coordinates(d->c, m_window, d->root, 0, 0), nullptr));
    if (!r)
        return {};
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpr = screen ? screen->devicePixelRatio() : 1;
    return QRect(QPoint(qRound(r->dst_x / dpr), qRound(r->dst_y / dpr)),
        QSize(qRound(m_size.width() / dpr), qRound(m_size.height() / dpr)));
}

void XEmbedTrayIcon::findTray()
{
    Reply owner(xcb_get_selection_owner_reply(d->c, xcb_get_selection_owner(d->c, d->selection), nullptr));
    const xcb_window_t manager = owner ? owner->owner : 0;
    if (manager && manager == m_manager && m_window)
        return;
    undock();
    m_manager = manager;
    // An owner gone before we listen is gone for good: its successor announces itself.
    if (!m_manager || !listen(d->c, m_manager, XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
        m_manager = 0;
        xcb_flush(d->c);
        return;
    }
    xcb_visualid_t visual = 0;
    Reply prop(xcb_get_property_reply(
        d->c, xcb_get_property(d->c, 0, m_manager, d->visual, XCB_ATOM_VISUALID, 0, 1), nullptr));
    if (prop && prop->format == 32 && xcb_get_property_value_length(prop.p) == 4)
        visual = *static_cast<const uint32_t*>(xcb_get_property_value(prop.p));
    createWindow(visual);
    dock();
}

void XEmbedTrayIcon::createWindow(quint32 visual)
{
    uint8_t depth = 0;
    if (!visual || !d->visualType(visual, &depth) || !d->formatForVisual(visual)) {
        visual = d->screen->root_visual;
        depth = d->screen->root_depth;
    }
    const auto* info = d->formatInfo(d->formatForVisual(visual));
    m_argb = depth == 32 && info && info->direct.alpha_mask != 0;
    d->windowVisual = visual;

    const QScreen* screen = QGuiApplication::primaryScreen();
    const int side = qRound(preferredSide * (screen ? screen->devicePixelRatio() : 1));
    m_size = QSize(side, side);
    m_window = xcb_generate_id(d->c);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY
        | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW
        | XCB_EVENT_MASK_LEAVE_WINDOW;
    if (visual != d->screen->root_visual) {
        d->colormap = xcb_generate_id(d->c);
        xcb_create_colormap(d->c, XCB_COLORMAP_ALLOC_NONE, d->colormap, d->root, visual);
    }
    if (m_argb) {
        // Fully transparent until the first frame.
        const uint32_t values[] = {0, 0, events, d->colormap};
        xcb_create_window(d->c, depth, m_window, d->root, 0, 0, uint16_t(side), uint16_t(side), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
            XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    } else {
        // The tray's own background shows through; the frames are blended onto it.
        const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 0, events, d->colormap};
        xcb_create_window(d->c, depth, m_window, d->root, 0, 0, uint16_t(side), uint16_t(side), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
            XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK
                | (d->colormap ? XCB_CW_COLORMAP : 0),
            values);
        d->windowPicture = xcb_generate_id(d->c);
        xcb_render_create_picture(d->c, d->windowPicture, m_window, d->formatForVisual(visual), 0, nullptr);
    }
    const uint32_t info2[] = {0, xembedMapped};
    xcb_change_property(d->c, XCB_PROP_MODE_REPLACE, m_window, d->xembedInfo, d->xembedInfo, 32, 2, info2);
    // The size the icon would like: trays that follow their icons' requests read it here.
    uint32_t hints[18] = {};
    hints[0] = (1u << 4) | (1u << 8); // minimum and base size
    hints[5] = hints[15] = uint32_t(side);
    hints[6] = hints[16] = uint32_t(side);
    xcb_change_property(d->c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS,
        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    // Which process the icon belongs to, as the toolkit tells for its own windows.
    const auto pid = uint32_t(QCoreApplication::applicationPid());
    xcb_change_property(d->c, XCB_PROP_MODE_REPLACE, m_window, d->netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    static const char wmClass[] = "kerplin\0Kerplin";
    xcb_change_property(d->c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        sizeof(wmClass), wmClass);
    setToolTip(m_toolTip);
    qCDebug(lcDesktopTray) << "tray window" << m_window
                           << (m_argb ? "with alpha" : "on the tray's background");
}

void XEmbedTrayIcon::dock()
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = m_manager;
    event.type = d->opcode;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = requestDock;
    event.data.data32[2] = m_window;
    xcb_send_event(d->c, 0, m_manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(d->c);
}

void XEmbedTrayIcon::undock()
{
    m_backgroundRead.stop();
    m_toolTipTimer.stop();
    // A press on the next window is no second press of a double click on this one.
    m_firstPressTime.reset();
    destroyFrames();
    if (d->windowPicture)
        xcb_render_free_picture(d->c, d->windowPicture);
    if (d->gc)
        xcb_free_gc(d->c, d->gc);
    if (m_window)
        xcb_destroy_window(d->c, m_window);
    if (d->colormap)
        xcb_free_colormap(d->c, d->colormap);
    d->windowPicture = 0;
    d->gc = 0;
    d->colormap = 0;
    m_window = 0;
    m_parent = 0;
    m_mapped = false;
}

void XEmbedTrayIcon::destroyFrames()
{
    for (const auto& set : d->sets) {
        for (auto p : set.pictures)
            xcb_render_free_picture(d->c, p);
        for (auto p : set.pixmaps)
            xcb_free_pixmap(d->c, p);
    }
    d->sets.clear();
    d->framesSize = {};
}

bool XEmbedTrayIcon::uploadFrames()
{
    const QSize size = frameSize();
    if (d->framesSize != size)
        destroyFrames();
    const QRgb ink = m_ink.rgba();
    const auto found
        = std::find_if(d->sets.begin(), d->sets.end(), [ink](const auto& s) { return s.ink == ink; });
    if (found != d->sets.end()) {
        std::rotate(found, found + 1, d->sets.end());
        return true;
    }
    if (size.isEmpty() || m_art.frameCount <= 0)
        return false;
    // The face takes two inks; a few more sets are kept for a tray that keeps changing.
    constexpr size_t keptSets = 3;
    if (d->sets.size() >= keptSets) {
        for (auto p : d->sets.front().pictures)
            xcb_render_free_picture(d->c, p);
        for (auto p : d->sets.front().pixmaps)
            xcb_free_pixmap(d->c, p);
        d->sets.erase(d->sets.begin());
    }
    Private::FrameSet set;
    set.ink = ink;
    const bool lsbFirst = xcb_get_setup(d->c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    const int w = size.width();
    const int h = size.height();
    const int stride = w * 4;
    // What one PutImage may carry, less its header.
    const size_t maxBytes = size_t(xcb_get_maximum_request_length(d->c)) * 4 - 64;
    const int rowsPerRequest = std::max(1, int(maxBytes / size_t(stride)));
    QByteArray bytes(stride * h, Qt::Uninitialized);
    for (int i = 0; i < m_art.frameCount; ++i) {
        QImage image = m_art.image(m_ink, i, size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
                if (lsbFirst) {
                    dst[4 * x] = uchar(p);
                    dst[4 * x + 1] = uchar(p >> 8);
                    dst[4 * x + 2] = uchar(p >> 16);
                    dst[4 * x + 3] = uchar(p >> 24);
                } else {
                    dst[4 * x] = uchar(p >> 24);
                    dst[4 * x + 1] = uchar(p >> 16);
                    dst[4 * x + 2] = uchar(p >> 8);
                    dst[4 * x + 3] = uchar(p);
                }
            }
        }
        const xcb_pixmap_t pixmap = xcb_generate_id(d->c);
        xcb_create_pixmap(d->c, 32, pixmap, d->root, uint16_t(w), uint16_t(h));
        if (!d->gc) {
            d->gc = xcb_generate_id(d->c);
            // No exposure events for every copy.
            const uint32_t noExposures = 0;
            xcb_create_gc(d->c, d->gc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
        for (int y = 0; y < h; y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, h - y);
            xcb_put_image(d->c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, d->gc, uint16_t(w), uint16_t(rows), 0,
                int16_t(y), 0, 32, uint32_t(rows * stride),
                reinterpret_cast<const uint8_t*>(bytes.constData()) + y * stride);
        }
        set.pixmaps.push_back(pixmap);
        if (!m_argb) {
            const xcb_render_picture_t picture = xcb_generate_id(d->c);
            xcb_render_create_picture(d->c, picture, pixmap, d->argbFormat, 0, nullptr);
            set.pictures.push_back(picture);
        }
    }
    d->sets.push_back(std::move(set));
    d->framesSize = size;
    ++m_uploads;
    qCDebug(lcDesktopTray) << "uploaded" << m_art.frameCount << "frames at" << size;
    return true;
}

void XEmbedTrayIcon::draw()
{
    if (!m_window || !m_mapped || !uploadFrames())
        return;
    const QSize size = frameSize();
    const auto w = uint16_t(size.width());
    const auto h = uint16_t(size.height());
    const auto x = int16_t((m_size.width() - size.width()) / 2);
    const auto y = int16_t((m_size.height() - size.height()) / 2);
    if (m_argb) {
        xcb_copy_area(d->c, d->sets.back().pixmaps[size_t(m_frame)], m_window, d->gc, 0, 0, x, y, w, h);
    } else {
        xcb_clear_area(d->c, 0, m_window, x, y, w, h);
        xcb_render_composite(d->c, XCB_RENDER_PICT_OP_OVER, d->sets.back().pictures[size_t(m_frame)],
            XCB_NONE, d->windowPicture, 0, 0, 0, 0, x, y, w, h);
    }
    xcb_flush(d->c);
}

QSize XEmbedTrayIcon::frameSize() const
{
    return m_size.boundedTo(QSize(largestFrameSide, largestFrameSide));
}

void XEmbedTrayIcon::scheduleBackgroundRead(int ms)
{
    if (!m_backgroundRead.isActive() || m_backgroundRead.remainingTime() > ms)
        m_backgroundRead.start(ms);
}

std::optional<QColor> XEmbedTrayIcon::colorOf(std::vector<QRgb> pixels)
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
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    return QColor(median(qRed), median(qGreen), median(qBlue));
}

void XEmbedTrayIcon::readBackground()
{
    if (!m_window || !m_mapped || !m_parent || m_parent == d->root)
        return;
    // Without alpha our window shows the tray's own background, and its first and last rows are
    // the tray's pixels (the face never draws there, at any size). An ARGB window's pixels are
    // blended by the server or a compositor, and what lies under it can't be read: the ring of
    // pixels just outside it is taken instead. Read from the tray's windows around ours, from
    // the nearest that holds the band and has opaque pixels there: a tray that lets the desktop
    // show through is the desktop's colour.
    const int w = m_size.width();
    const int h = m_size.height();
    const std::vector<QRect> bands = m_argb
        ? std::vector<QRect> {QRect(0, -1, w, 1), QRect(0, h, w, 1), QRect(-1, 0, 1, h), QRect(w, 0, 1, h)}
        : std::vector<QRect> {QRect(0, 0, w, 1), QRect(0, h - 1, w, 1)};
    const bool lsbFirst = xcb_get_setup(d->c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    xcb_window_t from = m_parent;
    std::vector<QRgb> pixels;
    for (int level = 0; level < 8 && from && pixels.empty(); ++level) {
        Reply at(xcb_translate_coordinates_reply(
            d->c, xcb_translate_coordinates(d->c, m_window, from, 0, 0), nullptr));
        Reply attrs(xcb_get_window_attributes_reply(d->c, xcb_get_window_attributes(d->c, from), nullptr));
        Reply geometry(xcb_get_geometry_reply(d->c, xcb_get_geometry(d->c, from), nullptr));
        if (!at || !attrs || !geometry)
            break;
        const xcb_visualtype_t* visual = d->visualType(attrs->visual);
        const int bpp = d->bitsPerPixel(geometry->depth);
        if (visual
            && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                || visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR)
            && (bpp == 32 || bpp == 16) && attrs->map_state == XCB_MAP_STATE_VIEWABLE) {
            const uint32_t colorMasks = visual->red_mask | visual->green_mask | visual->blue_mask;
            const uint32_t alphaMask = geometry->depth == 32 ? ~colorMasks : 0;
            const QRect bounds(0, 0, geometry->width, geometry->height);
            for (const QRect& band : bands) {
                const QRect r = band.translated(at->dst_x, at->dst_y).intersected(bounds);
                if (r.isEmpty())
                    continue;
                Reply image(xcb_get_image_reply(d->c,
                    xcb_get_image(d->c, XCB_IMAGE_FORMAT_Z_PIXMAP, from, int16_t(r.x()), int16_t(r.y()),
                        uint16_t(r.width()), uint16_t(r.height()), ~0u),
                    nullptr));
                if (!image)
                    continue;
                const uint8_t* data = xcb_get_image_data(image.p);
                const int bytes = bpp / 8;
                // Rows are padded to 32 bits.
                const int stride = (r.width() * bytes + 3) / 4 * 4;
                if (xcb_get_image_data_length(image.p) < stride * r.height())
                    continue;
                for (int y = 0; y < r.height(); ++y) {
                    for (int x = 0; x < r.width(); ++x) {
                        const uint8_t* px = data + y * stride + x * bytes;
                        uint32_t p = 0;
                        for (int k = 0; k < bytes; ++k)
                            p |= uint32_t(px[k]) << (lsbFirst ? 8 * k : 8 * (bytes - 1 - k));
                        const int alpha = alphaMask ? channel(p, alphaMask) : 255;
                        if (alpha < 128)
                            continue;
                        // Premultiplied where there is alpha.
                        const auto un = [alpha](int v) { return std::min(255, v * 255 / alpha); };
                        pixels.push_back(qRgb(un(channel(p, visual->red_mask)),
                            un(channel(p, visual->green_mask)), un(channel(p, visual->blue_mask))));
                    }
                }
            }
        }
        if (!pixels.empty())
            break;
        Reply tree(xcb_query_tree_reply(d->c, xcb_query_tree(d->c, from), nullptr));
        from = tree && from != d->root ? tree->parent : 0;
    }
    const std::optional<QColor> color = colorOf(std::move(pixels));
    if (!color) {
        qCDebug(lcDesktopTray) << "no tray pixels to read behind the icon";
        return;
    }
    qCDebug(lcDesktopTray) << "tray behind the icon:" << color->name();
    if (color != background())
        background.set(color);
}

bool XEmbedTrayIcon::isNewClick(quint32 time)
{
    // The second press within the desktop's double-click interval completes a double click, as
    // Qt's tray item tells it apart; a third press is a new click again.
    const auto interval = quint32(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (m_firstPressTime && quint32(time - *m_firstPressTime) < interval) {
        m_firstPressTime.reset();
        return false;
    }
    m_firstPressTime = time;
    return true;
}

bool XEmbedTrayIcon::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
        const auto* e = static_cast<const xcb_client_message_event_t*>(message);
        if (m_shown && e->format == 32 && e->type == d->manager && e->data.data32[1] == d->selection)
            findTray();
        return false;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* e = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (m_manager && e->window == m_manager) {
            // The tray is gone: our window would land on the desktop. A successor announces
            // itself; one may already be there.
            qCDebug(lcDesktopTray) << "the tray went away";
            undock();
            m_manager = 0;
            findTray();
        } else if (m_window && e->window == m_window) {
            // Destroyed by someone else (a tray that died without keeping it): start over. The
            // window's picture went with it.
            m_window = 0;
            d->windowPicture = 0;
            undock();
            m_manager = 0;
            findTray();
        }
        return false;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* e = static_cast<const xcb_reparent_notify_event_t*>(message);
        if (m_window && e->window == m_window) {
            m_parent = e->parent;
            if (m_parent == d->root) {
                // Out of the tray (it died and handed the window back): never shown on its own.
                xcb_unmap_window(d->c, m_window);
                xcb_flush(d->c);
                m_mapped = false;
            }
        }
        return false;
    }
    case XCB_MAP_NOTIFY: {
        const auto* e = static_cast<const xcb_map_notify_event_t*>(message);
        if (m_window && e->window == m_window && m_parent && m_parent != d->root) {
            m_mapped = true;
            draw();
            // Trays paint their background after mapping the icon: look again a little later.
            scheduleBackgroundRead(150);
            QTimer::singleShot(1000, this, [this] { scheduleBackgroundRead(0); });
        }
        return false;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* e = static_cast<const xcb_unmap_notify_event_t*>(message);
        if (m_window && e->window == m_window)
            m_mapped = false;
        return false;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = static_cast<const xcb_configure_notify_event_t*>(message);
        if (m_window && e->window == m_window && e->event == m_window) {
            const QSize size(e->width, e->height);
            if (size != m_size) {
                m_size = size;
                draw();
            }
            scheduleBackgroundRead(150);
        }
        return false;
    }
    case XCB_EXPOSE: {
        const auto* e = static_cast<const xcb_expose_event_t*>(message);
        if (m_window && e->window == m_window) {
            if (e->count == 0) {
                draw();
                scheduleBackgroundRead(150);
            }
            return true;
        }
        return false;
    }
    case XCB_ENTER_NOTIFY: {
        const auto* e = static_cast<const xcb_enter_notify_event_t*>(message);
        if (m_window && e->event == m_window) {
            m_toolTipTimer.start();
            return true;
        }
        return false;
    }
    case XCB_LEAVE_NOTIFY: {
        const auto* e = static_cast<const xcb_leave_notify_event_t*>(message);
        if (m_window && e->event == m_window) {
            m_toolTipTimer.stop();
            QToolTip::hideText();
            return true;
        }
        return false;
    }
    case XCB_BUTTON_PRESS: {
        const auto* e = static_cast<const xcb_button_press_event_t*>(message);
        if (m_window && e->event == m_window) {
            m_toolTipTimer.stop();
            QToolTip::hideText();
            if (e->detail == XCB_BUTTON_INDEX_1 && isNewClick(e->time))
                Q_EMIT clicked();
            return true;
        }
        return false;
    }
    case XCB_BUTTON_RELEASE: {
        const auto* e = static_cast<const xcb_button_release_event_t*>(message);
        return m_window && e->event == m_window;
    }
    default:
        return false;
    }
}

} // namespace kerplin
