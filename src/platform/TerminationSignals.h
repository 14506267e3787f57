#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace kerplin {

// Turns the signals that ask a process to end (SIGTERM, SIGINT, SIGHUP) into a Qt signal on the
// event loop, so they end the application the way its own quit does: with the pending work
// flushed first. A signal handler may do almost nothing, so it only writes the signal's number
// and sender into a pipe that the event loop watches; each one is logged there, with who sent it,
// so that no end goes unexplained (the kernel's SIGHUP to a job stopped when its shell went, say).
//
// One at a time per process. Once it is destroyed these signals are ignored for the rest of the
// process (and by programs it starts from then on): it goes at the end, and the end then runs
// to its own exit status.
class TerminationSignals final : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are installed (not when another instance already holds them, or the
    // pipe could not be made).
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // One of the signals arrived; `signal` is its number.
    void received(int signal);

private:
    void drain();

    // Closes the pipe the handler writes into, when this instance made it: after the notifier
    // reading it has gone, which is declared after it.
    struct Pipe
    {
        bool owned = false;
        ~Pipe();
    };
    Pipe m_pipe;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // A record the pipe had only part of.
    QByteArray m_partial;
};

} // namespace kerplin
