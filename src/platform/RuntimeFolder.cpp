#include "RuntimeFolder.h"

#include "platform/PlatformLogging.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QtGlobal>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kerplin {

QString RuntimeFolder::path()
{
    // The session's folder as it stands; never Qt's stand-in for a missing one, a folder in
    // /tmp that anyone may have made first.
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!session.isEmpty() && makePrivate(session))
        return session;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QString own = cache + QStringLiteral("/kerplin-runtime");
    if (!makePrivate(own)) {
        qCWarning(lcInstance) << "no runtime folder, and" << own << "is not a private folder of this user's";
        return {};
    }
    return own;
}

bool RuntimeFolder::makePrivate(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // The cache folder itself may not exist yet on a fresh account.
    if (const qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash > 0)
        QDir().mkpath(path.left(slash));
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 0077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace kerplin
