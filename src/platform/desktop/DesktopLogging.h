#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in DesktopLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.desktop.tray: the X tray: which tray icon runs, docking, frame uploads, the colour behind the face
Q_DECLARE_LOGGING_CATEGORY(lcDesktopTray)

} // namespace kerplin
