/*
 * Asks the kernel which user is at the other end of a Unix socket (SO_PEERCRED), and compares that
 * user with this process's effective user.
 */
#include "PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace kerplin {

std::optional<uid_t> PeerCredentials::uidOf(int descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool PeerCredentials::isThisUser(int descriptor)
{
    // An unreadable peer gives nullopt, which never equals a uid, so the answer is false.
    return uidOf(descriptor) == ::geteuid();
}

} // namespace kerplin
