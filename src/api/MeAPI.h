#pragma once

#include "api/APIRequest.h"
#include "api/JsonReader.h"
#include "api/JsonWriter.h"
#include "model/PetKind.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kerplin::MeAPI {

// The user's own profile.
struct User
{
    qint64 id = 0;
    std::optional<QString> nickname;
    // The service's form, in any case (see petKindFromWire).
    QString petKind;
    // The worn decoration's id.
    std::optional<QString> decoration;
    // The status icon's raw value.
    std::optional<QString> statusIcon;
    // An IANA time-zone id.
    QString timezone;
    QString inviteCode;
    QDateTime createdAt;

    static User decode(const JsonReader& reader);
    friend bool operator==(const User&, const User&) = default;
};

// A partial update of the profile: the service changes only the fields that are set, and a
// field left unset is left out of the body altogether (no key, no null).
struct Update
{
    std::optional<QString> nickname;
    // Sent in capitals ("CHOCO").
    std::optional<PetKind> petKind;
    // The worn decoration's id; the empty text takes the decoration off, and is sent as "".
    std::optional<QString> decoration;
    // An IANA time-zone id.
    std::optional<QString> timezone;

    JsonWriter json() const;
};

struct InviteCode
{
    QString inviteCode;
    // The service's own link for the code; the app builds its own.
    QString inviteUrl;

    static InviteCode decode(const JsonReader& reader);
    friend bool operator==(const InviteCode&, const InviteCode&) = default;
};

// The friend the user spent most time with today, if any.
struct TodayMate
{
    struct Mate
    {
        qint64 id = 0;
        std::optional<QString> nickname;
        // The service's form, in any case.
        QString petKind;
        std::optional<QString> decoration;

        static Mate decode(const JsonReader& reader);
        friend bool operator==(const Mate&, const Mate&) = default;
    };

    // Absent when "mate" is missing or null.
    std::optional<Mate> mate;

    static TodayMate decode(const JsonReader& reader);
    friend bool operator==(const TodayMate&, const TodayMate&) = default;
};

// GET /api/v1/me.
APIRequest<User> me();
// PATCH /api/v1/me with the fields of `update` that are set.
APIRequest<User> update(const Update& update);
// POST /api/v1/me/invite-code/regenerate, without a body.
APIRequest<InviteCode> regenerateInviteCode();
// GET /api/v1/me/today/mate.
APIRequest<TodayMate> todayMate();

} // namespace kerplin::MeAPI
