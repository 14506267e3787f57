// kerplin-test-service: the local stand-in for the Kerplin service, for running the app by
// hand against it.
//
//   kerplin-test-service [--port N] [--token-lifetime SECONDS] [--demo]
//
// Listens on 127.0.0.1 only and prints its base URL on the first line of standard output
// (point the app's "KerplinAPIBaseURL" setting at it). The browser page approves every sign-in
// at once. With --demo the browser signs in an account that has six friends who come and go
// to work and now and then squish it (see DemoWorld.h). Scripts drive it through the control routes under
// /_control/ on the same port (the list is in ControlRoutes.h), for example:
//
//   curl -s -X POST http://127.0.0.1:N/_control/users -d '{"nickname":"초코"}'
//   curl -s -X PUT http://127.0.0.1:N/_control/clock -d '{"advanceSeconds":3600}'
//   curl -s -X POST http://127.0.0.1:N/_control/faults -d '{"method":"GET","path":"/api/v1/me","status":503}'
//   curl -s http://127.0.0.1:N/_control/requests
//   curl -s -X PUT http://127.0.0.1:N/_control/users/ID/working -d '{"working":true}'
#include "DemoWorld.h"
#include "TestService.h"
#include "base/RandomSource.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kerplin-test-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local stand-in for the Kerplin service (127.0.0.1 only)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on (0 picks a free one)."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption lifetimeOption(QStringLiteral("token-lifetime"),
        QStringLiteral("Lifetime of access tokens in seconds."), QStringLiteral("SECONDS"),
        QStringLiteral("3600"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
        QStringLiteral("Sign the browser in as an account with friends who work and squish."));
    parser.addOption(portOption);
    parser.addOption(lifetimeOption);
    parser.addOption(demoOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool lifetimeOk = false;
    const qint64 lifetime = parser.value(lifetimeOption).toLongLong(&lifetimeOk);
    if (!portOk || port > 65535 || !lifetimeOk || lifetime <= 0) {
        std::fprintf(
            stderr, "kerplin-test-service: --port wants 0 to 65535 and --token-lifetime a positive number\n");
        return 2;
    }

    kerplin::testservice::TestService service;
    service.setAccessTokenLifetime(lifetime);
    service.enableHttpControl();
    if (!service.start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "kerplin-test-service: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    kerplin::testservice::DemoWorld demo(service, kerplin::RandomSource::system());
    if (parser.isSet(demoOption)) {
        demo.seed();
        demo.start();
    }
    std::printf("%s\n", qPrintable(service.baseUrl().toString()));
    if (parser.isSet(demoOption))
        std::printf("demo user %lld with %lld friends\n", static_cast<long long>(demo.userId()),
            static_cast<long long>(demo.friendIds().size()));
    std::fflush(stdout);
    return app.exec();
}
