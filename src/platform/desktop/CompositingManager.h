#pragma once

namespace kerplin {

// Whether a compositing manager draws the desktop. Only then do the translucent pixels of a
// window show what lies behind it; without one they show black, and a round window has to be
// cut to its shape instead.
class CompositingManager
{
public:
    // Asked afresh each time: a compositor can start or stop while the application runs.
    // Wayland always composites; other platforms without X count as not compositing.
    static bool isRunning();
};

} // namespace kerplin
