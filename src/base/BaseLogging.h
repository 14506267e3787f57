#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in BaseLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.settings: the settings file
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

} // namespace kerplin
