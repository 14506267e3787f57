#pragma once

#include "LoginLook.h"
#include "base/Published.h"
#include "base/Scheduler.h"
#include "model/AuthProvider.h"
#include "model/PetKind.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace kerplin {

class AuthProviderLogos;
class AuthSession;
class LoginStage;
class PlainTextButton;
class ProviderButton;
class WrappedText;

// The page the popover shows while the user is signed out: the user's pet on an introduction
// card, one button per sign-in provider, the session's message, what the application never
// sends, and the way to quit. While a sign-in waits on the browser, the chosen button shows
// that it is busy and the only action is to cancel.
//
// The page keeps no state of its own: all it shows follows from the session's pending provider
// and message and from the user's pet kind.
class LoginView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 14;
    static constexpr int providerSpacing = 8;
    static constexpr int footerSpacing = 10;
    static constexpr double quitOpacity = 0.8;

    // What the page follows of a sign-in session, and what it asks of it.
    struct Session
    {
        Published<std::optional<AuthProvider>>& pendingProvider;
        Published<std::optional<QString>>& message;
        std::function<void(AuthProvider)> signIn;
        std::function<void()> cancelSignIn;

        static Session of(AuthSession& session);
    };

    LoginView(Session session, Published<PetKind>& myPet, AuthProviderLogos& logos,
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    const LoginLook& look() const { return m_look; }
    LoginStage* stage() const { return m_stage; }
    ProviderButton* providerButton(AuthProvider provider) const { return m_buttons[std::size_t(provider)]; }
    WrappedText* message() const { return m_message; }
    WrappedText* privacyLine() const { return m_privacyLine; }
    PlainTextButton* quitButton() const { return m_quit; }
    PlainTextButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // "포르미 종료" was pressed: the application is asked to end.
    void quitRequested();

private:
    // `wasPending`: the sign-in that waited before this change, if any.
    void apply(std::optional<AuthProvider> wasPending = std::nullopt);

    Session m_session;
    std::optional<AuthProvider> m_pending;
    std::optional<QString> m_sessionMessage;
    LoginLook m_look;
    LoginStage* m_stage;
    std::array<ProviderButton*, EnumCases<AuthProvider>::all.size()> m_buttons {};
    WrappedText* m_message;
    WrappedText* m_privacyLine;
    PlainTextButton* m_quit;
    PlainTextButton* m_cancel;
};

} // namespace kerplin
