#pragma once

#include "api/APIRequest.h"
#include "api/EmptyResponse.h"
#include "api/JsonWriter.h"
#include "model/ActivityStatus.h"
#include "model/StatusIcon.h"

#include <optional>

namespace kerplin::PresenceAPI {

// The user's presence report, over HTTP and as the data of the realtime "presence.update".
// "icon" is always written, as null when no icon is chosen, so the service clears a stale one.
struct Heartbeat
{
    ActivityStatus status = ActivityStatus::away;
    std::optional<StatusIcon> icon;

    // {"status": "WORKING", "icon": "FOCUS"}.
    JsonWriter json() const;
};

// PUT /api/v1/presence with the report; the answer's body is not read.
APIRequest<EmptyResponse> heartbeat(ActivityStatus status, std::optional<StatusIcon> icon);
// PUT /api/v1/me/status-icon with {"icon": ...}, null clearing the icon.
APIRequest<EmptyResponse> setStatusIcon(std::optional<StatusIcon> icon);

} // namespace kerplin::PresenceAPI
