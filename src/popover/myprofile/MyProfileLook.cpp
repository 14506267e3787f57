/*
 * Turns the page's store inputs into what it shows: the pet's sprite look, the status badge and
 * its spoken name, the pet line with a particle chosen to fit the pet's name, and the week's
 * totals.
 */
#include "MyProfileLook.h"

#include "core/AppState.h"
#include "model/KoreanParticles.h"

namespace kerplin {

MyProfileLook MyProfileLook::make(const Inputs& inputs)
{
    MyProfileLook look;
    const bool away = inputs.status == ActivityStatus::away;
    look.pet = {
        inputs.petKind, away ? PetExpression::sleepy : PetExpression::normal, 0, 0, inputs.decoration, true};
    // The badge and its name stay empty unless the status is working and an icon is set.
    if (inputs.status == ActivityStatus::working && inputs.statusIcon) {
        look.badge = inputs.statusIcon;
        look.badgeAccessibleName = QStringLiteral("상태: ") + label(*inputs.statusIcon);
    }
    look.petLine = petLineText(inputs.petKind);

    look.weekTime = AppState::format(inputs.weekSeconds);
    if (inputs.hasFriends)
        look.together = QStringLiteral("친구와 %1일").arg(inputs.togetherDaysThisWeek);
    return look;
}

QString MyProfileLook::petLineText(PetKind kind)
{
    const QString kindName = name(kind);
    return kindName + KoreanParticles::comitativeParticle(kindName) + QStringLiteral(" 함께 ·");
}

} // namespace kerplin
