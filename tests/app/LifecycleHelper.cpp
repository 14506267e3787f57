// Plays the application whose activity flush never returns, as against a service that never
// answers: it prints "ready" once its event loop runs and "flush <ms>" with the flush's limit.
#include "app/AppDelegate.h"
#include "base/DefaultsStore.h"
#include "core/AppResources.h"
#include "core/DeferredTermination.h"

#include <QApplication>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include <chrono>
#include <cstdio>

using namespace kerplin;

namespace {
// Returns only once the application is on its way out.
QCoro::Task<> never()
{
    co_await qCoro(qApp, &QCoreApplication::aboutToQuit);
}

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    AppDelegate delegate(
        std::make_unique<DefaultsStore>(DefaultsStore::defaultPath()), AppResources::located());
    delegate.applicationDidFinishLaunching();
    delegate.termination().setFlush([](std::chrono::milliseconds timeout) {
        say("flush " + QByteArray::number(static_cast<qint64>(timeout.count())));
        return never();
    });
    QTimer::singleShot(0, &app, [] { say("ready"); });
    return QApplication::exec();
}
