/*
 * Turns the controls' state and the own invite code into what the widgets show. make depends on
 * its two inputs alone.
 */
#include "InviteActionsLook.h"

#include "friends/InviteTexts.h"
#include "ui/Palette.h"

#include <algorithm>

namespace kerplin {

InviteActionsLook InviteActionsLook::make(const State& state, const QString& inviteCode)
{
    InviteActionsLook look;
    if (state.copied) {
        // The confirmation shows a checkmark and disables the button until the state's copied flag
        // clears.
        look.copyButton = {copiedText, &Palette::caption(), &Palette::stage(), &Palette::line(), true};
        look.copyEnabled = false;
    } else {
        look.copyButton = {copyText, &Palette::background(), &Palette::ink(), nullptr, false};
    }
    // With no code known the description stays empty.
    if (!inviteCode.isEmpty())
        look.copyDescription = InviteTexts::myCodeCaption + u' ' + inviteCode;
    look.enterCodeButton = {enterCodeText, &Palette::title(), &Palette::surface(), &Palette::dashed(), false};
    look.fieldShown = state.enteringCode;
    look.confirmTitle = state.joining ? joiningText : confirmText;
    // "  " leaves confirm off; " a" turns it on, and so does a lone line break.
    look.confirmEnabled = !state.joining && hasText(state.code);
    look.message = state.joinError;
    return look;
}

bool InviteActionsLook::hasText(const QString& code)
{
    // Line breaks count as text here; only spaces and tabs are blank.
    return std::any_of(code.cbegin(), code.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

} // namespace kerplin
