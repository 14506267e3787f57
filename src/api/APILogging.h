#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in APILogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.tokens: tokens kept while the keyring refuses them
Q_DECLARE_LOGGING_CATEGORY(lcTokens)

} // namespace kerplin
