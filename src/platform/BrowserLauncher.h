#pragma once

class QUrl;

namespace kerplin {

// Opens web pages in the user's browser; tests put a recorder in its place.
class BrowserLauncher
{
public:
    virtual ~BrowserLauncher() = default;
    // False when no browser could be started for `url`.
    virtual bool open(const QUrl& url) = 0;

    // The desktop's default browser (xdg-open, which honours $BROWSER).
    static BrowserLauncher& system();
};

} // namespace kerplin
