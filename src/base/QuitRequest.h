#pragma once

#include <functional>

namespace kerplin {

// The one way to ask the application to end. Whoever owns the application's lifecycle installs
// the handler that saves and uploads what is pending first; pages and menus only ask, so no
// quit path skips that work.
class QuitRequest
{
public:
    using Handler = std::function<void()>;

    // Asks the application to end: the installed handler runs from the event loop, so the
    // caller finishes what it is doing first. Without a handler the event loop simply ends.
    static void request();

    // Replaces the handler; an empty one restores the plain ending.
    static void setHandler(Handler handler);
};

} // namespace kerplin
