#pragma once

#include "friends/SquishWindows.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

namespace kerplin {

class AppState;
class DefaultsStore;
class DesktopNotifications;

// Announces received squishes as desktop notifications: per friend one banner at once, then at
// most one summary at the end of a ten-minute window that counts the squishes after the banner.
// A click on one opens that friend's profile ("KerplinShowFriendProfile"). Main thread only.
class SquishNotifier : public QObject
{
    Q_OBJECT
public:
    // Set once the user was asked to allow notifications.
    static const QString askedPermissionKey;

    struct Services
    {
        AppState& state;
        DefaultsStore& defaults;
        DesktopNotifications& notifications;
        // Whether the application can post notifications at all (it names its desktop entry).
        std::function<bool()> canNotify;
    };

    explicit SquishNotifier(Services services, QObject* parent = nullptr);

    // The identifiers of a friend's banner and summary.
    static QString bannerIdentifier(qint64 friendID);
    static QString summaryIdentifier(qint64 friendID);

    // Starts hearing clicks on its notifications. The application calls it at launch, and only
    // when the desktop has a notification service to hear them from.
    void listenForClicks();
    // Announces `count` new squishes from the friend, shown as `name`, received at `now`.
    // Nothing while the notify-on-squish setting is off.
    void notify(qint64 friendID, const QString& name, qint64 count, const QDateTime& now);
    // Asks once per installation for permission to show notifications. The desktop asks for
    // none, so this only records that the question was settled.
    void requestPermissionIfNeeded();
    // The friends' windows held.
    const SquishWindows& windows() const { return m_windows; }

private:
    void clicked(const QString& target);

    Services m_services;
    SquishWindows m_windows;
};

} // namespace kerplin
