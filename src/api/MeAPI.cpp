/*
 * Decodes the user's profile, a regenerated invite code and today's mate from the service's JSON
 * records, encodes a partial profile update, and builds the requests for the /api/v1/me endpoints.
 * Each decode passes the service's texts through ServiceText::capped, so every nickname, pet kind,
 * decoration, icon, time zone and invite code keeps at most 64 characters; ids and instants are
 * read as they come.
 */
#include "MeAPI.h"

#include "api/ServiceText.h"

namespace kerplin::MeAPI {

namespace {
// me() and update() share this path: GET reads the profile, PATCH changes it.
const QString mePath = QStringLiteral("/api/v1/me");
} // namespace

User User::decode(const JsonReader& reader)
{
    User user;
    user.id = reader.integer(QStringLiteral("id"));
    // The texts are kept and stored as they come: each is bounded.
    user.nickname = ServiceText::capped(reader.optionalString(QStringLiteral("nickname")));
    user.petKind = ServiceText::capped(reader.string(QStringLiteral("petKind")));
    user.decoration = ServiceText::capped(reader.optionalString(QStringLiteral("decoration")));
    user.statusIcon = ServiceText::capped(reader.optionalString(QStringLiteral("statusIcon")));
    user.timezone = ServiceText::capped(reader.string(QStringLiteral("timezone")));
    user.inviteCode = ServiceText::capped(reader.string(QStringLiteral("inviteCode")));
    user.createdAt = reader.instant(QStringLiteral("createdAt"));
    return user;
}

JsonWriter Update::json() const
{
    JsonWriter writer;
    writer.addIfPresent(QStringLiteral("nickname"), nickname);
    // A set pet kind is written in its wire form; an unset one adds no key at all.
    if (petKind)
        writer.add(QStringLiteral("petKind"), wireValue(*petKind));
    // addIfPresent returns the writer, so the calls chain; a decoration set to the empty text is
    // still present and is written.
    writer.addIfPresent(QStringLiteral("decoration"), decoration)
        .addIfPresent(QStringLiteral("timezone"), timezone);
    return writer;
}

InviteCode InviteCode::decode(const JsonReader& reader)
{
    // Only the code is capped; the link is kept whole.
    return {ServiceText::capped(reader.string(QStringLiteral("inviteCode"))),
        reader.string(QStringLiteral("inviteUrl"))};
}

TodayMate::Mate TodayMate::Mate::decode(const JsonReader& reader)
{
    Mate mate;
    mate.id = reader.integer(QStringLiteral("id"));
    mate.nickname = ServiceText::capped(reader.optionalString(QStringLiteral("nickname")));
    mate.petKind = ServiceText::capped(reader.string(QStringLiteral("petKind")));
    mate.decoration = ServiceText::capped(reader.optionalString(QStringLiteral("decoration")));
    return mate;
}

TodayMate TodayMate::decode(const JsonReader& reader)
{
    TodayMate today;
    // Only a record that is present is decoded, so a missing mate leaves the optional empty
    // instead of failing the answer.
    if (const auto mate = reader.optionalRecord(QStringLiteral("mate")))
        today.mate = Mate::decode(*mate);
    return today;
}

APIRequest<User> me()
{
    return {APIMethod::get, mePath};
}

APIRequest<User> update(const Update& update)
{
    // The body carries only the fields of `update` that are set.
    return {APIMethod::patch, mePath, update.json(), true};
}

APIRequest<InviteCode> regenerateInviteCode()
{
    return {APIMethod::post, QStringLiteral("/api/v1/me/invite-code/regenerate")};
}

APIRequest<TodayMate> todayMate()
{
    return {APIMethod::get, QStringLiteral("/api/v1/me/today/mate")};
}

} // namespace kerplin::MeAPI
