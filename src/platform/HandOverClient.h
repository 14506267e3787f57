#pragma once

#include <QString>
#include <QStringList>

class QDeadlineTimer;

namespace kerplin {

class Clock;
class MonotonicClock;
struct InstanceHolder;

// A later start's side of the hand-over: its URLs to the running instance (see InstanceMessage),
// in plain system calls, since it runs before the application object exists and a start that
// only hands over never connects to the display. Only a listener of this user is told anything:
// the URLs may carry a sign-in code.
class HandOverClient
{
public:
    enum class Result {
        taken,
        // Not listening (not yet, or no longer as it ends), its backlog full, or no answer in
        // time: try again while the wait lasts.
        notYet,
        // It read the message and closed unanswered, or answered what this build does not know:
        // it can't take this start's hand-over.
        turnedDown,
        // It is ending and takes nothing: its lock is free once it has ended.
        ending,
        // Never to be reached from here; errorString() says why.
        never,
    };

    // The two clocks stamp the message: `bootClock` for this build's instances, `wallClock` for
    // older ones.
    HandOverClient(const MonotonicClock& bootClock, const Clock& wallClock);

    Result handOver(const InstanceHolder& holder, const QStringList& urls, const QDeadlineTimer& deadline);
    QString errorString() const { return m_error; }

private:
    const MonotonicClock& m_bootClock;
    const Clock& m_wallClock;
    QString m_error;
};

} // namespace kerplin
