/*
 * Serves build-time constants: an empty version yields none, and the site URL is parsed once, on
 * first call.
 */
#include "AppInfo.h"

namespace kerplin {

std::optional<QString> AppInfo::version()
{
    const QString version = QStringLiteral(KERPLIN_VERSION);
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

const QUrl& AppInfo::siteURL()
{
    static const QUrl url(QStringLiteral(KERPLIN_SITE_URL));
    return url;
}

} // namespace kerplin
