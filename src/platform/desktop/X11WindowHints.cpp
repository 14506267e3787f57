/*
 * Sets window-manager hints through Xlib on Qt's display. makeFloating replaces _NET_WM_STATE with
 * skip-taskbar, skip-pager and sticky, and puts the window on every desktop. setCompositorShadow
 * removes or writes a zero _COMPTON_SHADOW. Both return without effect off X11 or for a null
 * window, and both flush.
 */
#include "X11WindowHints.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib's macros clash with Qt names: include it last and only here.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kerplin {

void X11WindowHints::makeFloating(QWindow* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window)
        return;
    // winId creates the native window if it does not exist yet.
    const auto id = static_cast<::Window>(window->winId());

    Atom states[] = {
        XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
        XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False),
        XInternAtom(display, "_NET_WM_STATE_STICKY", False),
    };
    // Replace mode drops any other states set on the window before.
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(states), 3);
    // Every workspace.
    long allDesktops = 0xFFFFFFFF;
    // Xlib takes format-32 data as longs, hence the long.
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32,
        PropModeReplace, reinterpret_cast<unsigned char*>(&allDesktops), 1);
    // Qt talks to the server over its own queue: make sure these arrive before it maps the window.
    XFlush(display);
}

void X11WindowHints::setCompositorShadow(QWindow* window, bool shadow)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window)
        return;
    const auto id = static_cast<::Window>(window->winId());
    const Atom property = XInternAtom(display, "_COMPTON_SHADOW", False);
    if (shadow) {
        // Without the property, the compositor draws its usual shadow.
        XDeleteProperty(display, id, property);
    } else {
        long none = 0;
        XChangeProperty(display, id, property, XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<unsigned char*>(&none), 1);
    }
    XFlush(display);
}

} // namespace kerplin
