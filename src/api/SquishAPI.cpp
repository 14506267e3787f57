/*
 * Decodes the pending squishes, one item per sending friend, and builds the requests that send,
 * list and acknowledge squishes.
 */
#include "SquishAPI.h"

#include "api/FriendAPI.h"
#include "api/JsonWriter.h"

namespace kerplin::SquishAPI {

Pending::Item Pending::Item::decode(const JsonReader& reader)
{
    // count is read from its own field, not taken from the size of squishIds.
    return {reader.integer(QStringLiteral("fromFriendId")), reader.integer(QStringLiteral("count")),
        reader.instant(QStringLiteral("lastSentAt")), reader.integerList(QStringLiteral("squishIds"))};
}

Pending Pending::decode(const JsonReader& reader)
{
    return {reader.decodedList<Item>(QStringLiteral("items"))};
}

APIRequest<EmptyResponse> send(qint64 toFriendId)
{
    // The path is built by FriendAPI::friendPath from the friend's id and the suffix.
    return {APIMethod::post, FriendAPI::friendPath(toFriendId, u"/squishes")};
}

APIRequest<Pending> pending()
{
    return {APIMethod::get, QStringLiteral("/api/v1/squishes/pending")};
}

APIRequest<EmptyResponse> ack(const QList<qint64>& squishIds)
{
    // The ids are written in the order given; an empty list still sends {"squishIds": []}.
    return {APIMethod::post, QStringLiteral("/api/v1/squishes/ack"),
        JsonWriter().add(QStringLiteral("squishIds"), squishIds), true};
}

} // namespace kerplin::SquishAPI
