/*
 * Turns each announcement of new squishes into a desktop notification, and a click on one back
 * into a request to show that friend's profile. SquishWindows decides whether it is shown now as a
 * banner or later as a summary, and with which count; friend 7's banner is "squish-7" and its
 * summary "squish-7-later".
 */
#include "SquishNotifier.h"

#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "core/AppState.h"
#include "friends/SquishText.h"
#include "platform/DesktopNotifications.h"

namespace kerplin {

const QString SquishNotifier::askedPermissionKey = QStringLiteral("squish.askedNotificationPermission");

SquishNotifier::SquishNotifier(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.notifications, &DesktopNotifications::activated, this, &SquishNotifier::clicked);
}

QString SquishNotifier::bannerIdentifier(qint64 friendID)
{
    return QStringLiteral("squish-") + QString::number(friendID);
}

QString SquishNotifier::summaryIdentifier(qint64 friendID)
{
    return bannerIdentifier(friendID) + QStringLiteral("-later");
}

void SquishNotifier::listenForClicks()
{
    m_services.notifications.listenForActivations();
}

void SquishNotifier::notify(qint64 friendID, const QString& name, qint64 count, const QDateTime& now)
{
    // Nothing is shown when the user turned squish notifications off, notifying is unavailable, or
    // the count is not positive; such squishes are not added to the windows either.
    if (!m_services.state.notifyOnSquish() || !m_services.canNotify() || count <= 0)
        return;
    const SquishWindows::Announcement announcement = m_windows.add(friendID, count, now);
    DesktopNotifications::Request request;
    request.text = SquishText::body(name, announcement.count);
    request.target = QString::number(friendID);
    if (announcement.kind == SquishWindows::Announcement::Kind::summary) {
        request.identifier = summaryIdentifier(friendID);
        request.delay = announcement.delay;
    } else {
        request.identifier = bannerIdentifier(friendID);
    }
    m_services.notifications.add(request);
}

void SquishNotifier::requestPermissionIfNeeded()
{
    if (!m_services.canNotify() || m_services.defaults.boolValue(askedPermissionKey).value_or(false))
        return;
    m_services.defaults.setBool(askedPermissionKey, true);
}

void SquishNotifier::clicked(const QString& target)
{
    // The target is the friend id as text; a non-numeric target is ignored and a numeric one is
    // posted in normalised form, so "042" becomes "42".
    bool ok = false;
    const qint64 friendID = target.toLongLong(&ok);
    if (!ok)
        return;
    NotificationCenter::shared().post(
        notifications::showFriendProfile, {{notifications::friendIDKey, QString::number(friendID)}});
}

} // namespace kerplin
