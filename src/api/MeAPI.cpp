#include "MeAPI.h"

namespace kerplin::MeAPI {

namespace {
const QString mePath = QStringLiteral("/api/v1/me");
} // namespace

User User::decode(const JsonReader& reader)
{
    User user;
    user.id = reader.integer(QStringLiteral("id"));
    user.nickname = reader.optionalString(QStringLiteral("nickname"));
    user.petKind = reader.string(QStringLiteral("petKind"));
    user.decoration = reader.optionalString(QStringLiteral("decoration"));
    user.statusIcon = reader.optionalString(QStringLiteral("statusIcon"));
    user.timezone = reader.string(QStringLiteral("timezone"));
    user.inviteCode = reader.string(QStringLiteral("inviteCode"));
    user.createdAt = reader.instant(QStringLiteral("createdAt"));
    return user;
}

JsonWriter Update::json() const
{
    JsonWriter writer;
    writer.addIfPresent(QStringLiteral("nickname"), nickname);
    if (petKind)
        writer.add(QStringLiteral("petKind"), wireValue(*petKind));
    writer.addIfPresent(QStringLiteral("decoration"), decoration)
        .addIfPresent(QStringLiteral("timezone"), timezone);
    return writer;
}

InviteCode InviteCode::decode(const JsonReader& reader)
{
    return {reader.string(QStringLiteral("inviteCode")), reader.string(QStringLiteral("inviteUrl"))};
}

TodayMate::Mate TodayMate::Mate::decode(const JsonReader& reader)
{
    Mate mate;
    mate.id = reader.integer(QStringLiteral("id"));
    mate.nickname = reader.optionalString(QStringLiteral("nickname"));
    mate.petKind = reader.string(QStringLiteral("petKind"));
    mate.decoration = reader.optionalString(QStringLiteral("decoration"));
    return mate;
}

TodayMate TodayMate::decode(const JsonReader& reader)
{
    TodayMate today;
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
