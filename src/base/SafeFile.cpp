#include "SafeFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kerplin {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray hashOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

SafeFile::Stamp stampFrom(const struct stat& st)
{
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// A new file beside `target` named as a save's temporary copy ("<name>.XXXXXX"), open for
// writing, with the permissions of the file it will replace (a new file: the umask's).
int createBeside(const QString& target, QString* created)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    struct stat existing
    {
    };
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = target + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const int fd = ::open(QFile::encodeName(name).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replaces ? 0600 : 0666);
        if (fd >= 0) {
            if (replaces)
                ::fchmod(fd, existing.st_mode & 07777);
            *created = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A save's temporary copy is named "<name>.XXXXXX"; older versions also left "<name>.lock".
bool isLeftoverOf(const QString& name, const QString& candidate)
{
    static const QRegularExpression temporary(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    if (!candidate.startsWith(name))
        return false;
    const QString rest = candidate.mid(name.size());
    return rest == QStringLiteral(".lock") || temporary.match(rest).hasMatch();
}

} // namespace

SafeFile::SafeFile(qint64 largestBytes)
    : diskSync([](int fd) { return ::fdatasync(fd) == 0; })
    , rename([](const QString& from, const QString& to, unsigned flags) {
        return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
            QFile::encodeName(to).constData(), flags);
    })
    , m_largestBytes(largestBytes)
{ }

SafeFile::Stamp SafeFile::stampOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampFrom(st);
}

// Whatever is put at the path, reading never blocks (a FIFO) and never holds more than the bound
// (a device reports no size).
std::optional<QByteArray> SafeFile::read(const QString& path, QString* error) const
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(errno);
        return std::nullopt;
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        *error = systemError(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(m_largestBytes);
    if (st.st_size > m_largestBytes) {
        *error = tooLarge;
        return std::nullopt;
    }
    QByteArray read;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = systemError(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (read.size() + n > m_largestBytes) {
            *error = tooLarge;
            return std::nullopt;
        }
        read.append(buffer, n);
    }
    return read;
}

void SafeFile::seen(const Stamp& stamp, const QByteArray& data)
{
    m_stamp = stamp;
    m_hash = hashOf(data);
}

bool SafeFile::holdsSeen(const QByteArray& data) const
{
    return hashOf(data) == m_hash;
}

SafeFile::Replaced SafeFile::replace(const QString& target, const QByteArray& data, QString* error)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("the folder %1 could not be made").arg(folder);
        return Replaced::failed;
    }
    QString temporary;
    const int fd = createBeside(target, &temporary);
    if (fd < 0) {
        *error = QStringLiteral("a copy beside it could not be made: %1").arg(systemError(errno));
        return Replaced::failed;
    }
    // Until the swap, which takes care of the copy's name.
    bool handedOver = false;
    const auto cleanUp = qScopeGuard([&] {
        ::close(fd);
        if (!handedOver)
            ::unlink(QFile::encodeName(temporary).constData());
    });
    if (!writeAll(fd, data) || !diskSync(fd)) {
        *error = systemError(errno);
        return Replaced::failed;
    }
    // The write and the sync take their time, in which an editor may have saved: looked at again
    // right before the swap, and taken in (by the next attempt) instead of swapped out.
    if (!unchangedOnDisk(target))
        return Replaced::fileChanged;
    handedOver = true;
    const Replaced swapped = swapIn(temporary, target, error);
    if (swapped != Replaced::done)
        return swapped;
    // The copy's own stamp: an edit right after the swap is not taken for this save.
    struct stat st
    {
    };
    m_stamp = ::fstat(fd, &st) == 0 ? stampFrom(st) : stampOf(target);
    m_hash = hashOf(data);
    return Replaced::done;
}

SafeFile::Replaced SafeFile::swapIn(const QString& copy, const QString& target, QString* error)
{
    const auto removeCopy = [&copy] { ::unlink(QFile::encodeName(copy).constData()); };
    // An editor woken by the look (it closed the file) can still save before the swap: the
    // exchange hands back what it replaced, at the copy's name, to compare with what this process
    // last read or wrote.
    if (rename(copy, target, RENAME_EXCHANGE) == 0) {
        QString unread;
        const std::optional<QByteArray> swappedOut = read(copy, &unread);
        if (swappedOut && holdsSeen(*swappedOut)) {
            removeCopy();
            return Replaced::done;
        }
        // The edit goes back in place (an editor still writing in place writes there again) and is
        // taken in by the next attempt.
        if (rename(copy, target, RENAME_EXCHANGE) == 0) {
            removeCopy();
            forgetStamp();
            return Replaced::fileChanged;
        }
        *error = QStringLiteral("an edit made as it was saved could not be put back (%1); it is kept as %2")
                     .arg(systemError(errno), copy);
        return Replaced::failed;
    }
    // No file to swap with (the first save, or one removed meanwhile): made only if none appeared.
    if (errno == ENOENT) {
        if (rename(copy, target, RENAME_NOREPLACE) == 0)
            return Replaced::done;
        if (errno == EEXIST) {
            removeCopy();
            forgetStamp();
            return Replaced::fileChanged;
        }
    }
    // A file system without the exchange: renamed over the file, as the look before it allows.
    const bool unsupported = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EXDEV;
    if (!unsupported || rename(copy, target, 0) != 0) {
        *error = systemError(errno);
        removeCopy();
        return Replaced::failed;
    }
    return Replaced::done;
}

bool SafeFile::unchangedOnDisk(const QString& target)
{
    // A file removed meanwhile is written again from memory; a removal is not an edit of values.
    if (!stampOf(target).exists)
        return true;
    // The content, not only the stamp: an edit in place within one tick of the clock keeps the
    // size and the times.
    QString unread;
    if (holdsSeen(read(target, &unread).value_or(QByteArray())))
        return true;
    forgetStamp();
    return false;
}

QStringList SafeFile::removeLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QString name = info.fileName();
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList candidates
        = folder.entryInfoList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    QStringList removed;
    for (const QFileInfo& leftover : candidates) {
        if (!isLeftoverOf(name, leftover.fileName()) || leftover.lastModified().toUTC() > settled)
            continue;
        if (QFile::remove(folder.filePath(leftover.fileName())))
            removed << folder.filePath(leftover.fileName());
    }
    return removed;
}

std::optional<QString> SafeFile::moveAside(const QString& path, QString* error)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString aside = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    QFile file(path);
    if (!file.rename(aside)) {
        *error = file.errorString();
        return std::nullopt;
    }
    return aside;
}

} // namespace kerplin
