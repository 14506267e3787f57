#include "HandOverClient.h"

#include "InstanceHolder.h"
#include "InstanceMessage.h"
#include "PeerCredentials.h"
#include "base/Clock.h"
#include "base/MonotonicClock.h"
#include "platform/PlatformLogging.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kerplin {

namespace {

// A file descriptor closed when it goes out of scope.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// How near the end of its wait a message may be found late, its moments read in whole milliseconds.
constexpr std::chrono::milliseconds lateMargin {50};

bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry {fd, events, 0};
        const int n = ::poll(&entry, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

bool sendByte(int fd, char byte)
{
    for (;;) {
        const ssize_t n = ::send(fd, &byte, 1, MSG_NOSIGNAL);
        if (n == 1)
            return true;
        if (!(n < 0 && errno == EINTR))
            return false;
    }
}

} // namespace

HandOverClient::HandOverClient(const MonotonicClock& bootClock, const Clock& wallClock)
    : m_bootClock(bootClock)
    , m_wallClock(wallClock)
{ }

HandOverClient::Result HandOverClient::handOver(
    const InstanceHolder& holder, const QStringList& urls, const QDeadlineTimer& deadline)
{
    if (holder.host != QSysInfo::machineHostName()) {
        m_error = QStringLiteral("Kerplin already runs for this settings file on %1").arg(holder.host);
        return Result::never;
    }
    if (holder.socketPath.isEmpty()) {
        m_error = QStringLiteral("the Kerplin already running for this settings file (process %1) can't be "
                                 "reached")
                      .arg(QString::fromLatin1(holder.pid));
        return Result::never;
    }
    const QByteArray path = QFile::encodeName(holder.socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return Result::notYet;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    Descriptor socket {::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0
        || ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Result::notYet; // not listening yet, or its backlog is full
    if (PeerCredentials::uidOf(socket.fd) != ::geteuid()) {
        qCWarning(lcInstance) << holder.socketPath << "belongs to another user";
        m_error = QStringLiteral("%1 belongs to another user").arg(holder.socketPath);
        return Result::never;
    }
    // Stamped as it goes: an instance stopped until after this start gave up must not act on it.
    const std::optional<std::chrono::milliseconds> sinceBoot = m_bootClock.now();
    if (!sinceBoot)
        qCWarning(lcInstance) << "can't read the time since boot: the hand-over goes without it";
    const QByteArray message = InstanceMessage::encode(urls, m_wallClock.now(), sinceBoot,
        std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t n
            = ::send(socket.fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(socket.fd, POLLOUT, deadline))
            continue;
        else
            return Result::notYet;
    }
    for (;;) {
        char answer = 0;
        const ssize_t n = ::recv(socket.fd, &answer, 1, 0);
        if (n == 1) {
            switch (answer) {
            case InstanceMessage::taken:
                // An older build's instance, which has acted on it already; or the one that waits
                // for a confirmation even so, which the others never read.
                sendByte(socket.fd, InstanceMessage::confirmation);
                return Result::taken;
            case InstanceMessage::takenOnceConfirmed:
                // A start that already gave up leaves it unconfirmed, as it told its caller it
                // failed.
                if (deadline.hasExpired() || !sendByte(socket.fd, InstanceMessage::confirmation))
                    return Result::notYet;
                return Result::taken;
            case InstanceMessage::ending:
                return Result::ending;
            default:
                return Result::turnedDown;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Closed without an answer. Before this start's wait is over, not for being late: on the
        // clock both read, the instance finds a message late only once its whole wait has passed.
        if (n == 0 || (n < 0 && errno == ECONNRESET))
            return deadline.remainingTime() > lateMargin.count() ? Result::turnedDown : Result::notYet;
        // No answer in time.
        if (!(errno == EAGAIN || errno == EWOULDBLOCK) || !waitFor(socket.fd, POLLIN, deadline))
            return Result::notYet;
    }
}

} // namespace kerplin
