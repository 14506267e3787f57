#include "X11Shape.h"

#include <QGuiApplication>
#include <QWindow>

#include <vector>

// Xlib's macros (None, Bool, Status...) clash with Qt names: include it last and only here.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace kerplin {

namespace {

Display* display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

int shapeKind(X11Shape::Kind kind)
{
    return kind == X11Shape::Kind::bounding ? ShapeBounding : ShapeInput;
}

} // namespace

bool X11Shape::isAvailable()
{
    return display() != nullptr;
}

void X11Shape::set(QWindow* window, Kind kind, const QList<QRect>& rects)
{
    Display* dpy = display();
    if (!dpy || !window)
        return;
    std::vector<XRectangle> xrects;
    xrects.reserve(rects.size());
    for (const QRect& r : rects)
        xrects.push_back({static_cast<short>(r.x()), static_cast<short>(r.y()),
            static_cast<unsigned short>(r.width()), static_cast<unsigned short>(r.height())});
    XShapeCombineRectangles(dpy, static_cast<::Window>(window->winId()), shapeKind(kind), 0, 0, xrects.data(),
        static_cast<int>(xrects.size()), ShapeSet, Unsorted);
    // Qt talks to the server over its own queue: send this now.
    XFlush(dpy);
}

void X11Shape::clear(QWindow* window, Kind kind)
{
    Display* dpy = display();
    if (!dpy || !window)
        return;
    // No mask at all gives the whole window back.
    XShapeCombineMask(dpy, static_cast<::Window>(window->winId()), shapeKind(kind), 0, 0, 0, ShapeSet);
    XFlush(dpy);
}

} // namespace kerplin
