/*
 * Builds the presence report and the two PUT requests that carry the user's activity status and
 * status icon, both writing the icon through one helper.
 */
#include "PresenceAPI.h"

namespace kerplin::PresenceAPI {

namespace {
JsonWriter& addIcon(JsonWriter& writer, std::optional<StatusIcon> icon)
{
    // Shared by both bodies, so each writes the icon alike: its raw value, or null when none is
    // chosen.
    return writer.addOrNull(
        QStringLiteral("icon"), icon ? std::optional<QString>(rawValue(*icon)) : std::nullopt);
}
} // namespace

JsonWriter Heartbeat::json() const
{
    JsonWriter writer;
    writer.add(QStringLiteral("status"), wireValue(status));
    addIcon(writer, icon);
    return writer;
}

APIRequest<EmptyResponse> heartbeat(ActivityStatus status, std::optional<StatusIcon> icon)
{
    // The body is built through Heartbeat, the same report the realtime socket sends.
    return {APIMethod::put, QStringLiteral("/api/v1/presence"), Heartbeat {status, icon}.json(), true};
}

APIRequest<EmptyResponse> setStatusIcon(std::optional<StatusIcon> icon)
{
    JsonWriter body;
    addIcon(body, icon);
    return {APIMethod::put, QStringLiteral("/api/v1/me/status-icon"), body, true};
}

} // namespace kerplin::PresenceAPI
