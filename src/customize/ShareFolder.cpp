/*
 * Picks the folder for share cards. It tries a "Kerplin" folder in the session's runtime folder,
 * named by XDG_RUNTIME_DIR, then one in the generic cache folder, each made private through
 * RuntimeFolder.
 */
#include "ShareFolder.h"

#include "customize/CustomizeLogging.h"
#include "platform/RuntimeFolder.h"

#include <QLoggingCategory>
#include <QStandardPaths>

namespace kerplin {

namespace {

const QString folderName = QStringLiteral("Kerplin");

} // namespace

std::optional<QString> ShareFolder::path()
{
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder itself must be made private before a folder inside it is used; if either
    // step fails, the cache folder is tried.
    if (!session.isEmpty() && RuntimeFolder::makePrivate(session)) {
        const QString folder = session + QLatin1Char('/') + folderName;
        if (RuntimeFolder::makePrivate(folder))
            return folder;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        const QString folder = cache + QLatin1Char('/') + folderName;
        // A cache folder that cannot be made private ends the search with none; no other place is
        // tried after it.
        if (RuntimeFolder::makePrivate(folder))
            return folder;
        qCWarning(lcShare) << "no private folder for share cards:" << folder << "is not this user's own";
        return std::nullopt;
    }
    qCWarning(lcShare) << "no runtime or cache folder for share cards";
    return std::nullopt;
}

} // namespace kerplin
