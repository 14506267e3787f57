#pragma once

#include "api/APIRequest.h"
#include "api/EmptyResponse.h"
#include "api/JsonReader.h"
#include "api/LocalDate.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kerplin::FriendAPI {

// A friend's presence as the service last heard it.
struct Presence
{
    // "WORKING", "RESTING" or "AWAY", kept as sent.
    QString status;
    // The status icon's raw value; absent when the friend chose none.
    std::optional<QString> icon;
    // When the current working stretch began.
    std::optional<QDateTime> workingSince;

    static Presence decode(const JsonReader& reader);
    friend bool operator==(const Presence&, const Presence&) = default;
};

// One friend in the list.
struct Summary
{
    qint64 id = 0;
    std::optional<QString> nickname;
    // The service's form, in any case (see petKindFromWire).
    QString petKind;
    // The worn decoration's id.
    std::optional<QString> decoration;
    Presence presence;
    std::optional<QDateTime> lastSeenAt;
    // False when the service leaves it out or sends null.
    bool hidden = false;

    static Summary decode(const JsonReader& reader);
    friend bool operator==(const Summary&, const Summary&) = default;
};

struct List
{
    // In the service's order.
    QList<Summary> friends;
    qint64 hiddenCount = 0;

    static List decode(const JsonReader& reader);
    friend bool operator==(const List&, const List&) = default;
};

// The friend an invite code just added.
struct Added
{
    qint64 id = 0;
    std::optional<QString> nickname;
    // The service's form, in any case.
    QString petKind;

    static Added decode(const JsonReader& reader);
    friend bool operator==(const Added&, const Added&) = default;
};

// The days the user and one friend worked at the same time.
struct Together
{
    struct Day
    {
        LocalDate date;
        qint64 minutes = 0;

        static Day decode(const JsonReader& reader);
        friend bool operator==(const Day&, const Day&) = default;
    };

    LocalDate from;
    LocalDate to;
    // Days without time together may be missing.
    QList<Day> days;
    qint64 totalDays = 0;

    static Together decode(const JsonReader& reader);
    friend bool operator==(const Together&, const Together&) = default;
};

// GET /api/v1/friends, with the query includeHidden=true only when asked.
APIRequest<List> list(bool includeHidden);
// POST /api/v1/friends with {"inviteCode": ...} as given.
APIRequest<Added> add(const QString& inviteCode);
// PUT /api/v1/friends/<id>/hidden.
APIRequest<EmptyResponse> hide(qint64 friendId);
// DELETE /api/v1/friends/<id>/hidden.
APIRequest<EmptyResponse> unhide(qint64 friendId);
// DELETE /api/v1/friends/<id>.
APIRequest<EmptyResponse> unfriend(qint64 friendId);
// GET /api/v1/friends/<id>/together?weeks=<weeks>; `weeks` is passed on unchecked.
APIRequest<Together> together(qint64 friendId, int weeks);

// "/api/v1/friends/<id>", the id in decimal, followed by `rest`.
QString friendPath(qint64 friendId, QStringView rest = {});

} // namespace kerplin::FriendAPI
