#pragma once

#include "base/Scheduler.h"
#include "platform/BootClock.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QDeadlineTimer;
class QLocalServer;
class QLocalSocket;

namespace kerplin {

class InstanceLock;

// One running instance per settings file. The first start locks a file beside the settings file
// (by its canonical path, so every way of reaching the file and every runtime folder meet at the
// same lock), and a second one in the runtime folder for a start that can't use the first, and
// listens on a local socket in the user's runtime folder, whose path it writes into the lock
// files; a later start reads it there, hands its URLs over that socket and its
// caller exits. Only processes of the same user are heard, and the running instance is only
// told anything by a process of the same user. Where the settings store refuses the file (a link
// to a device, say), nothing is made beside it: the runtime folder's lock alone decides.
//
// A hand-over is acted on only when the later start stands behind it to the end: the running
// instance answers that it took the URLs, and acts once the later start, still waiting, confirms;
// a start that gave up (its running instance held up past its wait) confirms nothing, so what it
// reported as failed never happens.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        // This process is the running instance (also after a killed one left its lock behind).
        primary,
        // The running instance took the URLs; this process should exit.
        forwarded,
        // Neither: the lock can't be made, or an instance holds it but doesn't answer in time.
        failed,
    };

    // `settingsPath`: the profile's settings file; it need not exist yet. `clock` stamps what is
    // handed over and judges how late what arrives is: both processes read it, so it is one
    // they share and that never steps.
    explicit SingleInstance(const QString& settingsPath, Scheduler& scheduler = Scheduler::main(),
        Clock& clock = BootClock::shared(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance, or hands `urls` to it (none asks it to show itself). Only
    // system calls and files: it runs before the application object exists, so a start that
    // only hands over never connects to the display.
    Outcome claim(const QStringList& urls);
    // Once the application object exists: opens the socket later starts reach. False (and
    // logged) when it can't; the instance runs on, unreachable.
    bool listen();
    // Closes the socket (and removes its file); the lock stays until the object goes.
    void stopListening();
    // claim(), then listen() when this process became the running instance.
    Outcome start(const QStringList& urls);
    bool isPrimary() const;
    // Why claim() failed, for the person who started it.
    QString errorString() const { return m_error; }

    // Where the lock file and the socket live.
    QString lockPath() const;
    QString socketPath() const { return m_socketPath; }

    // How long a connection may take to deliver its message.
    static constexpr Scheduler::Ms receiveTimeout {2000};
    // How long a later start waits, in all, for the running instance to take its URLs. The
    // running instance drops a hand-over that arrives after its start gave up.
    static constexpr Scheduler::Ms handOverTimeout {5000};

Q_SIGNALS:
    // URLs a later start was given, in its order.
    void urlsReceived(const QStringList& urls);
    // A later start was given no URL.
    void activationRequested();

private:
    enum class HandOver { taken, notYet, never };
    // What one connection from a later start has brought so far.
    struct Incoming;
    HandOver handOver(const QByteArray& holderText, const QStringList& urls, const QDeadlineTimer& deadline);
    void accept();
    void receive(QLocalSocket* socket, Incoming& incoming);

    Scheduler& m_scheduler;
    Clock& m_clock;
    QString m_settingsPath;
    // Whether the lock may be made beside the settings file: not beside a file the settings
    // store refuses.
    bool m_besideSettings = true;
    QString m_socketPath;
    // The second lock, in the runtime folder: the only one when the settings file's folder takes
    // none.
    QString m_fallbackLockPath;
    // Held while this process is the running instance: the lock beside the settings file and the
    // one in the runtime folder, each where it can be made.
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<InstanceLock> m_runtimeLock;
    QLocalServer* m_server = nullptr;
    QString m_error;
};

} // namespace kerplin
