/*
 * Builds one friends-list row from a friend, whether its squish cools down, and the instant;
 * FriendsListLook::make calls it for each visible friend.
 */
#include "FriendRowLook.h"

namespace kerplin {

FriendRowLook FriendRowLook::make(const Friend& shown, bool cooling, const QDateTime& now)
{
    FriendRowLook look;
    look.id = shown.id;
    look.name = shown.name;
    look.working = shown.presence.isWorking();
    look.petKind = shown.petKind;
    look.decoration = shown.decoration;
    look.expression = look.working ? PetExpression::normal : PetExpression::sleepy;
    look.petOpacity = look.working ? 1.0 : restingPetOpacity;
    // A resting friend's stored icon is dropped, as on the profile page.
    if (look.working && shown.statusIcon) {
        look.badge = shown.statusIcon;
        look.badgeAccessibleName = shown.name + QStringLiteral(" 상태: ") + label(*shown.statusIcon);
    }
    look.statusText = shown.statusText(now);
    look.cooling = cooling;
    // The row shows the cooldown through the pill's text and opacity; `cooling` is kept beside
    // them for the row to act on.
    look.pillText = cooling ? sentText : squishText;
    look.pillOpacity = cooling ? coolingPillOpacity : 1.0;
    look.squishName = shown.squishActionName();
    return look;
}

} // namespace kerplin
