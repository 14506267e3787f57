#pragma once

#include "customize/BackdropShelf.h"
#include "model/Decoration.h"
#include "model/PetKind.h"
#include "popover/navigation/PopoverPages.h"

#include <functional>

namespace kerplin {

class ActivitySync;
class AppResources;
class AppState;
class AuthSession;
class FriendStore;
class ProfileSync;

// What the popover's pages read and ask of: the application's own parts.
struct PageServices
{
    AppState& state;
    FriendStore& friends;
    AuthSession& session;
    ProfileSync& profile;
    ActivitySync& activity;
    // Plays a pet's press sound at the user's volume.
    std::function<void(PetKind)> playSound;
    // Asks the application to end, with the pending work flushed first.
    std::function<void()> quit;
    // The resource bundle (the sign-in logos) and what was read from it at launch.
    const AppResources& resources;
    const QList<Decoration>& decorations;
    const glimmerby::BackdropShelf& backdrops;
};

// Every page of the popover, built over `services` each time it comes on screen.
PopoverPages::Factories pageFactories(PageServices services);

} // namespace kerplin
