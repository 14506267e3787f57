/*
 * Reads a presence report from an InputReader, checking status against the wire's presence
 * statuses and icon, when not null, against the status icons. Any failure recorded in the reader,
 * including a missing field, makes it answer nothing.
 */
#include "Heartbeat.h"

#include "WireFormat.h"

namespace kerplin::testservice {

std::optional<Heartbeat> Heartbeat::read(InputReader& input)
{
    Heartbeat heartbeat;
    heartbeat.status = input.requiredString(QStringLiteral("status"));
    // Only a status that was read is checked, so a missing status is reported once and not also as
    // a bad value.
    if (input.ok() && !wire::isPresenceStatus(heartbeat.status))
        input.fail(QStringLiteral("status"), QStringLiteral("not WORKING, RESTING or AWAY"));
    heartbeat.icon = input.requiredNullableString(QStringLiteral("icon"));
    // A null icon skips the check; only a given icon must be a known one.
    if (heartbeat.icon && !wire::isStatusIcon(*heartbeat.icon))
        input.fail(QStringLiteral("icon"), QStringLiteral("not a status icon"));
    if (!input.ok())
        return std::nullopt;
    return heartbeat;
}

} // namespace kerplin::testservice
