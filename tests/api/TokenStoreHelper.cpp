// Plays a second Kerplin process that shares the token item:
//   api_token_helper load           prints the stored tokens as item JSON, or "none"
//   api_token_helper save JSON      stores the tokens given as item JSON; prints "saved" or "failed"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "platform/SecretServiceBackend.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace kerplin;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    // The application's own store: its settings file's keyring item, for its service.
    DefaultsStore defaults(DefaultsStore::defaultPath());
    SecretServiceBackend keyring;
    TokenStore store(
        keyring, TokenStore::accountFor(defaults), APIConfig::originOf(APIConfig::baseURL(defaults)));
    if (args.value(0) == u"load") {
        const auto tokens = store.load();
        out << (tokens ? QString::fromUtf8(tokens->itemJson()) : QStringLiteral("none")) << '\n';
        return 0;
    }
    if (args.value(0) == u"save" && args.size() == 2) {
        const auto tokens = Tokens::fromItemJson(args.at(1).toUtf8());
        out << (tokens && store.save(*tokens) ? "saved" : "failed") << '\n';
        return 0;
    }
    out << "usage: api_token_helper load | save JSON\n";
    return 2;
}
