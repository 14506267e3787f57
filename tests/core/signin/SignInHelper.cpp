// Plays a later start of the application in the sign-in tests:
//   signin_helper forward SETTINGS URL...  hands the URLs to the running instance of SETTINGS; prints
//                                      "forwarded", or "primary" / "failed"
//   signin_helper session              prints "signed in" or "signed out" for the process's own
//                                      session over the user's keyring and settings
#include "core/AuthSession.h"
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
        out << (AuthSession::shared().isSignedIn() ? "signed in" : "signed out") << '\n';
        return 0;
    }
    out << "usage: signin_helper forward KEY URL... | session\n";
    return 64;
}
