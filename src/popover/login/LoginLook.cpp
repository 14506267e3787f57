/*
 * Builds the sign-in page's LoginLook from the pending provider and the session message, and
 * supplies each provider's shown and accessible names.
 */
#include "LoginLook.h"

namespace kerplin {

LoginLook LoginLook::make(std::optional<AuthProvider> pending, const std::optional<QString>& message)
{
    LoginLook look;
    look.pending = pending.has_value();
    look.petExpression = look.pending ? PetExpression::sleepy : PetExpression::normal;
    // Buttons are indexed by the provider's enum value, so those values must run from 0 up to the
    // array's size.
    for (AuthProvider provider : allCases<AuthProvider>()) {
        Button& button = look.buttons[std::size_t(provider)];
        // With Google pending, Google's button shows the pending text and progress, GitHub's is
        // dimmed to 0.45, and both are disabled.
        const bool chosen = pending == provider;
        button.text = chosen ? pendingText : continueText(provider);
        button.accessibleName = chosen ? pendingText : accessibleName(provider);
        button.showsProgress = chosen;
        button.enabled = !look.pending;
        button.opacity = look.pending && !chosen ? dimmedOpacity : 1.0;
    }
    // An empty message counts as none, and any message is dropped while a sign-in is pending.
    if (!look.pending && message && !message->isEmpty())
        look.message = message;
    if (look.pending)
        look.cancelDescription = pendingText;
    return look;
}

QString LoginLook::displayName(AuthProvider provider)
{
    switch (provider) {
    case AuthProvider::google:
        return QStringLiteral("Google");
    case AuthProvider::github:
        return QStringLiteral("GitHub");
    }
    return {};
}

QString LoginLook::continueText(AuthProvider provider)
{
    return displayName(provider) + QStringLiteral("로 계속하기");
}

QString LoginLook::accessibleName(AuthProvider provider)
{
    return displayName(provider) + QStringLiteral("로 로그인");
}

} // namespace kerplin
