/*
 * Runs the installed quit handler, or a plain quit, from the event loop.
 */
#include "QuitRequest.h"

#include <QCoreApplication>
#include <QTimer>

namespace kerplin {

namespace {
QuitRequest::Handler& installedHandler()
{
    static QuitRequest::Handler handler;
    return handler;
}
} // namespace

void QuitRequest::request()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    // The zero timer runs this once control returns to the event loop, after the caller's current
    // work.
    QTimer::singleShot(0, app, [] {
        if (const auto& handler = installedHandler())
            handler();
        else
            QCoreApplication::quit();
    });
}

void QuitRequest::setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

} // namespace kerplin
