#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in AppLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.urls: addresses Kerplin was opened with (scheme and host only)
Q_DECLARE_LOGGING_CATEGORY(lcUrls)

} // namespace kerplin
