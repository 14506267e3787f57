#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in PopoverLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.tray: icons pushed to the tray, one line each, to count what the tray is made to redraw
Q_DECLARE_LOGGING_CATEGORY(lcTray)

} // namespace kerplin
