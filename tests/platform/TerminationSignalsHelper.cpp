// Ends its event loop at the first termination signal, as the application does, then goes on
// with its handling gone, as the application does while it frees its parts: prints "ready" once
// its event loop runs and "ended" once the handling is gone, and ends (status 0) when its input
// closes.
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace kerplin;

namespace {
void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    {
        TerminationSignals signals;
        QObject::connect(&signals, &TerminationSignals::received, &app, [] { QCoreApplication::exit(0); });
        QTimer::singleShot(0, &app, [] { say("ready"); });
        if (QCoreApplication::exec() != 0)
            return 1;
    }
    say("ended");
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) { }
    return 0;
}
