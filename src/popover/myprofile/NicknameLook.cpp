/*
 * Builds the nickname row's look from the stored name, the pending save and the editor state. An
 * empty name becomes the prompt, and a save in flight disables and dims the editor.
 */
#include "NicknameLook.h"

namespace kerplin {

NicknameLook NicknameLook::make(const QString& nickname, bool isSaving, const State& state)
{
    NicknameLook look;
    look.editing = state.editing;
    look.namePrompt = nickname.isEmpty();
    look.nameText = look.namePrompt ? emptyName : nickname;
    if (state.editing)
        look.error = state.error;
    look.fieldEnabled = !isSaving;
    look.saveEnabled = !isSaving;
    look.saveOpacity = isSaving ? savingOpacity : 1.0;
    return look;
}

} // namespace kerplin
