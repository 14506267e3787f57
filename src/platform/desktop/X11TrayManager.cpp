/*
 * Follows which window owns the system-tray selection for Qt's X screen, and what that owner
 * publishes. The constructor resolves the screen and atoms, hears structure events on the root,
 * installs itself as a native event filter and runs findManager once. findManager asks the server
 * for the selection owner, subscribes to that window's structure and property events, reads its
 * visual and calls readColors. nativeEventFilter reruns findManager on a MANAGER message for this
 * selection or on the owner's destruction, and rereads the colours when the owner changes that
 * property. foreground is set only when the parsed colour differs.
 */
#include "X11TrayManager.h"

#include "platform/desktop/DesktopLogging.h"
#include "platform/desktop/X11Xcb.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace kerplin {

namespace {
// Four triplets: foreground, error, warning, success.
constexpr int colorValues = 12;
} // namespace

X11TrayManager::X11TrayManager(QObject* parent)
    : QObject(parent)
{
    // With no QGuiApplication or off X11 there is no connection: m_c stays null, no filter is
    // installed, and connection() and screen() return null.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    // The X screen of the display Qt opened (DISPLAY's ".n" part, 0 without one).
    int screenNumber = 0;
    char* host = nullptr;
    int displayNumber = 0;
    // A null name makes xcb read DISPLAY; a result of 0 means it could not be parsed, so screen 0
    // is used.
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber) == 0)
        screenNumber = 0;
    // xcb allocates the host name with malloc; free on a null host does nothing.
    std::free(host);
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the chosen root: ":0.1" gives screenNumber 1 and one step. If the setup lists fewer
    // screens, rem reaches 0 and the object stays without a connection.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    m_c = c;
    m_screen = screens.data;
    // One selection per screen: screen 1 gives "_NET_SYSTEM_TRAY_S1".
    m_selection = xcb::atom(c, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
    m_managerAtom = xcb::atom(c, "MANAGER");
    m_visualAtom = xcb::atom(c, "_NET_SYSTEM_TRAY_VISUAL");
    m_colorsAtom = xcb::atom(c, "_NET_SYSTEM_TRAY_COLORS");
    // A tray that starts announces itself to the root window.
    xcb::listen(c, m_screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    findManager();
}

X11TrayManager::~X11TrayManager()
{
    // The filter was only installed once m_c was set.
    if (m_c && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<QColor> X11TrayManager::foregroundFrom(const QList<quint32>& values)
{
    // Exactly twelve values, each within 16 bits: eleven, thirteen or a value of 0x10000 all give
    // nothing. The first three become red, green and blue, with full alpha.
    if (values.size() != colorValues)
        return std::nullopt;
    for (const quint32 v : values) {
        if (v > 0xFFFF)
            return std::nullopt;
    }
    return QColor::fromRgba64(quint16(values[0]), quint16(values[1]), quint16(values[2]));
}

void X11TrayManager::findManager()
{
    // A failed request counts as no owner.
    xcb::Reply owner(xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr));
    xcb_window_t window = owner ? owner->owner : 0;
    // An owner gone before we listen is gone for good: its successor announces itself.
    if (window && !xcb::listen(m_c, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE))
        window = 0;
    // Sends the event-mask change even when no later request waits for a reply.
    xcb_flush(m_c);
    // Compared before m_window is overwritten. The visual and colours are read again on every
    // call, so a repeated MANAGER message refreshes them too.
    const bool changed = window != m_window;
    m_window = window;
    m_visual = 0;
    if (m_window) {
        xcb::Reply prop(xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, m_window, m_visualAtom, XCB_ATOM_VISUALID, 0, 1), nullptr));
        // Only a single 32-bit visual id is taken; anything else leaves the visual at 0.
        if (prop && prop->format == 32 && xcb_get_property_value_length(prop.p) == 4)
            m_visual = *static_cast<const uint32_t*>(xcb_get_property_value(prop.p));
    }
    // So each owner, even the same one announced again, can report malformed colours once.
    m_reportedMalformed = false;
    readColors();
    if (changed)
        Q_EMIT windowChanged();
}

void X11TrayManager::readColors()
{
    std::optional<QColor> color;
    if (m_window) {
        // One value more than the property holds tells a longer one from the right length.
        xcb::Reply r(xcb_get_property_reply(m_c,
            xcb_get_property(m_c, 0, m_window, m_colorsAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, colorValues + 1),
            nullptr));
        if (r && r->type != XCB_ATOM_NONE) {
            if (r->type == XCB_ATOM_CARDINAL && r->format == 32 && r->bytes_after == 0) {
                const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r.p));
                const int count = xcb_get_property_value_length(r.p) / 4;
                color = foregroundFrom(QList<quint32>(data, data + count));
            }
            // Once per tray: a tray that keeps writing it wrong must not fill the log.
            if (!color && !m_reportedMalformed) {
                qCWarning(lcDesktopTray) << "ignoring a malformed _NET_SYSTEM_TRAY_COLORS";
                m_reportedMalformed = true;
            }
        }
    }
    // With no window or no property, color stays empty and foreground is cleared.
    if (color != foreground())
        foreground.set(color);
}

bool X11TrayManager::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking 0x80 drops the sent-event flag, so MANAGER messages sent with SendEvent still match.
    switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = static_cast<const xcb_property_notify_event_t*>(message);
        if (m_window && e->window == m_window && e->atom == m_colorsAtom)
            readColors();
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* e = static_cast<const xcb_client_message_event_t*>(message);
        // The selection atom is the second value of a MANAGER message.
        if (e->format == 32 && e->type == m_managerAtom && e->data.data32[1] == m_selection)
            findManager();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* e = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (m_window && e->window == m_window) {
            qCDebug(lcDesktopTray) << "the tray went away";
            findManager();
        }
        break;
    }
    default:
        break;
    }
    return false; // others may hear these too
}

} // namespace kerplin
