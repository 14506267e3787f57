#include "TerminationSignals.h"

#include "platform/PlatformLogging.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace kerplin {

namespace {

constexpr std::array<int, 3> caught {SIGTERM, SIGINT, SIGHUP};

// Shared with the handler, which may touch nothing else.
int pipeEnds[2] = {-1, -1};

extern "C" void writeToPipe(int signal)
{
    const int savedErrno = errno;
    const char number = static_cast<char>(signal);
    // A full pipe already holds a request to end: losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

} // namespace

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
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action
    {
    };
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume: the rest of the program never sees EINTR from these.
    action.sa_flags = SA_RESTART;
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
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::drain()
{
    QByteArray numbers;
    char chunk[16];
    ssize_t count = 0;
    while ((count = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        numbers.append(chunk, count);
    // A receiver may end this object's life.
    const QPointer<TerminationSignals> self(this);
    for (const char number : std::as_const(numbers)) {
        if (!self)
            return;
        Q_EMIT received(number);
    }
}

} // namespace kerplin
