// Plays a later start of the application in the sign-in tests:
//   signin_helper forward SETTINGS URL...  hands the URLs to the running instance of SETTINGS; prints
//                                      "forwarded", or "primary" / "failed"
//   signin_helper session              prints "signed in" or "signed out" for the process's own
//                                      session over the user's keyring and settings
#include "api/APIClient.h"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/Scheduler.h"
#include "base/UserCalendar.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "core/AuthSession.h"
#include "platform/BrowserLauncher.h"
#include "platform/DeviceName.h"
#include "platform/SecretServiceBackend.h"
#include "platform/SecureRandom.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace kerplin;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (args.value(0) == u"forward" && args.size() >= 2) {
        SingleInstance instance(args.at(1));
        switch (instance.start(args.mid(2))) {
        case SingleInstance::Outcome::forwarded:
            out << "forwarded\n";
            return 0;
        case SingleInstance::Outcome::primary:
            out << "primary\n";
            return 1;
        case SingleInstance::Outcome::failed:
            break;
        }
        out << "failed\n";
        return 2;
    }
    if (args.value(0) == u"session") {
        // Made as the application makes them.
        DefaultsStore defaults(DefaultsStore::defaultPath());
        SecretServiceBackend keyring;
        const QUrl service = APIConfig::baseURL(defaults);
        TokenStore tokens(keyring, TokenStore::accountFor(defaults), APIConfig::originOf(service));
        APIClient api(service, tokens);
        AppState state(defaults, Clock::system(), UserCalendar::system());
        Published<bool> signedIn;
        ActivitySync activity({state, api, tokens, Scheduler::main(), signedIn});
        AuthSession session({api, tokens, state, defaults, BrowserLauncher::system(), SecureRandom::system(),
            DeviceName::system(), activity, signedIn});
        out << (session.isSignedIn() ? "signed in" : "signed out") << '\n';
        return 0;
    }
    out << "usage: signin_helper forward KEY URL... | session\n";
    return 64;
}
