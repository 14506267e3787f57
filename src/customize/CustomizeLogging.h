#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in CustomizeLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.share: the share card: writing it, its private folder, saving a copy, the clipboard
Q_DECLARE_LOGGING_CATEGORY(lcShare)

} // namespace kerplin
