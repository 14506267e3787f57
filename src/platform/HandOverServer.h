#pragma once

#include "base/Scheduler.h"

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace kerplin {

class Clock;
class MonotonicClock;

// The running instance's side of the hand-over: the local socket later starts reach, heard only
// from processes of this user, and what each start hands over, acted on as that start expects
// (see InstanceMessage): once it confirms it still waits, or at once for a start of an older
// build, which confirms nothing.
class HandOverServer final : public QObject
{
    Q_OBJECT
public:
    // How long a connection may take to deliver its message, and to confirm it.
    static constexpr Scheduler::Ms receiveTimeout {2000};

    // The two clocks judge how late a message is: `bootClock` for this build's starts,
    // `wallClock` as older builds did.
    HandOverServer(
        QString socketPath, Scheduler& scheduler, const MonotonicClock& bootClock, const Clock& wallClock);
    ~HandOverServer() override;

    // Listens at the socket path, replacing whatever a dead instance left there: only while this
    // process holds the instance's lock. False (and logged) when it can't.
    bool listen();
    bool isListening() const;
    // The instance is ending: from now on no hand-over is taken (see InstanceMessage). One taken
    // before is still acted on once its start confirms, as that start reports it done.
    void setEnding();

Q_SIGNALS:
    // URLs a later start was given, in its order.
    void urlsReceived(const QStringList& urls);
    // A later start was given no URL.
    void activationRequested();

private:
    // What one connection from a later start has brought so far.
    struct Incoming;
    void accept();
    void receive(QLocalSocket* socket, Incoming& incoming);
    void act(const QStringList& urls);

    QString m_socketPath;
    Scheduler& m_scheduler;
    const MonotonicClock& m_bootClock;
    const Clock& m_wallClock;
    QLocalServer* m_server;
    bool m_ending = false;
};

} // namespace kerplin
