#include "InstanceLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kerplin {

namespace {

// How much of the file a reader takes: a holder's description is a few short lines.
constexpr qsizetype maxHolderSize = 4096;

// Opened without following a link, and only when it is a plain file of this user's.
int openOwn(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

} // namespace

InstanceLock::InstanceLock(QString path)
    : m_path(std::move(path))
{ }

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::State InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return State::locked;
    const int fd = openOwn(m_path, O_RDWR | O_CREAT);
    if (fd < 0)
        return State::unusable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? State::held : State::unusable;
    }
    m_fd = fd;
    return State::locked;
}

bool InstanceLock::describe(const QByteArray& holder)
{
    if (m_fd < 0)
        return false;
    // Written over the old text and then cut to length, so a reader never finds the file emptied
    // by us.
    qsizetype written = 0;
    while (written < holder.size()) {
        const ssize_t n
            = ::pwrite(m_fd, holder.constData() + written, size_t(holder.size() - written), written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return ::ftruncate(m_fd, holder.size()) == 0;
}

QByteArray InstanceLock::readHolder(const QString& path)
{
    const int fd = openOwn(path, O_RDONLY);
    if (fd < 0)
        return {};
    QByteArray text(maxHolderSize, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, size_t(text.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    text.truncate(got);
    return text;
}

} // namespace kerplin
