#include "X11TrayColors.h"

#include "platform/desktop/DesktopLogging.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <xcb/xcb.h>

// Xlib's macros clash with Qt names: include it last and only here.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kerplin {

namespace {

// Four triplets: foreground, error, warning, success.
constexpr int colorValues = 12;

Display* display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// Adds `mask` to the events this client hears from `window`, keeping those Qt asked for.
bool listen(Display* dpy, ::Window window, long mask)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes))
        return false; // gone already
    XSelectInput(dpy, window, attributes.your_event_mask | mask);
    return true;
}

} // namespace

X11TrayColors::X11TrayColors(QObject* parent)
    : QObject(parent)
{
    Display* dpy = display();
    if (!dpy)
        return;
    m_x11 = true;
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(dpy));
    m_selection = XInternAtom(dpy, selection.constData(), False);
    m_managerAtom = XInternAtom(dpy, "MANAGER", False);
    m_colorsAtom = XInternAtom(dpy, "_NET_SYSTEM_TRAY_COLORS", False);
    // A tray that starts announces itself to the root window.
    listen(dpy, DefaultRootWindow(dpy), StructureNotifyMask);
    QCoreApplication::instance()->installNativeEventFilter(this);
    findManager();
}

X11TrayColors::~X11TrayColors()
{
    if (m_x11 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<QColor> X11TrayColors::foregroundFrom(const QList<quint32>& values)
{
    if (values.size() != colorValues)
        return std::nullopt;
    for (const quint32 v : values) {
        if (v > 0xFFFF)
            return std::nullopt;
    }
    return QColor::fromRgba64(quint16(values[0]), quint16(values[1]), quint16(values[2]));
}

void X11TrayColors::findManager()
{
    Display* dpy = display();
    m_manager = XGetSelectionOwner(dpy, m_selection);
    // An owner gone before we listen is gone for good: its successor announces itself.
    if (m_manager && !listen(dpy, m_manager, PropertyChangeMask | StructureNotifyMask))
        m_manager = 0;
    XFlush(dpy);
    m_reportedMalformed = false;
    readColors();
}

void X11TrayColors::readColors()
{
    std::optional<QColor> color;
    if (m_manager) {
        Display* dpy = display();
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // One value more than the property holds tells a longer one from the right length.
        const int status = XGetWindowProperty(dpy, m_manager, m_colorsAtom, 0, colorValues + 1, False,
            AnyPropertyType, &type, &format, &count, &remaining, &data);
        if (status == Success && data && type == XA_CARDINAL && format == 32) {
            QList<quint32> values;
            // Xlib hands 32-bit items out as longs.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                values << quint32(longs[i] & 0xFFFFFFFFUL);
            if (remaining == 0)
                color = foregroundFrom(values);
        }
        if (data) {
            // Once per tray: a tray that keeps writing it wrong must not fill the log.
            if (!color && !m_reportedMalformed) {
                qCWarning(lcDesktopTray) << "ignoring a malformed _NET_SYSTEM_TRAY_COLORS";
                m_reportedMalformed = true;
            }
            XFree(data);
        }
    }
    if (color != foreground())
        foreground.set(color);
}

bool X11TrayColors::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = static_cast<const xcb_property_notify_event_t*>(message);
        if (m_manager && e->window == m_manager && e->atom == m_colorsAtom)
            readColors();
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* e = static_cast<const xcb_client_message_event_t*>(message);
        if (e->format == 32 && e->type == m_managerAtom && e->data.data32[1] == m_selection)
            findManager();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* e = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (m_manager && e->window == m_manager)
            findManager();
        break;
    }
    default:
        break;
    }
    return false; // Qt handles these too
}

} // namespace kerplin
