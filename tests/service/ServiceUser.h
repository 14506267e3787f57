#pragma once

#include "ActivityLedger.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kerplin::testservice {

// What the service last heard of a user's presence.
struct Presence
{
    QString status = QStringLiteral("AWAY");
    std::optional<QString> icon;
    std::optional<QDateTime> workingSince;
    std::optional<QDateTime> lastSeenAt;
};

// One account. Wire values are kept in the service's form: the pet kind in upper case, the
// status icon as its wire text, the time zone as an IANA id.
struct ServiceUser
{
    qint64 id = 0;
    std::optional<QString> nickname;
    QString petKind = QStringLiteral("CHOCO");
    std::optional<QString> decoration;
    std::optional<QString> statusIcon;
    QString timezone = QStringLiteral("UTC");
    QString inviteCode;
    QDateTime createdAt;
    Presence presence;
    ActivityLedger activity;

    QTimeZone zone() const;
    // The user's calendar date at `instant`.
    QDate localDate(const QDateTime& instant) const;
};

} // namespace kerplin::testservice
