#pragma once

#include "api/JsonReader.h"
#include "api/JsonWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The frames of the realtime socket: one JSON object {"type": text, "data": value} each way.
// The service's frames may come as text or binary, with the same JSON; ours always go as text.
// A record reads like the endpoints' records: a required field missing, null or of the wrong
// type fails the whole frame, and keys a record does not name are ignored.
namespace kerplin::RealtimeMessage {

// The part every incoming frame shares.
struct Head
{
    QString type;

    static Head decode(const JsonReader& reader);
};

// A frame whose "data" is read as `Data`.
template <typename Data>
struct Envelope
{
    Data data;

    static Envelope decode(const JsonReader& reader)
    {
        return {Data::decode(reader.record(QStringLiteral("data")))};
    }
};

// "presence.changed": a friend's presence as the service now has it.
struct PresenceChanged
{
    qint64 friendId = 0;
    // "WORKING" while working; any other text is not working.
    QString status;
    // A status icon's raw value.
    std::optional<QString> icon;
    std::optional<QDateTime> workingSince;

    static PresenceChanged decode(const JsonReader& reader);
    friend bool operator==(const PresenceChanged&, const PresenceChanged&) = default;
};

// "squish.received": one squish a friend just sent.
struct SquishReceived
{
    qint64 squishId = 0;
    qint64 fromFriendId = 0;
    QDateTime sentAt;

    static SquishReceived decode(const JsonReader& reader);
    friend bool operator==(const SquishReceived&, const SquishReceived&) = default;
};

// "friend.workStarted": a friend began working, with the pet they show.
struct WorkStarted
{
    qint64 friendId = 0;
    // As the service writes it; matched to a pet kind in lower case.
    QString petKind;
    // A decoration id.
    std::optional<QString> decoration;

    static WorkStarted decode(const JsonReader& reader);
    friend bool operator==(const WorkStarted&, const WorkStarted&) = default;
};

// The data of a frame that carries none: {}.
struct Empty
{
    JsonWriter json() const { return {}; }
    static Empty decode(const JsonReader&) { return {}; }
};

// A frame we send.
struct Outgoing
{
    QString type;
    JsonWriter data;

    // {"type":"ping","data":{}} as UTF-8.
    QByteArray toJson() const;
};

} // namespace kerplin::RealtimeMessage
