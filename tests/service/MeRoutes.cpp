/*
 * Serves the caller's own profile: reading it, a partial update and a new invite code. The update
 * first reads every key that is present, then validates all of them. Only when no error was
 * recorded does it write the fields into the user held by ServiceState, so a request with any bad
 * field changes nothing.
 */
#include "MeRoutes.h"

#include "InputReader.h"
#include "Router.h"
#include "ServiceState.h"
#include "WireFormat.h"

#include <QTimeZone>

namespace kerplin::testservice {

namespace {
// Both limits count QString code units: the nickname after trimming, the decoration as sent.
constexpr int longestNickname = 40;
constexpr int longestDecorationId = 64;

ApiReply profile(ServiceState& state, const ApiRequest& request)
{
    return ApiReply::json(wire::userRecord(*state.user(request.userId)));
}

ApiReply update(ServiceState& state, const ApiRequest& request)
{
    InputReader input(request.body);
    // A key that is present must hold text; absent keys leave their field alone.
    auto field = [&input](const QString& key) -> std::optional<QString> {
        if (!input.has(key))
            return std::nullopt;
        return input.requiredString(key);
    };
    const auto nickname = field(QStringLiteral("nickname"));
    const auto petKind = field(QStringLiteral("petKind"));
    const auto decoration = field(QStringLiteral("decoration"));
    const auto timezone = field(QStringLiteral("timezone"));
    // value_or lets the trim run even when the key is absent. The check below tests nickname
    // itself, so an absent nickname never counts as empty.
    const QString trimmedNickname = nickname.value_or(QString()).trimmed();
    if (nickname && (trimmedNickname.isEmpty() || trimmedNickname.size() > longestNickname))
        input.fail(QStringLiteral("nickname"), QStringLiteral("empty or too long"));
    if (petKind && !wire::isPetKind(*petKind))
        input.fail(QStringLiteral("petKind"), QStringLiteral("unknown pet kind"));
    if (decoration && decoration->size() > longestDecorationId)
        input.fail(QStringLiteral("decoration"), QStringLiteral("too long"));
    // The id must be one Qt's time zone database knows, e.g. "Europe/Berlin"; an unknown id is
    // rejected before anything is written.
    if (timezone && !QTimeZone::isTimeZoneIdAvailable(timezone->toUtf8()))
        input.fail(QStringLiteral("timezone"), QStringLiteral("unknown time zone"));
    if (!input.ok())
        return input.failure();

    // Reached only with no errors at all, so fields change together or not at all.
    ServiceUser& user = *state.user(request.userId);
    if (nickname)
        user.nickname = trimmedNickname;
    if (petKind)
        user.petKind = *petKind;
    if (decoration)
        user.decoration = decoration->isEmpty() ? std::nullopt : decoration;
    if (timezone)
        user.timezone = *timezone;
    return ApiReply::json(wire::userRecord(user));
}

ApiReply regenerateInviteCode(ServiceState& state, const ApiRequest& request)
{
    ServiceUser& user = *state.user(request.userId);
    // The old code is replaced, so the invite lookup in InviteRoutes no longer finds this user by
    // it.
    user.inviteCode = state.freshInviteCode();
    return ApiReply::json(QJsonObject {{QStringLiteral("inviteCode"), user.inviteCode},
        {QStringLiteral("inviteUrl"), state.siteUrl() + QStringLiteral("/invite/") + user.inviteCode}});
}
} // namespace

void MeRoutes::install(Router& router, ServiceState& state)
{
    router.add("GET", "/api/v1/me", Access::User, state, profile);
    router.add("PATCH", "/api/v1/me", Access::User, state, update);
    router.add("POST", "/api/v1/me/invite-code/regenerate", Access::User, state, regenerateInviteCode);
}

} // namespace kerplin::testservice
