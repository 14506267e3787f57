#pragma once

#include "api/APIRequest.h"
#include "api/EmptyResponse.h"
#include "api/JsonReader.h"

#include <QDateTime>
#include <QList>

namespace kerplin::SquishAPI {

// The squishes addressed to the user and not yet acknowledged, one item per sending friend.
// Also the data of the realtime "squish.pending".
struct Pending
{
    struct Item
    {
        qint64 fromFriendId = 0;
        qint64 count = 0;
        QDateTime lastSentAt;
        QList<qint64> squishIds;

        static Item decode(const JsonReader& reader);
        friend bool operator==(const Item&, const Item&) = default;
    };

    QList<Item> items;

    static Pending decode(const JsonReader& reader);
    friend bool operator==(const Pending&, const Pending&) = default;
};

// POST /api/v1/friends/<id>/squishes, without a body.
APIRequest<EmptyResponse> send(qint64 toFriendId);
// GET /api/v1/squishes/pending.
APIRequest<Pending> pending();
// POST /api/v1/squishes/ack with {"squishIds": [...]} in the given order, empty too.
APIRequest<EmptyResponse> ack(const QList<qint64>& squishIds);

} // namespace kerplin::SquishAPI
