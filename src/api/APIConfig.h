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

    // The base URL, decided on first use and kept for the life of the process, so a changed
    // setting takes effect at the next start.
    static QUrl baseURL();
    // The text stored under baseURLKey when it reads as an http(s) URL with a host, else
    // releaseBaseURL.
    static QUrl baseURL(const DefaultsStore& defaults);
};

} // namespace kerplin
