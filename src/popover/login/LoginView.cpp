#include "LoginView.h"

#include "LoginStage.h"
#include "ProviderButton.h"
#include "core/AuthSession.h"
#include "ui/AuthProviderLogos.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/WrappedText.h"

#include <QVBoxLayout>

namespace kerplin {

LoginView::Session LoginView::Session::of(AuthSession& session)
{
    return {session.pendingProvider, session.message,
        [&session](AuthProvider provider) { session.signIn(provider); },
        [&session] { session.cancelSignIn(); }};
}

LoginView::LoginView(Session session, Published<PetKind>& myPet, AuthProviderLogos& logos,
    Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_stage(new LoginStage(myPet(), this))
    , m_message(new WrappedText({}, Font::chosunSmall(), Palette::subtext(), this))
    , m_privacyLine(new WrappedText(LoginLook::privacyLine, Font::chosunSmall(), Palette::caption(), this))
    , m_quit(new PlainTextButton(LoginLook::quitText, Font::chosunTiny(), Palette::caption(), this))
    , m_cancel(new PlainTextButton(LoginLook::cancelText, Font::chosunSmall(), Palette::caption(), this))
{
    auto* providers = new QVBoxLayout;
    providers->setSpacing(providerSpacing);
    for (AuthProvider provider : allCases<AuthProvider>()) {
        auto* button = new ProviderButton(provider, logos.logo(provider), scheduler, this);
        button->setObjectName(rawValue(provider));
        connect(button, &QAbstractButton::clicked, this, [this, provider] { m_session.signIn(provider); });
        m_buttons[std::size_t(provider)] = button;
        providers->addWidget(button);
    }

    m_quit->setOpacity(quitOpacity);
    connect(m_quit, &QAbstractButton::clicked, this, &LoginView::quitRequested);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_session.cancelSignIn(); });
    // Hidden items take no room, so without a message nothing stands above the privacy line.
    auto* footer = new QVBoxLayout;
    footer->setSpacing(footerSpacing);
    footer->addWidget(m_message);
    footer->addWidget(m_privacyLine);
    footer->addWidget(m_quit, 0, Qt::AlignHCenter);
    footer->addWidget(m_cancel, 0, Qt::AlignHCenter);

    // No margins of its own: the popover frames every page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_stage);
    layout->addLayout(providers);
    layout->addLayout(footer);

    // Delivered before the fields store them: the page keeps the values it was given.
    m_session.pendingProvider.subscribe(this,
        [this](const std::optional<AuthProvider>& pending) {
            const std::optional<AuthProvider> was = std::exchange(m_pending, pending);
            apply(was);
        },
        {.currentFirst = true});
    m_session.message.subscribe(this,
        [this](const std::optional<QString>& message) {
            m_sessionMessage = message;
            apply();
        },
        {.currentFirst = true});
    myPet.subscribe(this, [this](PetKind kind) { m_stage->setPet(kind); });
}

void LoginView::apply(std::optional<AuthProvider> wasPending)
{
    m_look = LoginLook::make(m_pending, m_sessionMessage);
    const LoginLook& look = m_look;
    // A sign-in that starts hands the keyboard straight to "취소", the one control that can act
    // while it waits, before the buttons that started it turn off: a screen reader names no
    // control on the way, and says the waiting with "취소".
    m_cancel->setAccessibleDescription(look.cancelDescription);
    if (look.pending) {
        m_cancel->show();
        if (FocusHandOver::holds(this))
            FocusHandOver::give(m_cancel);
    }
    m_stage->setPetExpression(look.petExpression);
    for (AuthProvider provider : allCases<AuthProvider>()) {
        ProviderButton* button = providerButton(provider);
        button->apply(look.buttons[std::size_t(provider)]);
        // The message goes with the buttons it answers, so a screen reader says it as it comes
        // with the focus there, and again when one of them takes the focus.
        button->setAccessibleDescription(look.message.value_or(QString()));
    }
    m_message->setText(look.message.value_or(QString()));
    m_message->setVisible(look.message.has_value());
    // A sign-in that ends (cancelled, failed) gives the keyboard back to the button that started
    // it: the control in "취소"'s place, "포르미 종료", would quit at the next Space.
    const QList<QWidget*> idle {m_privacyLine, m_quit};
    if (look.pending)
        FocusHandOver::replace(idle, {m_cancel}, m_cancel);
    else
        FocusHandOver::replace({m_cancel}, idle, wasPending ? providerButton(*wasPending) : nullptr);
    updateGeometry();
}

} // namespace kerplin
