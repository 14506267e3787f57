/*
 * Implements the one concrete step: it reads keepFriendsNearby from state() and calls the virtual
 * visit() only when it is off.
 */
#include "FriendPetDirector.h"

#include "core/AppState.h"

namespace kerplin {

void FriendPetDirector::friendStartedWork(const QString& friendID)
{
    if (!state().keepFriendsNearby())
        visit(friendID);
}

} // namespace kerplin
