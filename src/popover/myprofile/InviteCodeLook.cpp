/*
 * Derives the invite section's look from the code, whether a regeneration waits, and the section's
 * state.
 */
#include "InviteCodeLook.h"

#include "friends/InviteLinks.h"

namespace kerplin {

InviteCodeLook InviteCodeLook::make(const QString& inviteCode, bool isRegenerating, const State& state)
{
    InviteCodeLook look;
    const bool hasCode = !inviteCode.isEmpty();
    look.codeText = InviteLinks::codeText(inviteCode);
    if (hasCode)
        look.codeDescription = codeLabel + u' ' + inviteCode;
    // Needs a known code and no regeneration waiting.
    look.regenerateEnabled = hasCode && !isRegenerating;
    look.copyButtonText = state.copied ? copiedText : copyText;
    // Off while "복사했어요" shows.
    look.copyEnabled = hasCode && !state.copied;
    look.copyConfirming = state.copied;
    look.confirmingRegenerate = state.confirmingRegenerate;
    look.confirmButtonText = isRegenerating ? regeneratingText : confirmText;
    look.confirmEnabled = !isRegenerating;
    look.error = state.error;
    // An error wins over a renewal; after a renewal the description names the new code.
    if (state.error)
        look.regenerateDescription = *state.error;
    else if (state.renewed)
        look.regenerateDescription = look.codeDescription;
    return look;
}

} // namespace kerplin
