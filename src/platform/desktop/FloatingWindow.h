#pragma once

#include "platform/desktop/DesktopScreens.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace kerplin {

// A small window that floats over the desktop and places itself, seen in desktop coordinates
// (origin at the bottom left of the primary screen, y up; a window's origin is its bottom-left
// corner).
class FloatingWindow
{
public:
    virtual ~FloatingWindow() = default;

    virtual QRectF frame() const = 0;
    // Moves the window without changing its size.
    virtual void setOrigin(QPointF origin) = 0;
    // Moves and resizes the window, redrawing it at once.
    virtual void setFrame(const QRectF& frame) = 0;
    // The screen the window is on, if any.
    virtual std::optional<ScreenInfo> currentScreen() const = 0;

    // Puts the window on the desktop, above other windows, without taking the focus from
    // whatever has it.
    virtual void present() = 0;
    virtual void dismiss() = 0;
    virtual bool isPresented() const = 0;
};

} // namespace kerplin
