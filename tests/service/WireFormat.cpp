/*
 * Converts the service's values to and from the text of its JSON bodies and paths, and builds the
 * JSON objects of its responses and socket events. Each parser checks the exact shape with a
 * regular expression before Qt reads the value, and answers nullopt rather than a guess. The
 * record builders share pieces: userRecord and friendSummary extend friendRecord, and optional
 * fields become JSON null rather than being left out.
 */
#include "WireFormat.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

namespace kerplin::testservice::wire {

QString instantText(const QDateTime& instant)
{
    // The format has no fraction field, so milliseconds are dropped, not rounded.
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<QDateTime> parseInstant(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Pads or cuts the fraction to three digits so ISODateWithMs always sees milliseconds: no
    // fraction gives 000, .5 gives 500, and .123456 gives 123.
    const QString millis = (m.captured(2) + QStringLiteral("000")).left(3);
    const QString normal = m.captured(1) + QLatin1Char('.') + millis + m.captured(3);
    const QDateTime parsed = QDateTime::fromString(normal, Qt::ISODateWithMs);
    // The pattern only checks digits; values such as month 13 or hour 25 fail here.
    if (!parsed.isValid())
        return std::nullopt;
    // An offset is folded into UTC, so 10:00+09:00 becomes 01:00Z.
    return parsed.toUTC();
}

QString dateText(QDate date)
{
    // Zero-padded by hand, so March 5 of 2024 is written 2024-03-05.
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // Only exactly four, two and two digits pass; fromString then rejects dates such as
    // 2024-02-30.
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<qint64> parseId(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^-?\\d{1,19}$"));
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // The pattern allows only an optional minus and 1 to 19 digits, so +5 or 5x fail; ok is false
    // when 19 digits overflow qint64, as with 9999999999999999999.
    if (!shape.match(text).hasMatch() || !ok)
        return std::nullopt;
    return id;
}

bool isPetKind(const QString& text)
{
    static const QStringList kinds {QStringLiteral("CHOCO"), QStringLiteral("BUTTER"),
        QStringLiteral("HOBBANG"), QStringLiteral("SHERBET"), QStringLiteral("PEANUT"),
        QStringLiteral("HONEYCOMB")};
    // The match is exact and case-sensitive, so choco is rejected.
    return kinds.contains(text);
}

bool isStatusIcon(const QString& text)
{
    static const QStringList icons {QStringLiteral("STUDY"), QStringLiteral("CODE"), QStringLiteral("WRITE"),
        QStringLiteral("DESIGN"), QStringLiteral("MUSIC"), QStringLiteral("FOCUS")};
    return icons.contains(text);
}

bool isPresenceStatus(const QString& text)
{
    static const QStringList statuses {
        QStringLiteral("WORKING"), QStringLiteral("RESTING"), QStringLiteral("AWAY")};
    return statuses.contains(text);
}

QJsonValue textOrNull(const std::optional<QString>& text)
{
    // An absent value is written as JSON null, so the key is always present.
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue instantOrNull(const std::optional<QDateTime>& instant)
{
    return instant ? QJsonValue(instantText(*instant)) : QJsonValue(QJsonValue::Null);
}

QJsonObject userRecord(const ServiceUser& user)
{
    QJsonObject record = friendRecord(user);
    // The user's own record is the friend view plus private fields.
    record.insert(QStringLiteral("statusIcon"), textOrNull(user.statusIcon));
    record.insert(QStringLiteral("timezone"), user.timezone);
    record.insert(QStringLiteral("inviteCode"), user.inviteCode);
    record.insert(QStringLiteral("createdAt"), instantText(user.createdAt));
    return record;
}

QJsonObject presenceRecord(const Presence& presence)
{
    QJsonObject record;
    // Unlike friendSummary, this object holds lastSeenAt inside the presence fields.
    record.insert(QStringLiteral("status"), presence.status);
    record.insert(QStringLiteral("icon"), textOrNull(presence.icon));
    record.insert(QStringLiteral("workingSince"), instantOrNull(presence.workingSince));
    record.insert(QStringLiteral("lastSeenAt"), instantOrNull(presence.lastSeenAt));
    return record;
}

QJsonObject friendRecord(const ServiceUser& user)
{
    QJsonObject record;
    record.insert(QStringLiteral("id"), user.id);
    record.insert(QStringLiteral("nickname"), textOrNull(user.nickname));
    record.insert(QStringLiteral("petKind"), user.petKind);
    record.insert(QStringLiteral("decoration"), textOrNull(user.decoration));
    return record;
}

QJsonObject friendSummary(const ServiceUser& user, bool hidden)
{
    QJsonObject record = friendRecord(user);
    record.insert(QStringLiteral("presence"),
        QJsonObject {{QStringLiteral("status"), user.presence.status},
            {QStringLiteral("icon"), textOrNull(user.presence.icon)},
            {QStringLiteral("workingSince"), instantOrNull(user.presence.workingSince)}});
    record.insert(QStringLiteral("lastSeenAt"), instantOrNull(user.presence.lastSeenAt));
    record.insert(QStringLiteral("hidden"), hidden);
    return record;
}

QJsonObject presenceChangedData(const ServiceUser& user)
{
    return QJsonObject {{QStringLiteral("friendId"), user.id},
        {QStringLiteral("status"), user.presence.status},
        {QStringLiteral("icon"), textOrNull(user.presence.icon)},
        {QStringLiteral("workingSince"), instantOrNull(user.presence.workingSince)}};
}

QJsonObject workStartedData(const ServiceUser& user)
{
    return QJsonObject {{QStringLiteral("friendId"), user.id}, {QStringLiteral("petKind"), user.petKind},
        {QStringLiteral("decoration"), textOrNull(user.decoration)}};
}

QJsonObject squishReceivedData(const Squish& squish)
{
    return QJsonObject {{QStringLiteral("squishId"), squish.id},
        {QStringLiteral("fromFriendId"), squish.from},
        {QStringLiteral("sentAt"), instantText(squish.sentAt)}};
}

QJsonObject pendingRecord(const QList<Squishes::PendingItem>& items)
{
    QJsonArray list;
    for (const Squishes::PendingItem& item : items) {
        QJsonArray ids;
        for (const qint64 id : item.ids)
            ids.append(id);
        list.append(
            QJsonObject {{QStringLiteral("fromFriendId"), item.from}, {QStringLiteral("count"), ids.size()},
                {QStringLiteral("lastSentAt"), instantText(item.lastSentAt)},
                {QStringLiteral("squishIds"), ids}});
    }
    return QJsonObject {{QStringLiteral("items"), list}};
}

QJsonObject tokenRecord(const IssuedTokens& tokens)
{
    QJsonObject record;
    // accessExpiresAt is not sent; clients get only the relative expiresIn.
    record.insert(QStringLiteral("accessToken"), tokens.accessToken);
    record.insert(QStringLiteral("refreshToken"), tokens.refreshToken);
    record.insert(QStringLiteral("expiresIn"), tokens.expiresIn);
    return record;
}

} // namespace kerplin::testservice::wire
