#pragma once

#include "ServiceUser.h"
#include "Squishes.h"
#include "TokenRegistry.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The service's side of the wire conventions, written by hand with Qt's JSON classes (never
// with the client's records, so that a bug shared by both sides cannot hide).
namespace kerplin::testservice::wire {

// ISO-8601 in UTC without fractional seconds, e.g. 2024-03-05T08:30:00Z.
QString instantText(const QDateTime& instant);
// ISO-8601 with a zone designator (Z or an offset), with or without fractional seconds.
std::optional<QDateTime> parseInstant(const QString& text);
// A calendar date as yyyy-MM-dd.
QString dateText(QDate date);
std::optional<QDate> parseDate(const QString& text);
// A 64-bit id written in decimal, as in a path.
std::optional<qint64> parseId(const QString& text);

bool isPetKind(const QString& text);
bool isStatusIcon(const QString& text);
bool isPresenceStatus(const QString& text);

QJsonValue textOrNull(const std::optional<QString>& text);
QJsonValue instantOrNull(const std::optional<QDateTime>& instant);

QJsonObject userRecord(const ServiceUser& user);
QJsonObject presenceRecord(const Presence& presence);
// How a friend sees the user: {"id", "nickname", "petKind", "decoration"}, and with
// `friendSummary` also {"presence": {"status", "icon", "workingSince"}, "lastSeenAt", "hidden"}.
QJsonObject friendRecord(const ServiceUser& user);
QJsonObject friendSummary(const ServiceUser& user, bool hidden);
// The data of the socket events about a friend.
QJsonObject presenceChangedData(const ServiceUser& user);
QJsonObject workStartedData(const ServiceUser& user);
QJsonObject squishReceivedData(const Squish& squish);
// {"items": [{"fromFriendId", "count", "lastSentAt", "squishIds"}]}
QJsonObject pendingRecord(const QList<Squishes::PendingItem>& items);
// {"accessToken", "refreshToken", "expiresIn"}
QJsonObject tokenRecord(const IssuedTokens& tokens);

} // namespace kerplin::testservice::wire
