#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kerplin {

// Two fixed facts about the application, shown and opened by the settings menu.
class AppInfo
{
public:
    // The version the build was made from (the project version in CMake).
    static std::optional<QString> version();
    // The service's web site; the invite link is built on it.
    static const QUrl& siteURL();
};

} // namespace kerplin
