/*
 * Decodes the records carried in incoming realtime frames and encodes the frames sent back. Head
 * reads only "type", so a caller can pick the record type to read "data" with through Envelope.
 */
#include "RealtimeMessage.h"

namespace kerplin::RealtimeMessage {

Head Head::decode(const JsonReader& reader)
{
    return {reader.string(QStringLiteral("type"))};
}

PresenceChanged PresenceChanged::decode(const JsonReader& reader)
{
    // friendId and status are required; icon and workingSince may be missing or null.
    return {reader.integer(QStringLiteral("friendId")), reader.string(QStringLiteral("status")),
        reader.optionalString(QStringLiteral("icon")),
        reader.optionalInstant(QStringLiteral("workingSince"))};
}

SquishReceived SquishReceived::decode(const JsonReader& reader)
{
    return {reader.integer(QStringLiteral("squishId")), reader.integer(QStringLiteral("fromFriendId")),
        reader.instant(QStringLiteral("sentAt"))};
}

WorkStarted WorkStarted::decode(const JsonReader& reader)
{
    return {reader.integer(QStringLiteral("friendId")), reader.string(QStringLiteral("petKind")),
        reader.optionalString(QStringLiteral("decoration"))};
}

QByteArray Outgoing::toJson() const
{
    // The data writer becomes the value of "data", so an Empty frame yields {"type": ..., "data":
    // {}}.
    return JsonWriter().add(QStringLiteral("type"), type).add(QStringLiteral("data"), data).toJson();
}

} // namespace kerplin::RealtimeMessage
