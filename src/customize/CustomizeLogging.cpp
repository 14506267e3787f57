#include "CustomizeLogging.h"

namespace kerplin {

// Defines kerplin.share, which shows info messages and above unless logging rules change it.
Q_LOGGING_CATEGORY(lcShare, "kerplin.share", QtInfoMsg)

} // namespace kerplin
