/*
 * Measures how long the X server has seen no user input, through its screen saver extension. It
 * either borrows the X connection Qt already uses or opens one of its own. A Connection records
 * which of the two it holds, so that only a connection it opened is closed. Creation returns
 * nothing when there is no display or the extension is missing.
 */
#include "X11IdleTimeSource.h"

#include <QGuiApplication>

// Xlib's macros (None, Bool, Status...) clash with Qt names: include it last and only here.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace kerplin {

// Holds the display, and whether this object opened it and must close it in the destructor.
struct X11IdleTimeSource::Connection
{
    Display* display = nullptr;
    bool owned = false;

    ~Connection()
    {
        if (owned && display)
            XCloseDisplay(display);
    }
};

namespace {

bool hasScreenSaverExtension(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    return XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0;
}

} // namespace

std::unique_ptr<X11IdleTimeSource> X11IdleTimeSource::open()
{
    // There is no native interface without a Qt application or when Qt does not run on xcb; either
    // way, a connection of its own is opened instead.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (x11->display()) {
            auto connection = std::make_unique<Connection>();
            connection->display = x11->display();
            // When Qt's own display lacks the extension, no second connection is tried.
            if (!hasScreenSaverExtension(connection->display))
                return nullptr;
            return std::unique_ptr<X11IdleTimeSource>(new X11IdleTimeSource(std::move(connection)));
        }
    }
    return openDisplay({});
}

std::unique_ptr<X11IdleTimeSource> X11IdleTimeSource::openDisplay(const QByteArray& name)
{
    // With no name given and no DISPLAY variable set, nothing is tried.
    if (name.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!connection->display)
        return nullptr;
    // Set before the extension check, so a connection refused there is closed when `connection` is
    // destroyed.
    connection->owned = true;
    if (!hasScreenSaverExtension(connection->display))
        return nullptr;
    return std::unique_ptr<X11IdleTimeSource>(new X11IdleTimeSource(std::move(connection)));
}

X11IdleTimeSource::X11IdleTimeSource(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{ }

X11IdleTimeSource::~X11IdleTimeSource() = default;

std::optional<double> X11IdleTimeSource::idleSeconds()
{
    XScreenSaverInfo info {};
    Display* display = m_connection->display;
    // Asks about the root window of the default screen.
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), &info))
        return std::nullopt;
    // The server reports milliseconds, so 2500 becomes 2.5 seconds.
    return static_cast<double>(info.idle) / 1000.0;
}

bool X11IdleTimeSource::ownsConnection() const
{
    return m_connection->owned;
}

} // namespace kerplin
