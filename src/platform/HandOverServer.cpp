#include "HandOverServer.h"

#include "InstanceMessage.h"
#include "PeerCredentials.h"
#include "base/Clock.h"
#include "base/MonotonicClock.h"
#include "platform/PlatformLogging.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

#include <memory>
#include <optional>

namespace kerplin {

struct HandOverServer::Incoming
{
    QByteArray received;
    // Taken and answered: acted on once the later start confirms.
    std::optional<QStringList> taken;
    bool settled = false;
};

HandOverServer::HandOverServer(
    QString socketPath, Scheduler& scheduler, const MonotonicClock& bootClock, const Clock& wallClock)
    : m_socketPath(std::move(socketPath))
    , m_scheduler(scheduler)
    , m_bootClock(bootClock)
    , m_wallClock(wallClock)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::accept);
}

// Its server, a child, closes and removes the socket file.
HandOverServer::~HandOverServer() = default;

bool HandOverServer::listen()
{
    if (m_server->isListening())
        return true;
    // Holding the lock, any socket left there belongs to a dead instance.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        qCWarning(lcInstance) << "later starts can't reach this one:" << m_server->errorString();
        return false;
    }
    return true;
}

bool HandOverServer::isListening() const
{
    return m_server->isListening();
}

void HandOverServer::setEnding()
{
    m_ending = true;
}

void HandOverServer::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerCredentials::isThisUser(int(socket->socketDescriptor()))) {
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

void HandOverServer::receive(QLocalSocket* socket, Incoming& incoming)
{
    if (incoming.settled)
        return;
    if (incoming.taken) {
        char word = 0;
        if (socket->read(&word, 1) != 1)
            return;
        incoming.settled = true;
        if (word != InstanceMessage::confirmation) {
            qCWarning(lcInstance) << "dropped a hand-over confirmed with a wrong word";
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->disconnectFromServer();
        act(*incoming.taken);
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
    const std::optional<std::chrono::milliseconds> bootNow = m_bootClock.now();
    if (!bootNow)
        qCWarning(lcInstance) << "can't read the time since boot: a hand-over is taken however late";
    const InstanceMessage::Answer answer = message.answerAt(m_wallClock.now(), bootNow, m_ending);
    if (answer.held) {
        // Its start waits on until this instance stops listening, or until it gives up.
        qCDebug(lcInstance) << "left a start of an older build unanswered: this instance is ending";
        incoming.settled = true;
        return;
    }
    if (!answer.byte) {
        // Its start already told its caller it failed, and no acknowledgement changes that.
        qCWarning(lcInstance) << "dropped a hand-over that arrived after its start gave up";
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write(&*answer.byte, 1);
    socket->flush();
    if (answer.awaitsConfirmation) {
        incoming.taken = message.urls;
        return;
    }
    incoming.settled = true;
    socket->disconnectFromServer();
    if (*answer.byte == InstanceMessage::ending) {
        qCDebug(lcInstance) << "told a later start this instance is ending";
        return;
    }
    // A start of an older build counts it done once answered.
    act(message.urls);
}

void HandOverServer::act(const QStringList& urls)
{
    if (urls.isEmpty())
        Q_EMIT activationRequested();
    else
        Q_EMIT urlsReceived(urls);
}

} // namespace kerplin
