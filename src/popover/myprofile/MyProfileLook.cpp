#include "MyProfileLook.h"

#include "core/AppState.h"
#include "model/KoreanParticles.h"

namespace kerplin {

MyProfileLook MyProfileLook::make(const Inputs& inputs, const State& state)
{
    MyProfileLook look;
    const bool away = inputs.status == ActivityStatus::away;
    look.pet = {
        inputs.petKind, away ? PetExpression::sleepy : PetExpression::normal, 0, 0, inputs.decoration, true};
    if (inputs.status == ActivityStatus::working && inputs.statusIcon) {
        look.badge = inputs.statusIcon;
        look.badgeAccessibleName = QStringLiteral("상태: ") + label(*inputs.statusIcon);
    }

    look.editingName = state.editingName;
    look.namePrompt = inputs.nickname.isEmpty();
    look.nameText = look.namePrompt ? emptyName : inputs.nickname;
    if (state.editingName)
        look.nameError = state.nameError;
    look.fieldEnabled = !inputs.isSavingNickname;
    look.saveEnabled = !inputs.isSavingNickname;
    look.saveOpacity = inputs.isSavingNickname ? savingOpacity : 1.0;
    look.petLine = petLineText(inputs.petKind);

    look.weekTime = AppState::format(inputs.weekSeconds);
    if (inputs.hasFriends)
        look.together = QStringLiteral("친구와 %1일").arg(inputs.togetherDaysThisWeek);

    const bool hasCode = !inputs.inviteCode.isEmpty();
    look.codeText = hasCode ? inputs.inviteCode : QStringLiteral("\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7");
    if (hasCode)
        look.codeDescription = codeLabel + u' ' + inputs.inviteCode;
    look.regenerateEnabled = hasCode && !inputs.isRegenerating;
    look.copyButtonText = state.copied ? copiedText : copyText;
    look.copyEnabled = hasCode && !state.copied;
    look.copyConfirming = state.copied;
    look.confirmingRegenerate = state.confirmingRegenerate;
    look.confirmButtonText = inputs.isRegenerating ? regeneratingText : confirmText;
    look.confirmEnabled = !inputs.isRegenerating;
    look.inviteError = state.inviteError;
    if (state.inviteError)
        look.regenerateDescription = *state.inviteError;
    else if (state.renewed)
        look.regenerateDescription = look.codeDescription;
    return look;
}

QString MyProfileLook::petLineText(PetKind kind)
{
    const QString kindName = name(kind);
    return kindName + KoreanParticles::comitativeParticle(kindName) + QStringLiteral(" 함께 ·");
}

} // namespace kerplin
