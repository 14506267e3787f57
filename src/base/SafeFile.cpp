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
#include <ctime>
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

// How long before it is stamped a file must have been last modified for its stamp to vouch for
// it: longer than a tick of the kernel's coarse clock, which stamps files, and than the two
// seconds of the coarsest file systems.
constexpr qint64 settlingNs = 2'000'000'000;

qint64 nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

SafeFile::Stamp stampFrom(const struct stat& st)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 modified = nanoseconds(st.st_mtim);
    // A file from the future (a clock stepped back) is never settled: its bytes are compared.
    const qint64 age = nanoseconds(now) - modified;
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), modified,
        nanoseconds(st.st_ctim), age >= settlingNs};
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

// The bytes of the open regular file `fd` (`st` from its fstat), bounded by `largestBytes`
// however large it turns out to be.
std::optional<QByteArray> readOpened(int fd, const struct stat& st, qint64 largestBytes, QString* error)
{
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(largestBytes);
    if (st.st_size > largestBytes) {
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
        if (read.size() + n > largestBytes) {
            *error = tooLarge;
            return std::nullopt;
        }
        read.append(buffer, n);
    }
    return read;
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

bool DiskCalls::systemSync(int fd)
{
    return ::fdatasync(fd) == 0;
}

int DiskCalls::systemRename(const QString& from, const QString& to, unsigned flags)
{
    return ::renameat2(
        AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(), flags);
}

bool SafeFile::Stamp::operator==(const Stamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size
        && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

SafeFile::SafeFile(qint64 largestBytes, DiskCalls disk)
    : m_disk(std::move(disk))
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
    return readOpened(fd, st, m_largestBytes, error);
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

SafeFile::Found SafeFile::find(const QString& path) const
{
    Found found;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st
    {
    };
    if (fd < 0) {
        // A link, or something that can't be opened: known by its kind and identity alone.
        if (::lstat(name.constData(), &st) == 0)
            found.stamp = stampFrom(st);
        return found;
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // Stamped before its bytes are read: a write after the read shows in the times.
    if (::fstat(fd, &st) != 0)
        return found;
    found.stamp = stampFrom(st);
    found.regular = S_ISREG(st.st_mode);
    QString unread;
    const std::optional<QByteArray> bytes
        = found.regular ? readOpened(fd, st, m_largestBytes, &unread) : std::nullopt;
    if (bytes)
        found.hash = hashOf(*bytes);
    return found;
}

bool SafeFile::Found::isSame(const Found& other) const
{
    // A link or a folder can only be replaced, never changed in place: its identity tells.
    if (!stamp.exists || !other.stamp.exists || regular != other.regular)
        return false;
    const bool sameIdentity = stamp.device == other.stamp.device && stamp.inode == other.stamp.inode;
    return sameIdentity && (!regular || (!hash.isEmpty() && hash == other.hash));
}

bool SafeFile::isSeen(const Found& found) const
{
    return found.isSame({m_stamp, true, m_hash});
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
    struct stat st
    {
    };
    if (!writeAll(fd, data) || !m_disk.diskSync(fd) || ::fstat(fd, &st) != 0) {
        *error = systemError(errno);
        return Replaced::failed;
    }
    // Stamped before anyone can see it at the path: whatever is written to it after the swap, in
    // place or in the same tick, is an edit made outside (the stamp is not settled, and the swap
    // itself moves the times), so the next look reads it.
    const Found written {stampFrom(st), true, hashOf(data)};
    handedOver = true;
    const Replaced swapped = swapIn(temporary, target, written, error);
    if (swapped == Replaced::done) {
        m_stamp = written.stamp;
        m_hash = written.hash;
    }
    return swapped;
}

SafeFile::Replaced SafeFile::swapIn(
    const QString& copy, const QString& target, const Found& written, QString* error)
{
    const auto removeCopy = [&copy] { ::unlink(QFile::encodeName(copy).constData()); };
    // An editor may save at any moment up to the swap: the exchange hands back what it replaced,
    // at the copy's name, to compare with what this process last read or wrote.
    if (m_disk.rename(copy, target, RENAME_EXCHANGE) == 0)
        return afterExchange(copy, target, written, error);
    // No file to swap with (the first save, or one removed meanwhile): made only if none appeared.
    if (errno == ENOENT) {
        if (m_disk.rename(copy, target, RENAME_NOREPLACE) == 0)
            return Replaced::done;
        if (errno == EEXIST) {
            removeCopy();
            forgetStamp();
            return Replaced::fileChanged;
        }
    }
    // Many FUSE file systems refuse any flagged rename.
    const bool unsupported = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EXDEV;
    if (!unsupported) {
        *error = systemError(errno);
        removeCopy();
        return Replaced::failed;
    }
    return renameOver(copy, target, error);
}

SafeFile::Replaced SafeFile::afterExchange(
    const QString& copy, const QString& target, Found put, QString* error)
{
    const auto removeCopy = [&copy] { ::unlink(QFile::encodeName(copy).constData()); };
    Found back = find(copy);
    if (isSeen(back) || !back.stamp.exists) {
        removeCopy();
        return Replaced::done;
    }
    // An edit made meanwhile, or a link or anything else put at the path: it goes back in place (an
    // editor still writing in place writes there again) and is taken in by the next attempt. The
    // path may have changed again since the swap, so what each exchange hands back is compared
    // with what the one before put there, and only that, untouched, is removed. Anything else
    // reached the path after the one handed back before it: it is the newer edit and goes in its
    // place, and the older one goes as that edit would have replaced it without this save.
    constexpr int rounds = 8;
    for (int round = 0; round < rounds; ++round) {
        if (m_disk.rename(copy, target, RENAME_EXCHANGE) != 0) {
            *error
                = QStringLiteral("an edit made as it was saved could not be put back (%1); it is kept as %2")
                      .arg(systemError(errno), copy);
            return Replaced::failed;
        }
        const Found handed = find(copy);
        if (handed.isSame(put) || !handed.stamp.exists) {
            removeCopy();
            forgetStamp();
            return Replaced::fileChanged;
        }
        put = back;
        back = handed;
    }
    forgetStamp();
    *error
        = QStringLiteral("it kept changing as it was saved; an edit made meanwhile is kept as %1").arg(copy);
    return Replaced::failed;
}

SafeFile::Replaced SafeFile::renameOver(const QString& copy, const QString& target, QString* error)
{
    const auto removeCopy = [&copy] { ::unlink(QFile::encodeName(copy).constData()); };
    const auto changed = [&] {
        removeCopy();
        forgetStamp();
        return Replaced::fileChanged;
    };
    // The rename replaces whatever the path holds then: an edit that lands between the last look
    // and the rename is lost. That window is kept as short as a rename allows. The look comes
    // last, after the exchange was refused; a file removed meanwhile is written again from memory.
    const Found look = find(target);
    if (look.stamp.exists && !isSeen(look))
        return changed();
    // Then only a stat before the rename: an edit that lands during the look (an editor woken by
    // it) moves the stamp, and the file is read and merged again by the next attempt.
    struct stat st
    {
    };
    const bool exists = ::lstat(QFile::encodeName(target).constData(), &st) == 0;
    if (exists != look.stamp.exists || (exists && !(stampFrom(st) == look.stamp)))
        return changed();
    if (m_disk.rename(copy, target, 0) != 0) {
        *error = systemError(errno);
        removeCopy();
        return Replaced::failed;
    }
    return Replaced::done;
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
