#pragma once

namespace kerplin {

// The light/dark preference the desktop announces; the numbers are the desktop's own.
enum class DesktopColorScheme {
    NoPreference = 0,
    PreferDark = 1,
    PreferLight = 2,
};

} // namespace kerplin
