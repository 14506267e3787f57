#include "SingleInstance.h"

#include "HandOverClient.h"
#include "HandOverServer.h"
#include "InstanceHolder.h"
#include "InstanceLock.h"
#include "InstanceMessage.h"
#include "RuntimeFolder.h"
#include "base/DefaultsStore.h"
#include "platform/PlatformLogging.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <unistd.h>

namespace kerplin {

namespace {

// A running instance holds its lock a moment before it listens: try again this often.
constexpr int retryMs = 100;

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

// This user's name in the runtime folder for the instance of `settingsPath`; empty without one.
QString inRuntimeFolder(const QString& settingsPath)
{
    const QString folder = RuntimeFolder::path();
    if (folder.isEmpty())
        return {};
    // Any path is a safe file name once hashed.
    const QByteArray digest
        = QCryptographicHash::hash(settingsPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("%1/kerplin-%2-%3").arg(folder).arg(::geteuid()).arg(QLatin1String(digest));
}

QString withEnding(const QString& name, const QString& ending)
{
    return name.isEmpty() ? QString() : name + ending;
}

// A wait measured on `clock`, the time since boot, or on the steady clock while that can't be
// read.
class BootWait
{
public:
    BootWait(const MonotonicClock& clock, std::chrono::milliseconds length)
        : m_clock(clock)
        , m_fallback(length.count())
    {
        if (const auto now = clock.now())
            m_until = *now + length;
    }

    qint64 remainingMs() const
    {
        if (const auto now = m_until ? m_clock.now() : std::nullopt)
            return std::max<qint64>(0, (*m_until - *now).count());
        return m_fallback.remainingTime();
    }

private:
    const MonotonicClock& m_clock;
    std::optional<std::chrono::milliseconds> m_until;
    QDeadlineTimer m_fallback;
};

} // namespace

SingleInstance::SingleInstance(const QString& settingsPath, Scheduler& scheduler,
    const MonotonicClock& bootClock, const Clock& wallClock, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_bootClock(bootClock)
    , m_wallClock(wallClock)
    , m_settingsPath(canonicalPath(settingsPath))
    , m_inRuntimeFolder(inRuntimeFolder(m_settingsPath))
    // Nothing is made beside a file the settings store refuses (a link to a device, say).
    , m_locks(m_settingsPath + QStringLiteral(".instance-lock"),
          DefaultsStore::refusalOf(settingsPath).isEmpty(),
          withEnding(m_inRuntimeFolder, QStringLiteral(".lock")))
{ }

SingleInstance::~SingleInstance() = default;

void SingleInstance::stopListening()
{
    m_server.reset();
}

void SingleInstance::setEnding()
{
    if (m_ending)
        return;
    m_ending = true;
    qCDebug(lcInstance) << "ending: later starts wait for this instance to end";
    if (m_server)
        m_server->setEnding();
}

QString SingleInstance::lockPath() const
{
    return m_locks.path();
}

QString SingleInstance::socketPath() const
{
    return withEnding(m_inRuntimeFolder, QStringLiteral(".socket"));
}

bool SingleInstance::isPrimary() const
{
    return m_locks.isHeld();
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
    const bool fits
        = !InstanceMessage::encode(urls, m_wallClock.now(), m_bootClock.now(), handOverTimeout).isEmpty();
    QDeadlineTimer deadline(handOverTimeout);
    HandOverClient client(m_bootClock, m_wallClock);
    QByteArray holderText;
    // How often in a row the instance read the hand-over and turned it down.
    int turnedDown = 0;
    // The running instance that said it is ending, and how long this start still waits for it.
    QByteArray endingPid;
    std::optional<BootWait> endingLeft;
    for (;;) {
        const InstanceLocks::Attempt attempt = m_locks.tryTake();
        if (attempt.result == InstanceLocks::Attempt::Result::taken) {
            m_locks.describe({QByteArray::number(QCoreApplication::applicationPid()),
                QSysInfo::machineHostName(), socketPath()});
            if (endingLeft)
                qCDebug(lcInstance) << "the instance that was ending has ended: this start takes its place";
            return Outcome::primary;
        }
        if (attempt.result == InstanceLocks::Attempt::Result::unusable) {
            m_error = QStringLiteral("can't lock %1").arg(lockPath());
            break;
        }
        if (!fits) {
            m_error = QStringLiteral("the addresses are too long to hand to the running Kerplin");
            break;
        }
        holderText = InstanceLock::readHolder(attempt.holderPath);
        // Not written yet: the holder has only just taken the lock.
        const auto holder = InstanceHolder::read(holderText);
        const QString pid = holder ? QString::fromLatin1(holder->pid) : QStringLiteral("unknown");
        if (endingLeft && holder && holder->pid == endingPid) {
            // Still ending: nothing to hand it, only its lock to wait for.
            if (endingLeft->remainingMs() == 0) {
                m_error = QStringLiteral("the Kerplin already running for this settings file (process %1) is "
                                         "ending and has not ended within %2 seconds: start Kerplin again "
                                         "once it has")
                              .arg(pid)
                              .arg(endingWait.count() / 1000);
                break;
            }
            QThread::msleep(std::clamp<qint64>(endingLeft->remainingMs(), 1, retryMs));
            continue;
        }
        if (endingLeft) {
            // Another start took its place as it ended: this one is a later start of that one,
            // with a wait of its own.
            endingLeft.reset();
            deadline = QDeadlineTimer(handOverTimeout);
            turnedDown = 0;
        }
        const HandOverClient::Result handed
            = holder ? client.handOver(*holder, urls, deadline) : HandOverClient::Result::notYet;
        if (handed == HandOverClient::Result::taken)
            return Outcome::forwarded;
        if (handed == HandOverClient::Result::never) {
            m_error = client.errorString();
            break;
        }
        if (handed == HandOverClient::Result::ending) {
            qCDebug(lcInstance).noquote()
                << "the instance (process" << pid << ") is ending: waiting for it to end";
            endingPid = holder->pid;
            endingLeft.emplace(m_bootClock, endingWait);
            continue;
        }
        turnedDown = handed == HandOverClient::Result::turnedDown ? turnedDown + 1 : 0;
        // Once may be an instance on its way out; twice, one that can't take what this build
        // sends. Only a restart brings the two builds together again.
        if (turnedDown == 2) {
            m_error = QStringLiteral("the Kerplin already running for this settings file (process %1) can't "
                                     "take the addresses, as another version of it may not: restart Kerplin "
                                     "(quit it from its panel, then start it again)")
                          .arg(pid);
            break;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("the Kerplin already running for this settings file (process %1) does "
                                     "not answer")
                          .arg(pid);
            break;
        }
        QThread::msleep(std::clamp<qint64>(deadline.remainingTime(), 1, retryMs));
    }
    qCWarning(lcInstance).noquote() << m_error;
    return Outcome::failed;
}

bool SingleInstance::listen()
{
    if (!isPrimary())
        return false;
    if (m_server)
        return m_server->isListening();
    if (socketPath().isEmpty()) {
        qCWarning(lcInstance) << "no private runtime folder: later starts can't reach this one";
        return false;
    }
    m_server = std::make_unique<HandOverServer>(socketPath(), m_scheduler, m_bootClock, m_wallClock);
    connect(m_server.get(), &HandOverServer::urlsReceived, this, &SingleInstance::urlsReceived);
    connect(m_server.get(), &HandOverServer::activationRequested, this, &SingleInstance::activationRequested);
    if (m_ending)
        m_server->setEnding();
    return m_server->listen();
}

} // namespace kerplin
