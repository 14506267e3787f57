#include "SingleInstance.h"

#include "InstanceLock.h"
#include "InstanceMessage.h"
#include "RuntimeFolder.h"
#include "base/DefaultsStore.h"
#include "platform/PlatformLogging.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kerplin {

namespace {

// The running instance's answer that it took a hand-over, and the later start's word that it
// still waits for it.
constexpr char acknowledgement = 'k';
constexpr char confirmation = 'y';
// A running instance holds its lock a moment before it listens: try again this often.
constexpr int retryMs = 100;

// The user at the other end of a local socket, from the kernel rather than from the file's
// permissions, which a misconfigured runtime folder could loosen.
std::optional<uid_t> peerUid(qintptr descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (descriptor < 0
        || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool peerIsThisUser(const QLocalSocket& socket)
{
    return peerUid(socket.socketDescriptor()) == ::geteuid();
}

// The settings file with links and dots resolved; for a file not made yet, its folder's.
QString canonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + QLatin1Char('/')
        + info.fileName();
}

// What the lock file says about its holder: one line each.
struct Holder
{
    QByteArray pid;
    QString host;
    QString socketPath;

    QByteArray text() const
    {
        return pid + '\n' + host.toUtf8() + '\n' + QFile::encodeName(socketPath) + '\n';
    }
    static std::optional<Holder> read(const QByteArray& text)
    {
        const QList<QByteArray> lines = text.split('\n');
        // Complete only with its last line's end: a holder may be writing it right now.
        if (lines.size() < 4 || lines.at(0).isEmpty())
            return std::nullopt;
        return Holder {lines.at(0), QString::fromUtf8(lines.at(1)), QFile::decodeName(lines.at(2))};
    }
};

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

} // namespace

SingleInstance::SingleInstance(
    const QString& settingsPath, Scheduler& scheduler, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_settingsPath(canonicalPath(settingsPath))
    , m_besideSettings(DefaultsStore::refusalOf(settingsPath).isEmpty())
{
    // Any path is a safe file name once hashed.
    const QByteArray digest
        = QCryptographicHash::hash(m_settingsPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString folder = RuntimeFolder::path();
    if (!folder.isEmpty()) {
        const QString base
            = QStringLiteral("%1/kerplin-%2-%3").arg(folder).arg(::geteuid()).arg(QLatin1String(digest));
        m_socketPath = base + QStringLiteral(".socket");
        m_fallbackLockPath = base + QStringLiteral(".lock");
    }
}

SingleInstance::~SingleInstance()
{
    stopListening();
}

void SingleInstance::stopListening()
{
    // Closing removes the socket file: do it while the lock still keeps a successor from having
    // made its own there.
    delete std::exchange(m_server, nullptr);
}

QString SingleInstance::lockPath() const
{
    if ((!m_lock && m_runtimeLock) || (!m_besideSettings && !m_fallbackLockPath.isEmpty()))
        return m_fallbackLockPath;
    return m_settingsPath + QStringLiteral(".instance-lock");
}

bool SingleInstance::isPrimary() const
{
    return (m_lock && m_lock->isLocked()) || (m_runtimeLock && m_runtimeLock->isLocked());
}

SingleInstance::Outcome SingleInstance::start(const QStringList& urls)
{
    const Outcome outcome = claim(urls);
    if (outcome == Outcome::primary)
        listen();
    return outcome;
}

SingleInstance::Outcome SingleInstance::claim(const QStringList& urls)
{
    if (isPrimary())
        return Outcome::primary;
    m_error.clear();
    const bool fits = !InstanceMessage::encode(urls, m_clock.now(), handOverTimeout).isEmpty();
    const QDeadlineTimer deadline(handOverTimeout);
    // The lock lives beside the settings file, whose folder may not be made yet.
    if (m_besideSettings)
        QDir().mkpath(QFileInfo(m_settingsPath).absolutePath());
    QString lastHolder;
    for (;;) {
        // The lock beside the settings file decides. The one in the runtime folder is held too,
        // so a start that can't use the first one (for good, or for a moment: out of memory,
        // out of descriptors) still meets the running instance there instead of taking its
        // place.
        auto own = m_besideSettings
            ? std::make_unique<InstanceLock>(m_settingsPath + QStringLiteral(".instance-lock"))
            : nullptr;
        const InstanceLock::State ownState = own ? own->tryLock() : InstanceLock::State::unusable;
        QString holderPath = own ? own->path() : QString();
        if (ownState != InstanceLock::State::held) {
            if (ownState == InstanceLock::State::unusable)
                own.reset();
            auto runtime
                = m_fallbackLockPath.isEmpty() ? nullptr : std::make_unique<InstanceLock>(m_fallbackLockPath);
            const InstanceLock::State runtimeState
                = runtime ? runtime->tryLock() : InstanceLock::State::unusable;
            if (runtimeState == InstanceLock::State::held) {
                // Its holder could not lock the settings side when it started, or has it but
                // this start could not look: either way, it is the running instance.
                holderPath = runtime->path();
            } else if (own || runtimeState == InstanceLock::State::locked) {
                if (!own && m_besideSettings)
                    qCWarning(lcInstance) << "can't lock" << lockPath() << "; locking in the runtime folder";
                if (runtimeState != InstanceLock::State::locked)
                    runtime.reset();
                m_lock = std::move(own);
                m_runtimeLock = std::move(runtime);
                const Holder self {QByteArray::number(QCoreApplication::applicationPid()),
                    QSysInfo::machineHostName(), m_socketPath};
                for (InstanceLock* lock : {m_lock.get(), m_runtimeLock.get()}) {
                    if (lock && !lock->describe(self.text()))
                        qCWarning(lcInstance) << "could not describe this instance in" << lock->path();
                }
                return Outcome::primary;
            } else {
                m_error = QStringLiteral("can't lock %1").arg(lockPath());
                return Outcome::failed;
            }
        }
        // Never kept while handing over: the holder of the other lock is the instance.
        own.reset();
        lastHolder = holderPath;
        if (!fits) {
            m_error = QStringLiteral("the addresses are too long to hand to the running Kerplin");
            break;
        }
        const QByteArray holder = InstanceLock::readHolder(holderPath);
        const HandOver handed = handOver(holder, urls, deadline);
        if (handed == HandOver::taken)
            return Outcome::forwarded;
        if (handed == HandOver::never)
            break;
        if (deadline.hasExpired()) {
            const auto running = Holder::read(holder);
            m_error = QStringLiteral("the Kerplin already running for this settings file (process %1) does "
                                     "not answer")
                          .arg(running ? QString::fromLatin1(running->pid) : QStringLiteral("unknown"));
            break;
        }
        QThread::msleep(std::clamp<qint64>(deadline.remainingTime(), 1, retryMs));
    }
    qCWarning(lcInstance) << "neither took nor handed over to the instance of" << lastHolder;
    return Outcome::failed;
}

SingleInstance::HandOver SingleInstance::handOver(
    const QByteArray& holderText, const QStringList& urls, const QDeadlineTimer& deadline)
{
    // Not written yet: the holder has only just taken the lock.
    const auto holder = Holder::read(holderText);
    if (!holder)
        return HandOver::notYet;
    if (holder->host != QSysInfo::machineHostName()) {
        m_error = QStringLiteral("Kerplin already runs for this settings file on %1").arg(holder->host);
        return HandOver::never;
    }
    if (holder->socketPath.isEmpty()) {
        m_error = QStringLiteral("the Kerplin already running for this settings file (process %1) can't be "
                                 "reached")
                      .arg(QString::fromLatin1(holder->pid));
        return HandOver::never;
    }
    const QByteArray path = QFile::encodeName(holder->socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return HandOver::notYet;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Plain system calls: there is no application object yet.
    Descriptor socket {::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0
        || ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return HandOver::notYet; // not listening yet, or its backlog is full
    // The URLs may carry a sign-in code: never hand them to another user's listener.
    if (peerUid(socket.fd) != ::geteuid()) {
        qCWarning(lcInstance) << holder->socketPath << "belongs to another user";
        m_error = QStringLiteral("%1 belongs to another user").arg(holder->socketPath);
        return HandOver::never;
    }
    // Stamped as it goes: an instance stopped until after this start gave up must not act on it.
    const QByteArray message = InstanceMessage::encode(
        urls, m_clock.now(), std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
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
            return HandOver::notYet;
    }
    for (;;) {
        char answer = 0;
        const ssize_t n = ::recv(socket.fd, &answer, 1, 0);
        if (n == 1) {
            // Taken, and acted on only once confirmed: a start that already gave up leaves it
            // unconfirmed, as it told its caller it failed.
            if (answer != acknowledgement || deadline.hasExpired())
                return HandOver::notYet;
            for (;;) {
                const ssize_t m = ::send(socket.fd, &confirmation, 1, MSG_NOSIGNAL);
                if (m == 1)
                    return HandOver::taken;
                if (!(m < 0 && errno == EINTR))
                    return HandOver::notYet;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Closed without an answer (the instance was ending, say), or no answer in time.
        if (n == 0 || !(errno == EAGAIN || errno == EWOULDBLOCK) || !waitFor(socket.fd, POLLIN, deadline))
            return HandOver::notYet;
    }
}

bool SingleInstance::listen()
{
    if (!isPrimary())
        return false;
    if (m_server)
        return m_server->isListening();
    if (m_socketPath.isEmpty()) {
        qCWarning(lcInstance) << "no private runtime folder: later starts can't reach this one";
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket left there belongs to a dead instance.
    QLocalServer::removeServer(m_socketPath);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (!m_server->listen(m_socketPath)) {
        qCWarning(lcInstance) << "later starts can't reach this one:" << m_server->errorString();
        return false;
    }
    return true;
}

struct SingleInstance::Incoming
{
    QByteArray received;
    // Taken and answered: acted on once the later start confirms.
    std::optional<QStringList> taken;
    bool settled = false;
};

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            qCWarning(lcInstance) << "refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto incoming = std::make_shared<Incoming>();
        // A peer that never finishes its message, or never confirms, is cut off. A confirmation
        // that came while this instance was held up still counts.
        m_scheduler.after(receiveTimeout, socket, [this, socket, incoming] {
            if (incoming->taken && !incoming->settled && socket->waitForReadyRead(0))
                receive(socket, *incoming);
            if (incoming->settled)
                return;
            if (incoming->taken)
                qCDebug(lcInstance) << "dropped a hand-over its start did not confirm";
            socket->abort();
            socket->deleteLater();
        });
        connect(
            socket, &QLocalSocket::readyRead, this, [this, socket, incoming] { receive(socket, *incoming); });
        receive(socket, *incoming);
    }
}

void SingleInstance::receive(QLocalSocket* socket, Incoming& incoming)
{
    if (incoming.settled)
        return;
    if (incoming.taken) {
        char word = 0;
        if (socket->read(&word, 1) != 1)
            return;
        incoming.settled = true;
        if (word != confirmation) {
            qCWarning(lcInstance) << "dropped a hand-over confirmed with a wrong word";
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->disconnectFromServer();
        const QStringList urls = *incoming.taken;
        if (urls.isEmpty())
            Q_EMIT activationRequested();
        else
            Q_EMIT urlsReceived(urls);
        return;
    }
    QByteArray& received = incoming.received;
    // Never hold more than one message could need.
    received += socket->read(InstanceMessage::headerSize + InstanceMessage::maxPayload + 1 - received.size());
    const InstanceMessage::Decoded message = InstanceMessage::decode(received);
    switch (message.state) {
    case InstanceMessage::State::incomplete:
        return;
    case InstanceMessage::State::malformed:
        qCWarning(lcInstance) << "dropped a malformed message";
        socket->abort();
        socket->deleteLater();
        return;
    case InstanceMessage::State::complete:
        break;
    }
    if (message.isOverdueAt(m_clock.now())) {
        // Its start already told its caller it failed, and no acknowledgement changes that.
        qCWarning(lcInstance) << "dropped a hand-over that arrived after its start gave up";
        socket->abort();
        socket->deleteLater();
        return;
    }
    incoming.taken = message.urls;
    socket->write(QByteArray(1, acknowledgement));
    socket->flush();
}

} // namespace kerplin
