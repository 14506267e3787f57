/*
 * Decodes the friends endpoints' records and builds their requests. Each decode reads one object
 * through JsonReader, and any failing field fails the whole record, so one malformed friend fails
 * the whole List. Paths under a single friend come from friendPath, which joins the collection
 * path, the id and an optional suffix.
 */
#include "FriendAPI.h"

#include "api/JsonWriter.h"

namespace kerplin::FriendAPI {

namespace {
const QString friendsPath = QStringLiteral("/api/v1/friends");
} // namespace

Presence Presence::decode(const JsonReader& reader)
{
    return {reader.string(QStringLiteral("status")), reader.optionalString(QStringLiteral("icon")),
        reader.optionalInstant(QStringLiteral("workingSince"))};
}

Summary Summary::decode(const JsonReader& reader)
{
    Summary summary;
    summary.id = reader.integer(QStringLiteral("id"));
    summary.nickname = reader.optionalString(QStringLiteral("nickname"));
    summary.petKind = reader.string(QStringLiteral("petKind"));
    summary.decoration = reader.optionalString(QStringLiteral("decoration"));
    // "presence" is required: a friend without it fails the decoding of the whole list.
    summary.presence = Presence::decode(reader.record(QStringLiteral("presence")));
    summary.lastSeenAt = reader.optionalInstant(QStringLiteral("lastSeenAt"));
    // Missing or null reads as not hidden, but a non-boolean value still throws.
    summary.hidden = reader.optionalBoolean(QStringLiteral("hidden")).value_or(false);
    return summary;
}

List List::decode(const JsonReader& reader)
{
    // The aggregate takes its values by position, so they must follow List's member order.
    return {reader.decodedList<Summary>(QStringLiteral("friends")),
        reader.integer(QStringLiteral("hiddenCount"))};
}

Added Added::decode(const JsonReader& reader)
{
    return {reader.integer(QStringLiteral("id")), reader.optionalString(QStringLiteral("nickname")),
        reader.string(QStringLiteral("petKind"))};
}

Together::Day Together::Day::decode(const JsonReader& reader)
{
    return {reader.date(QStringLiteral("date")), reader.integer(QStringLiteral("minutes"))};
}

Together Together::decode(const JsonReader& reader)
{
    return {reader.date(QStringLiteral("from")), reader.date(QStringLiteral("to")),
        reader.decodedList<Day>(QStringLiteral("days")), reader.integer(QStringLiteral("totalDays"))};
}

QString friendPath(qint64 friendId, QStringView rest)
{
    // For example, friendPath(42, u"/hidden") gives "/api/v1/friends/42/hidden", and with no rest
    // it gives "/api/v1/friends/42".
    QString path = friendsPath + u'/' + QString::number(friendId);
    path += rest;
    return path;
}

APIRequest<List> list(bool includeHidden)
{
    // Without hidden friends no query is sent at all, rather than includeHidden=false.
    if (!includeHidden)
        return {APIMethod::get, friendsPath};
    return {APIMethod::get, friendsPath, {{QStringLiteral("includeHidden"), QStringLiteral("true")}}};
}

APIRequest<Added> add(const QString& inviteCode)
{
    return {APIMethod::post, friendsPath, JsonWriter().add(QStringLiteral("inviteCode"), inviteCode), true};
}

APIRequest<EmptyResponse> hide(qint64 friendId)
{
    // hide and unhide address the same path and differ only in method.
    return {APIMethod::put, friendPath(friendId, u"/hidden")};
}

APIRequest<EmptyResponse> unhide(qint64 friendId)
{
    return {APIMethod::delete_, friendPath(friendId, u"/hidden")};
}

APIRequest<EmptyResponse> unfriend(qint64 friendId)
{
    return {APIMethod::delete_, friendPath(friendId)};
}

APIRequest<Together> together(qint64 friendId, int weeks)
{
    // The week count goes out as decimal text, for example 4 as "weeks=4".
    return {APIMethod::get, friendPath(friendId, u"/together"),
        {{QStringLiteral("weeks"), QString::number(weeks)}}};
}

} // namespace kerplin::FriendAPI
