/*
 * Turns a friend, the squish cooldown flag and the unfriend confirmation flag into the plain
 * values the profile page draws at one instant; nothing is kept between calls.
 */
#include "FriendProfileLook.h"

#include "model/KoreanParticles.h"

namespace kerplin {

FriendProfileLook FriendProfileLook::make(
    const Friend& shown, bool cooling, bool confirmingUnfriend, const QDateTime& now)
{
    FriendProfileLook look;
    look.name = shown.name;
    look.petKind = shown.petKind;
    look.decoration = shown.decoration;
    look.away = !shown.presence.isWorking();
    look.petExpression = look.away ? PetExpression::sleepy : PetExpression::normal;
    // An away friend's pet looks sleepy and is dimmed to awayPetOpacity; a working friend's pet is
    // drawn fully opaque.
    look.petOpacity = look.away ? awayPetOpacity : 1.0;
    // An away friend's last icon is stale.
    if (!look.away && shown.statusIcon) {
        look.badge = shown.statusIcon;
        look.badgeAccessibleName = QStringLiteral("상태: ") + label(*shown.statusIcon);
    }
    look.presenceText = shown.statusText(now);
    look.squishButtonText = cooling ? coolingText : squishText;
    // While cooling, the button is disabled and dimmed, and its text says the squish was sent.
    look.squishEnabled = !cooling;
    look.squishOpacity = cooling ? coolingOpacity : 1.0;
    look.squishAccessibleName = shown.squishActionName();
    look.explanation = shown.name + QStringLiteral(" 화면의 펫이 소리 없이 살짝 출렁여요");
    look.confirmingUnfriend = confirmingUnfriend;
    // KoreanParticles picks the particle that follows this name, so the question reads right for
    // each name.
    look.unfriendQuestion
        = shown.name + KoreanParticles::comitativeParticle(shown.name) + QStringLiteral(" 친구를 끊을까요?");
    return look;
}

} // namespace kerplin
