#pragma once

#include "InputReader.h"

#include <QString>

#include <optional>

namespace kerplin::testservice {

// A presence report {"status", "icon"}, the same over HTTP and over the socket. "icon" must
// be there, as null when no icon is chosen.
struct Heartbeat
{
    QString status;
    std::optional<QString> icon;

    static std::optional<Heartbeat> read(InputReader& input);
};

} // namespace kerplin::testservice
