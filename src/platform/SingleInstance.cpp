#include "SingleInstance.h"

#include "InstanceMessage.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace kerplin {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "kerplin.instance", QtInfoMsg)

constexpr char acknowledgement = 'k';
// A running instance may hold its lock a moment before it listens: keep trying for about 3 s.
constexpr int forwardAttempts = 30;
constexpr unsigned long forwardRetryMs = 100;
constexpr int connectTimeoutMs = 1000;
constexpr int answerTimeoutMs = 2000;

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

} // namespace

SingleInstance::SingleInstance(const QString& key, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
    // The key may be any text (a file path, say): hashed, it is a safe file name.
    const QByteArray digest
        = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty())
        m_basePath
            = QStringLiteral("%1/kerplin-%2-%3").arg(folder).arg(::geteuid()).arg(QLatin1String(digest));
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file: do it while the lock still keeps a successor from having
    // made its own there.
    delete m_server;
}

bool SingleInstance::isPrimary() const
{
    return m_lock && m_lock->isLocked();
}

SingleInstance::Outcome SingleInstance::start(const QStringList& urls)
{
    if (isPrimary())
        return Outcome::primary;
    if (m_basePath.isEmpty())
        return Outcome::failed;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // The lock is held for the whole run: only a dead owner makes it stale, never its age.
    m_lock->setStaleLockTime(0);

    for (int attempt = 0; attempt < forwardAttempts; ++attempt) {
        if (m_lock->tryLock(0)) {
            if (!listen())
                qCWarning(lcInstance) << "later starts can't reach this one:" << m_server->errorString();
            return Outcome::primary;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            break;
        if (forward(urls))
            return Outcome::forwarded;
        QThread::msleep(forwardRetryMs);
    }
    qCWarning(lcInstance) << "neither took nor could reach the instance of" << lockPath();
    m_lock.reset();
    return Outcome::failed;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket left there belongs to a dead instance.
    QLocalServer::removeServer(socketPath());
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return m_server->listen(socketPath());
}

bool SingleInstance::forward(const QStringList& urls) const
{
    const QByteArray message = InstanceMessage::encode(urls);
    if (message.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    // The URLs may carry a sign-in code: never hand them to another user's listener.
    if (!peerIsThisUser(socket)) {
        qCWarning(lcInstance) << socketPath() << "belongs to another user";
        return false;
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return false;
    }
    return socket.read(1) == QByteArray(1, acknowledgement);
}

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
        // A peer that never finishes its message is cut off.
        m_scheduler.after(receiveTimeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        auto received = std::make_shared<QByteArray>();
        connect(
            socket, &QLocalSocket::readyRead, this, [this, socket, received] { receive(socket, *received); });
        receive(socket, *received);
    }
}

void SingleInstance::receive(QLocalSocket* socket, QByteArray& received)
{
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
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(QByteArray(1, acknowledgement));
    socket->disconnectFromServer();
    if (message.urls.isEmpty())
        Q_EMIT activationRequested();
    else
        Q_EMIT urlsReceived(message.urls);
}

} // namespace kerplin
