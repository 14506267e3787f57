/*
 * Supplies the desktop BrowserLauncher as a function-local static whose open() refuses an invalid
 * URL before handing it to QDesktopServices.
 */
#include "BrowserLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace kerplin {

namespace {
class DesktopBrowserLauncher final : public BrowserLauncher
{
public:
    bool open(const QUrl& url) override { return url.isValid() && QDesktopServices::openUrl(url); }
};
} // namespace

BrowserLauncher& BrowserLauncher::system()
{
    static DesktopBrowserLauncher launcher;
    return launcher;
}

} // namespace kerplin
