#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in UiLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.accessibility: what assistive technology could not be told
Q_DECLARE_LOGGING_CATEGORY(lcAccessibility)

} // namespace kerplin
