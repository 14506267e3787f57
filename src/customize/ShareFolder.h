#pragma once

#include <QString>

#include <optional>

namespace kerplin {

// Where share cards are written: "Kerplin" in the session's runtime folder, which only this user
// can enter, or, without one, "Kerplin" in the user's cache folder. Never the shared /tmp,
// where another user could have made the folder first.
class ShareFolder
{
public:
    // The folder, made private (mode 0700, this user's) when missing; nothing when neither place
    // can be used.
    static std::optional<QString> path();
};

} // namespace kerplin
