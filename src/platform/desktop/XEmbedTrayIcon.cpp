#include "XEmbedTrayIcon.h"

#include "platform/desktop/DesktopLogging.h"
#include "platform/desktop/X11RenderFormats.h"
#include "platform/desktop/X11TrayBackground.h"
#include "platform/desktop/X11TrayFrames.h"
#include "platform/desktop/X11TrayManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace kerplin {

namespace {

// The tray's opcode for a dock request.
constexpr uint32_t requestDock = 0;
// The size asked for before the tray decides, in logical pixels.
constexpr int preferredSide = 22;
// The largest frames drawn, in device pixels: a tray that makes the icon larger gets them centred,
// and one that asks for an absurd size costs no more memory than this.
constexpr int largestFrameSide = 256;

qreal devicePixelRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

} // namespace

std::unique_ptr<XEmbedTrayIcon> XEmbedTrayIcon::create(TrayArt art, X11TrayManager& manager)
{
    if (!manager.connection())
        return nullptr;
    auto formats = X11RenderFormats::query(manager.connection());
    if (!formats)
        return nullptr;
    // Qt names a client leader on each of its windows, a window it makes along with its first.
    // Made along with the panel, it lands above the panel, which Qt then restacks over it before
    // the first showing: xcompmgr -c takes a window changed before it shows for opaque and
    // shades it whole. Qt's own tray item, a window of Qt's, makes the leader at start; so does
    // this icon, with a window of Qt's made and dropped.
    QWindow().create();
    return std::unique_ptr<XEmbedTrayIcon>(new XEmbedTrayIcon(std::move(art), manager, std::move(formats)));
}

XEmbedTrayIcon::XEmbedTrayIcon(
    TrayArt art, X11TrayManager& manager, std::unique_ptr<X11RenderFormats> formats)
    : TrayIcon(nullptr)
    , m_manager(manager)
    , m_formats(std::move(formats))
    , m_frameCount(art.frameCount)
    , m_opcode(xcb::atom(manager.connection(), "_NET_SYSTEM_TRAY_OPCODE"))
{
    m_frames = std::make_unique<X11TrayFrames>(
        manager.connection(), manager.screen()->root, m_formats->argb(), std::move(art));
    m_backgroundRead.setSingleShot(true);
    connect(&m_backgroundRead, &QTimer::timeout, this, &XEmbedTrayIcon::readBackground);
    connect(&m_pointer, &TrayPointer::clicked, this, &TrayIcon::clicked);
    connect(&m_manager, &X11TrayManager::windowChanged, this, [this] {
        if (m_shown)
            dock();
    });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XEmbedTrayIcon::~XEmbedTrayIcon()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    undock();
}

int XEmbedTrayIcon::uploads() const
{
    return m_frames->uploads();
}

void XEmbedTrayIcon::setToolTip(const QString& text)
{
    m_toolTip = text;
    m_pointer.setToolTip(text);
    if (!m_window.id)
        return;
    m_window.setName(m_manager.connection(), text);
    xcb_flush(m_manager.connection());
}

void XEmbedTrayIcon::setToolTipPalette(const QPalette& palette)
{
    m_pointer.setToolTipPalette(palette);
}

void XEmbedTrayIcon::setToolTipShown(bool shown)
{
    m_pointer.setToolTipShown(shown);
}

void XEmbedTrayIcon::show()
{
    if (m_shown)
        return;
    m_shown = true;
    dock();
}

void XEmbedTrayIcon::showFrame(const QColor& ink, int frame)
{
    m_ink = ink;
    m_frame = std::clamp(frame, 0, std::max(0, m_frameCount - 1));
    draw();
}

QRect XEmbedTrayIcon::geometry() const
{
    const xcb_window_t root = m_manager.screen()->root;
    if (!m_window.id || !m_mapped || m_parent == root)
        return {};
    xcb_connection_t* c = m_manager.connection();
    xcb::Reply r(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, m_window.id, root, 0, 0), nullptr));
    if (!r)
        return {};
    const qreal dpr = devicePixelRatio();
    return QRect(QPoint(qRound(r->dst_x / dpr), qRound(r->dst_y / dpr)),
        QSize(qRound(m_size.width() / dpr), qRound(m_size.height() / dpr)));
}

