/*
 * Sends window manager and Shape extension requests straight to the X server Qt already talks to.
 * Each function first finds Qt's display and the window's native id, and does nothing when either
 * is missing. Property and shape changes are flushed at once, so they take effect without waiting
 * for Qt's next round trip.
 */
#include "X11PanelHints.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <vector>

// Xlib's macros (None, Bool, Status...) clash with Qt names: include it last and only here.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace kerplin {

namespace {

Display* display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

Atom atom(Display* dpy, const char* name)
{
    return XInternAtom(dpy, name, False);
}

Window nativeWindow(QWindow* window)
{
    // winId() creates the native window when there is none yet, so the hints can be set before the
    // window is mapped.
    return window ? static_cast<Window>(window->winId()) : 0;
}

} // namespace

bool X11PanelHints::isAvailable()
{
    return display() != nullptr;
}

void X11PanelHints::applyFloatingState(QWindow* window)
{
    Display* dpy = display();
    const Window w = nativeWindow(window);
    if (!dpy || !w)
        return;
    const Atom netWmState = atom(dpy, "_NET_WM_STATE");
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads the states already set, up to 1024 atoms, so the merged list keeps them.
    if (XGetWindowProperty(
            dpy, w, netWmState, 0, 1024, False, XA_ATOM, &type, &format, &count, &remaining, &data)
            == Success
        && data) {
        // Any other type or format is ignored and the list starts empty.
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        XFree(data);
    }
    // Qt merges its own states (above) into what is there when it maps the window.
    for (const char* name : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
             "_NET_WM_STATE_SKIP_PAGER"}) {
        const Atom a = atom(dpy, name);
        // Only missing states are added, so repeated calls do not grow the list.
        if (std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    }
    XChangeProperty(dpy, w, netWmState, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    // Sticky keeps the window when the viewport moves; all desktops is this value.
    const long allDesktops = 0xFFFFFFFF;
    XChangeProperty(dpy, w, atom(dpy, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    XFlush(dpy);
}

bool X11PanelHints::hasCompositingManager()
{
    Display* dpy = display();
    if (!dpy)
        return false;
    // The selection is per screen: screen 0 gives _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(dpy));
    return XGetSelectionOwner(dpy, atom(dpy, name.constData())) != 0;
}

void X11PanelHints::setBoundingShape(QWindow* window, const QList<QRect>& rects)
{
    Display* dpy = display();
    const Window w = nativeWindow(window);
    if (!dpy || !w)
        return;
    std::vector<XRectangle> xrects;
    xrects.reserve(rects.size());
    for (const QRect& r : rects)
        xrects.push_back({static_cast<short>(r.x()), static_cast<short>(r.y()),
            static_cast<unsigned short>(r.width()), static_cast<unsigned short>(r.height())});
    // ShapeSet replaces the whole bounding region with these rectangles; an empty list leaves no
    // visible pixels.
    XShapeCombineRectangles(
        dpy, w, ShapeBounding, 0, 0, xrects.data(), static_cast<int>(xrects.size()), ShapeSet, Unsorted);
    XFlush(dpy);
}

void X11PanelHints::clearBoundingShape(QWindow* window)
{
    Display* dpy = display();
    const Window w = nativeWindow(window);
    if (!dpy || !w)
        return;
    // A mask of 0 removes the bounding shape, which restores the whole rectangle.
    XShapeCombineMask(dpy, w, ShapeBounding, 0, 0, 0, ShapeSet);
    XFlush(dpy);
}

} // namespace kerplin
