#include "TerminationSignals.h"

#include "platform/PlatformLogging.h"

#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace kerplin {

namespace {

constexpr std::array<int, 3> caught {SIGTERM, SIGINT, SIGHUP};

// Shared with the handler, which may touch nothing else.
int pipeEnds[2] = {-1, -1};

// What the handler writes: one whole record per signal, far below the size a pipe writes at once.
struct Arrival
{
    int signal;
    // How it was sent (si_code): by a process (kill, raise), or by the kernel.
    int code;
    pid_t sender;
};

extern "C" void writeToPipe(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    const Arrival arrival {signal, info ? info->si_code : SI_KERNEL, info ? info->si_pid : 0};
    // A full pipe already holds a request to end: losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &arrival, sizeof arrival);
    errno = savedErrno;
}

const char* nameOf(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return "a signal";
}

} // namespace

TerminationSignals::Pipe::~Pipe()
{
    if (!owned)
        return;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (pipeEnds[0] >= 0) {
        qCWarning(lcSignals) << "the termination signals are already handled";
        return;
    }
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcSignals) << "no pipe for the termination signals:" << qt_error_string(errno);
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    m_pipe.owned = true;
    m_notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action
    {
    };
    action.sa_sigaction = writeToPipe;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume: the rest of the program never sees EINTR from these.
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (const int signal : caught)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The end is already under way (this goes while the application is freed): a second
    // signal must not kill the process halfway, or its exit status tells of a crash.
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : caught)
        ::sigaction(signal, &ignore, nullptr);
}

void TerminationSignals::drain()
{
    char chunk[16 * sizeof(Arrival)];
    ssize_t count = 0;
    while ((count = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        m_partial.append(chunk, count);
    QList<Arrival> arrivals;
    while (m_partial.size() >= qsizetype(sizeof(Arrival))) {
        Arrival arrival {};
        std::memcpy(&arrival, m_partial.constData(), sizeof arrival);
        m_partial.remove(0, sizeof arrival);
        arrivals.append(arrival);
    }
    // A receiver may end this object's life.
    const QPointer<TerminationSignals> self(this);
    for (const Arrival& arrival : std::as_const(arrivals)) {
        if (!self)
            return;
        // Sent by a process (kill, raise) the code is SI_USER or below; else by the kernel: a
        // terminal that hung up, or a job stopped when its shell went.
        if (arrival.code <= 0)
            qCInfo(lcSignals).nospace()
                << "asked to end by " << nameOf(arrival.signal) << " from process " << arrival.sender;
        else
            qCInfo(lcSignals).nospace() << "asked to end by " << nameOf(arrival.signal)
                                        << " from the kernel (a terminal that hung up, or a job stopped "
                                           "when its shell went)";
        Q_EMIT received(arrival.signal);
    }
}

} // namespace kerplin