void XEmbedTrayIcon::dock()
{
    const quint32 manager = m_manager.window();
    if (manager && manager == m_dockedTo && m_window.id)
        return;
    undock();
    if (!manager)
        return;
    xcb_connection_t* c = m_manager.connection();
    const int side = qRound(preferredSide * devicePixelRatio());
    m_size = QSize(side, side);
    m_window = X11TrayWindow::make(c, m_manager.screen(), *m_formats, m_manager.visual(), side);
    m_window.setName(c, m_toolTip);
    m_dockedTo = manager;
    qCDebug(lcDesktopTray) << "tray window" << m_window.id
                           << (m_window.argb ? "with alpha" : "on the tray's background");
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = manager;
    event.type = m_opcode;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = requestDock;
    event.data.data32[2] = m_window.id;
    xcb_send_event(c, 0, manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void XEmbedTrayIcon::undock(bool gone)
{
    m_backgroundRead.stop();
    // A press on the next window is no second press of a double click on this one.
    m_pointer.reset();
    m_frames->clear();
    m_window.free(m_manager.connection(), gone);
    m_window = {};
    m_parent = 0;
    m_dockedTo = 0;
    m_mapped = false;
    xcb_flush(m_manager.connection());
}

void XEmbedTrayIcon::draw()
{
    const QSize size = m_size.boundedTo(QSize(largestFrameSide, largestFrameSide));
    if (!m_window.id || !m_mapped || !m_frames->use(m_ink, size, !m_window.argb))
        return;
    xcb_connection_t* c = m_manager.connection();
    const auto w = uint16_t(size.width());
    const auto h = uint16_t(size.height());
    const auto x = int16_t((m_size.width() - size.width()) / 2);
    const auto y = int16_t((m_size.height() - size.height()) / 2);
    if (m_window.argb) {
        xcb_copy_area(c, m_frames->pixmap(m_frame), m_window.id, m_frames->gc(), 0, 0, x, y, w, h);
    } else {
        xcb_clear_area(c, 0, m_window.id, x, y, w, h);
        xcb_render_composite(c, XCB_RENDER_PICT_OP_OVER, m_frames->picture(m_frame), XCB_NONE,
            m_window.picture, 0, 0, 0, 0, x, y, w, h);
    }
    xcb_flush(c);
}

void XEmbedTrayIcon::scheduleBackgroundRead(int ms)
{
    if (!m_backgroundRead.isActive() || m_backgroundRead.remainingTime() > ms)
        m_backgroundRead.start(ms);
}

void XEmbedTrayIcon::readBackground()
{
    if (!m_window.id || !m_mapped || !m_parent || m_parent == m_manager.screen()->root)
        return;
    const std::optional<QColor> color = X11TrayBackground::read(
        m_manager.connection(), m_manager.screen(), m_window.id, m_parent, m_size, m_window.argb);
    if (!color) {
        qCDebug(lcDesktopTray) << "no tray pixels to read behind the icon";
        return;
    }
    qCDebug(lcDesktopTray) << "tray behind the icon:" << color->name();
    if (color != background())
        background.set(color);
}

bool XEmbedTrayIcon::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !m_window.id)
        return false;
    const auto type = uint8_t(static_cast<const xcb_generic_event_t*>(message)->response_type & ~0x80);
    switch (type) {
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        // The four share their first fields.
        const auto* e = static_cast<const xcb_button_press_event_t*>(message);
        if (e->event != m_window.id)
            return false;
        if (type == XCB_ENTER_NOTIFY)
            m_pointer.entered();
        else if (type == XCB_LEAVE_NOTIFY)
            m_pointer.left();
        else if (type == XCB_BUTTON_PRESS)
            m_pointer.pressed(e->detail, e->time);
        return true;
    }
    case XCB_EXPOSE: {
        const auto* e = static_cast<const xcb_expose_event_t*>(message);
        if (e->window != m_window.id)
            return false;
        if (e->count == 0) {
            draw();
            scheduleBackgroundRead(150);
        }
        return true;
    }
    default:
        windowEvent(type, message);
        return false; // Qt sees these too
    }
}

void XEmbedTrayIcon::windowEvent(uint8_t type, const void* message)
{
    const xcb_window_t root = m_manager.screen()->root;
    if (type == XCB_DESTROY_NOTIFY
        && static_cast<const xcb_destroy_notify_event_t*>(message)->window == m_window.id) {
        // Destroyed by someone else (a tray that died without keeping it): start over, with the
        // tray's manager as it is now.
        undock(true);
        m_manager.recheck();
        dock();
    } else if (type == XCB_REPARENT_NOTIFY) {
        const auto* e = static_cast<const xcb_reparent_notify_event_t*>(message);
        if (e->window != m_window.id)
            return;
        m_parent = e->parent;
        if (m_parent == root) {
            // Out of the tray (it died and handed the window back): never shown on its own.
            xcb_unmap_window(m_manager.connection(), m_window.id);
            xcb_flush(m_manager.connection());
            m_mapped = false;
        }
    } else if (type == XCB_MAP_NOTIFY) {
        if (static_cast<const xcb_map_notify_event_t*>(message)->window != m_window.id || !m_parent
            || m_parent == root)
            return;
        m_mapped = true;
        draw();
        // Trays paint their background after mapping the icon: look again a little later.
        scheduleBackgroundRead(150);
        QTimer::singleShot(1000, this, [this] { scheduleBackgroundRead(0); });
    } else if (type == XCB_UNMAP_NOTIFY) {
        if (static_cast<const xcb_unmap_notify_event_t*>(message)->window == m_window.id)
            m_mapped = false;
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto* e = static_cast<const xcb_configure_notify_event_t*>(message);
        if (e->window != m_window.id || e->event != m_window.id)
            return;
        const QSize size(e->width, e->height);
        if (size != m_size) {
            m_size = size;
            draw();
        }
        scheduleBackgroundRead(150);
    }
}

} // namespace kerplin
