#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "platform/BootClock.h"
#include "platform/InstanceLocks.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace kerplin {

class HandOverServer;

// One running instance per settings file. The first start takes the locks (InstanceLocks: by the
// settings file's canonical path, so every way of reaching the file and every runtime folder
// meet at the same lock) and listens on a local socket in the user's runtime folder, whose path
// it writes into the lock files; a later start reads it there, hands its URLs over that socket
// (HandOverClient to HandOverServer) and its caller exits. Only processes of the same user are
// heard, and the running instance is only told anything by a process of the same user.
//
// A hand-over is acted on only when the later start stands behind it to the end: the running
// instance answers that it took the URLs, and acts once the later start, still waiting, confirms;
// a start that gave up (its running instance held up past its wait) confirms nothing, so what it
// reported as failed never happens. Starts and instances of older builds are met as they expect
// (see InstanceMessage).
//
// Once the running instance is ending it takes nothing more: a later start waits for it to end
// and then runs as the instance itself, with its own URLs, as a first start does.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        // This process is the running instance (also after a killed one left its lock behind).
        primary,
        // The running instance took the URLs; this process should exit.
        forwarded,
        // Neither: the lock can't be made, or an instance holds it but doesn't take the URLs.
        failed,
    };

    // `settingsPath`: the profile's settings file; it need not exist yet. `bootClock` stamps what
    // is handed over and judges how late what arrives is: both processes read it, so it is one
    // they share and that never steps. `wallClock` does the same for older builds, which used it.
    explicit SingleInstance(const QString& settingsPath, Scheduler& scheduler = Scheduler::main(),
        const MonotonicClock& bootClock = BootClock::system(), const Clock& wallClock = Clock::system(),
        QObject* parent = nullptr);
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
    // This process, the running instance, is ending: from now on it takes no URLs, and later
    // starts wait for it to end instead.
    void setEnding();
    // claim(), then listen() when this process became the running instance.
    Outcome start(const QStringList& urls);
    bool isPrimary() const;
    // Why claim() failed, for the person who started it.
    QString errorString() const { return m_error; }

    // Where the lock file and the socket live.
    QString lockPath() const;
    QString socketPath() const;

    // How long a later start waits, in all, for the running instance to take its URLs. The
    // running instance drops a hand-over that arrives after its start gave up.
    static constexpr Scheduler::Ms handOverTimeout {5000};
    // How long, at most, a later start waits for a running instance that said it is ending to
    // end, on the clock since boot: an ending instance first gives the activity still to be sent
    // a few seconds (about four at most) and saves.
    static constexpr Scheduler::Ms endingWait {10000};

Q_SIGNALS:
    // URLs a later start was given, in its order.
    void urlsReceived(const QStringList& urls);
    // A later start was given no URL.
    void activationRequested();

private:
    Scheduler& m_scheduler;
    const MonotonicClock& m_bootClock;
    const Clock& m_wallClock;
    // The settings file by its canonical path, and where this instance's socket and second lock
    // live in the runtime folder (their name without its ending; empty without a runtime folder).
    QString m_settingsPath;
    QString m_inRuntimeFolder;
    // Held while this process is the running instance.
    InstanceLocks m_locks;
    // Freed before the locks: closing removes the socket file, which must happen while the lock
    // still keeps a successor from having made its own there.
    std::unique_ptr<HandOverServer> m_server;
    QString m_error;
    bool m_ending = false;
};

} // namespace kerplin
