#pragma once

#include <QDBusConnection>
#include <QString>

namespace kerplin {

// Whether the desktop can show the application's notifications and report clicks on them: the
// application names its desktop entry (notification servers show and group notifications by
// it) and a notification service is on the session bus, running or startable on demand.
class NotificationService
{
public:
    // The bus name of the desktop's notification service.
    static const QString busName;

    static bool isAvailable(const QString& desktopFileName, const QDBusConnection& bus);
    // For this application on the session bus.
    static bool isAvailable();
};

} // namespace kerplin
