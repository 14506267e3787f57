#pragma once

#include "model/PetSize.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace kerplin {

class AppState;

// Brings working friends' pets onto the desktop beside the user's own pet. Main thread only.
class FriendPetDirector
{
public:
    // The own pet panel's frame in desktop coordinates (origin at the bottom left, y up) while it
    // is shown, else none.
    using FrameProvider = std::function<std::optional<QRectF>()>;

    virtual ~FriendPetDirector() = default;

    // The state whose settings (keepFriendsNearby, showPet, wander) the director follows.
    virtual AppState& state() = 0;
    // Resizes every friend's pet to `size` and walks lined-up pets back to their places.
    virtual void petSizeChanged(PetSize size) = 0;
    // Starts following the settings and the friends list; called once at launch.
    virtual void start() = 0;
    // Brings the friend's pet (id in decimal) in for a visit, when the pet is shown, that friend
    // has no pet out yet, at most one other is out, and the friend is in the list.
    virtual void visit(const QString& friendID) = 0;
    // A friend (id in decimal) started working: its pet visits unless the friends' pets stay
    // nearby anyway.
    void friendStartedWork(const QString& friendID);
};

} // namespace kerplin
