// What a hostile service costs the running application: the real kerplin, signed in against the
// local test service, for a minute each against a service that ends every socket as soon as it
// opens (with 4001, token expired, and with 4000) and against one whose tokens live no longer
// than its "token.expiring" warning lead. Prints the socket handshakes and token refreshes the
// service saw, and the CPU the application and the keyring daemon spent.
//
// Run it in the test desktop, where a keyring answers:
//   scripts/with-test-env build/bench/reconnect [--seconds 60]
#include "SignedInApp.h"
#include "TestService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace kerplin;
using namespace kerplin::bench;
using namespace kerplin::testservice;

namespace {

const QString wsPath = QStringLiteral("/api/v1/ws");
const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");

// The keyring daemon of this session, which every token refresh makes rewrite its item; 0
// without one.
qint64 keyringPid()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus ? qint64(bus->servicePid(QStringLiteral("org.freedesktop.secrets")).value()) : 0;
}

struct Scenario
{
    const char* label;
    // Arranges the service before the user signs in.
    std::function<void(TestService&)> arrange;
};

// One run of the application against a service arranged by `scenario`; false when it could not
// be set up.
bool measure(const Scenario& scenario, int seconds)
{
    TestService service;
    if (!service.start()) {
        std::fprintf(stderr, "reconnect: the test service did not start\n");
        return false;
    }
    scenario.arrange(service);
    SignedInApp app(QStringLiteral(KERPLIN_BINARY), service, service.createSignedInUser());
    if (!app.start())
        return false;
    if (!waitFor([&] { return service.requestCount(QStringLiteral("GET"), wsPath) > 0; }, 20000)) {
        std::fprintf(stderr, "reconnect: %s: the application opened no socket\n", scenario.label);
        return false;
    }

    const qint64 keyringDaemon = keyringPid();
    const int handshakesBefore = service.requestCount(QStringLiteral("GET"), wsPath);
    const int refreshesBefore = service.requestCount(QStringLiteral("POST"), refreshPath);
    const double appBefore = cpuSeconds(app.pid());
    const double keyringBefore = keyringDaemon ? cpuSeconds(keyringDaemon) : 0;
    QElapsedTimer wall;
    wall.start();
    waitFor([] { return false; }, seconds * 1000);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const int handshakes = service.requestCount(QStringLiteral("GET"), wsPath) - handshakesBefore;
    const int refreshes = service.requestCount(QStringLiteral("POST"), refreshPath) - refreshesBefore;
    const double appCpu = cpuSeconds(app.pid()) - appBefore;
    const double keyringCpu = keyringDaemon ? cpuSeconds(keyringDaemon) - keyringBefore : 0;
    std::printf("%-28s %6d socket opens  %6d refreshes  in %.1f s;  kerplin %6.2f %% of a core,"
                "  keyring %6.2f %%\n",
        scenario.label, handshakes, refreshes, elapsed, 100 * appCpu / elapsed, 100 * keyringCpu / elapsed);
    std::fflush(stdout);

    app.terminate(10000);
    return true;
}

// Ends each of the user's sockets with `code` as soon as it opens.
std::function<void(TestService&)> closingEverySocket(int code)
{
    return [code](TestService& service) {
        QObject::connect(&service, &TestService::socketOpened, &service,
            [&service, code](qint64 userId) { service.closeSockets(userId, code); });
    };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication bench(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Seconds per service."), QStringLiteral("n"),
        QStringLiteral("60")});
    parser.process(bench);
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();

    const QList<Scenario> scenarios {
        {"closes every socket (4001)", closingEverySocket(4001)},
        {"closes every socket (4000)", closingEverySocket(4000)},
        {"tokens live the warning lead",
            [](TestService& service) {
                service.setAccessTokenLifetime(60);
                service.setTokenExpiringLead(60);
            }},
    };
    std::printf("the application against hostile services, %d s each\n", seconds);
    for (const Scenario& scenario : scenarios) {
        if (!measure(scenario, seconds))
            return 1;
    }
    return 0;
}
