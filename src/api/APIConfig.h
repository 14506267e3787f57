#pragma once

#include <QString>
#include <QUrl>

namespace kerplin {

class DefaultsStore;

// Where the service lives.
class APIConfig
{
public:
    // The service's own HTTPS address, used unless the settings name another.
    static const QString releaseBaseURL;
    // The settings key that points the application at another service (a local one, say).
    static const QString baseURLKey;

    // The text stored under baseURLKey when it reads as an http(s) URL with a host, and
    // releaseBaseURL when nothing (or empty text) is stored. Anything else stored there gives an
    // empty URL and says in `problem` what is wrong: never the built-in service in its place,
    // which the profile's tokens must not reach by accident.
    static QUrl baseURL(const DefaultsStore& defaults, QString* problem = nullptr);

    // "scheme://host[:port]" of `url` in lower case, the port only when it is not the scheme's
    // own: the service that issues tokens, and the only one they are ever sent to. Empty for a
    // URL without a host.
    static QString originOf(const QUrl& url);
    static QString releaseOrigin();
};

} // namespace kerplin
