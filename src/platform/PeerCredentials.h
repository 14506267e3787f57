#pragma once

#include <optional>
#include <sys/types.h>

namespace kerplin {

// Who is at the other end of a local socket, from the kernel rather than from the socket file's
// permissions, which a misconfigured runtime folder could loosen.
class PeerCredentials
{
public:
    // The peer's user; nothing when the kernel does not say.
    static std::optional<uid_t> uidOf(int descriptor);
    static bool isThisUser(int descriptor);
};

} // namespace kerplin
