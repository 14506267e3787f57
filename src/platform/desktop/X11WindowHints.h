#pragma once

class QWindow;

namespace kerplin {

// Window-manager hints for a floating panel on X11: shown on every workspace and left out of
// the taskbar, the pager and the window switcher. Does nothing off X11.
class X11WindowHints
{
public:
    // Call right before each show: a window manager drops these hints whenever the window is
    // hidden. Qt keeps them when it adds its own on showing.
    static void makeFloating(QWindow* window);
    // Whether a compositing manager may draw its own shadow under the window. Compositors of
    // the compton line honour this (a zero _COMPTON_SHADOW); their shadow is cut from the
    // window's bounding box, which darkens whatever a shaped window leaves out of its corners.
    static void setCompositorShadow(QWindow* window, bool shadow);
};

} // namespace kerplin
