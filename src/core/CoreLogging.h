#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in CoreLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.activity: uploads of working time, the days and the week loaded
Q_DECLARE_LOGGING_CATEGORY(lcActivity)
// kerplin.presence: presence reports
Q_DECLARE_LOGGING_CATEGORY(lcPresence)
// kerplin.profile: the profile's loads and changes (the my-profile page logs here too)
Q_DECLARE_LOGGING_CATEGORY(lcProfile)
// kerplin.session: signing in and out, where the sign-in stands
Q_DECLARE_LOGGING_CATEGORY(lcSession)
// kerplin.termination: quitting and the last upload
Q_DECLARE_LOGGING_CATEGORY(lcTermination)

} // namespace kerplin
