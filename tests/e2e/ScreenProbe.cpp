/*
 * Gives end-to-end tests a view of the X display and a hand on its pointer and keyboard. The
 * constructor opens the default display and installs a handler that swallows X errors, and the
 * destructor closes the display only if it opened. viewableWindows walks the whole window tree and
 * returns each viewable window whose instance name matches, with its root position, whether it is
 * top-level, and its process id. grab reads pixels through Qt's primary screen, while the input
 * calls each run xdotool and report success by its exit status.
 */
#include "ScreenProbe.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <functional>

// Xlib's macros clash with Qt names: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kerplin::test {

namespace {

// Windows come and go while the tree is walked (tooltips, the panels): a window gone between
// two requests is skipped, not fatal.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The _NET_WM_PID the toolkit sets on each of its windows, the tray item's included.
qint64 processOf(Display* dpy, ::Window window)
{
    // With only-if-exists set, a missing atom means no client set the property, so 0 is returned
    // without creating it.
    const Atom property = XInternAtom(dpy, "_NET_WM_PID", True);
    if (property == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    qint64 pid = 0;
    // One 32-bit item is asked for; with format 32, Xlib stores items as longs, hence the unsigned
    // long read. A missing property or another type leaves pid at 0.
    if (XGetWindowProperty(
            dpy, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32 && count == 1)
        pid = qint64(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

bool xdotool(const QStringList& args)
{
    // Blocks until xdotool exits; a program that cannot start or crashes gives a negative result,
    // which counts as failure.
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

} // namespace

ScreenProbe::ScreenProbe()
    : m_display(XOpenDisplay(nullptr))
{
    XSetErrorHandler(ignoreErrors);
}

ScreenProbe::~ScreenProbe()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QList<ScreenProbe::Window> ScreenProbe::viewableWindows(const QString& instance) const
{
    QList<Window> found;
    if (!m_display)
        return found;
    Display* dpy = m_display;
    const ::Window root = DefaultRootWindow(dpy);
    // Held in a std::function so the lambda can call itself.
    const std::function<void(::Window)> walk = [&](::Window parent) {
        ::Window rootReturn = 0;
        ::Window parentReturn = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, parent, &rootReturn, &parentReturn, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i) {
            const ::Window child = children[i];
            XWindowAttributes attributes {};
            // The continue also skips the walk below, so an unmapped window's whole subtree is
            // left out.
            if (!XGetWindowAttributes(dpy, child, &attributes) || attributes.map_state != IsViewable)
                continue;
            XClassHint hint {};
            if (XGetClassHint(dpy, child, &hint)) {
                if (hint.res_name && QString::fromLocal8Bit(hint.res_name) == instance) {
                    int x = 0;
                    int y = 0;
                    ::Window ignored = 0;
                    // The geometry from the attributes is relative to the parent, so the origin is
                    // translated to root coordinates.
                    XTranslateCoordinates(dpy, child, root, 0, 0, &x, &y, &ignored);
                    found.append({child, QRect(x, y, attributes.width, attributes.height), parent == root,
                        processOf(dpy, child)});
                }
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            // Descends whether or not the child matched, so a match nested inside a window
            // manager's frame is still found.
            walk(child);
        }
        if (children)
            XFree(children);
    };
    walk(root);
    return found;
}

QImage ScreenProbe::grab(const QRect& rect) const
{
    // Window 0 grabs from the whole screen; RGB32 gives one format for pixel-by-pixel comparison.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool ScreenProbe::click(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
        QStringLiteral("click"), QStringLiteral("1")});
}

bool ScreenProbe::moveTo(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

bool ScreenProbe::key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), keys});
}

bool ScreenProbe::type(const QString& text)
{
    // Types one character every 80 ms.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text});
}

} // namespace kerplin::test
