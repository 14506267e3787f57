#include "AuthSession.h"

#include "api/APIClient.h"
#include "api/AuthAPI.h"
#include "api/PKCE.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "base/WhileAlive.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "core/CoreLogging.h"
#include "core/SampleFriendsSwitch.h"
#include "platform/BrowserLauncher.h"
#include "platform/DeviceName.h"

#include <QLoggingCategory>

namespace kerplin {

namespace {
// Written by versions that kept the flag in the settings rather than asking the keyring.
const QString obsoleteSignedInKey = QStringLiteral("auth.signedIn");
} // namespace

const QString AuthSession::cannotOpenMessage
    = QStringLiteral("로그인 창을 열지 못했어요. 다시 시도해 주세요");
const QString AuthSession::failedMessage = QStringLiteral("로그인하지 못했어요. 다시 시도해 주세요");
const QString AuthSession::expiredMessage = QStringLiteral("로그인이 만료됐어요. 다시 로그인해 주세요");

AuthSession::AuthSession(Services services, QObject* parent)
    : QObject(parent)
    , isSignedIn(services.isSignedIn)
    , m_services(services)
{
    m_services.defaults.remove(obsoleteSignedInKey);
    isSignedIn = m_services.tokenStore.load().has_value() || SampleFriendsSwitch::isOn(m_services.defaults);

    const auto raiseChanged = [this](const auto&) { Q_EMIT changed(); };
    isSignedIn.subscribe(this, raiseChanged);
    pendingProvider.subscribe(this, raiseChanged);
    message.subscribe(this, raiseChanged);
    isSignedIn.subscribe(this,
        [](bool signedIn) { qCDebug(lcSession) << (signedIn ? "signed in" : "signed out"); },
        {.dropRepeats = true});
    message.subscribe(this, [](const std::optional<QString>& text) {
        if (text)
            qCDebug(lcSession).noquote() << "message:" << *text;
    });

    NotificationCenter::shared().observe(
        notifications::signedOut, this, [this](const QVariantMap&) { tokensGivenUp(); });
}

AuthSession::~AuthSession()
{
    // A running exchange must not store tokens for a session that is gone.
    if (m_exchange)
        m_exchange->cancel();
}

void AuthSession::signIn(AuthProvider provider)
{
    cancelSignIn();
    message = std::nullopt;
    const std::optional<PKCE> pkce = PKCE::make(m_services.random);
    if (!pkce) {
        // Without a verifier the sign-in can't be proven: the page must not open.
        finish(cannotOpenMessage);
        return;
    }
    const std::optional<QUrl> page = AuthAPI::loginURL(
        provider, pkce->challenge, m_services.state.petKind(), m_services.client.baseURL());
    if (!page)
        return;
    m_verifier = pkce->verifier;
    pendingProvider = provider;
    if (!m_services.browser.open(*page))
        finish(cannotOpenMessage);
}

void AuthSession::cancelSignIn()
{
    m_verifier.reset();
    if (std::optional<CancelToken> running = std::exchange(m_exchange, std::nullopt))
        running->cancel();
    pendingProvider = std::nullopt;
}

void AuthSession::finish(std::optional<QString> text)
{
    m_verifier.reset();
    m_exchange.reset();
    // The message first: the sign-in page has it when the attempt ends, and hands the focus back
    // to the provider's button with the message already on it, so a screen reader says it once.
    message = std::move(text);
    pendingProvider = std::nullopt;
}

bool AuthSession::handleCallback(const QUrl& url)
{
    const std::optional<AuthAPI::Callback> callback = AuthAPI::parseCallback(url);
    if (!callback)
        return false;
    // Stale, repeated, or for an attempt already abandoned.
    if (!m_verifier)
        return true;
    const QString verifier = *std::exchange(m_verifier, std::nullopt);
    if (callback->kind == AuthAPI::Callback::Kind::missingCode) {
        finish(failedMessage);
        return true;
    }
    const CancelToken cancel;
    m_exchange = cancel;
    exchange(callback->code, verifier, cancel);
    return true;
}

// The session cancels its exchange when it goes, so each step after a suspension looks only at
// `cancel`.
QCoro::Task<> AuthSession::exchange(QString code, QString verifier, CancelToken cancel)
{
    // The device outlives every session; the name may take a moment to look up.
    const QString deviceName = co_await m_services.deviceName.lookup();
    if (cancel.isCancelled())
        co_return;

    APIClient& client = m_services.client;
    std::optional<QString> failure;
    TokenResponse tokens;
    try {
        tokens = co_await client.send(AuthAPI::token(code, verifier, deviceName), cancel);
    } catch (const APIError& error) {
        qCDebug(lcSession).noquote() << "token exchange failed:" << error.logSummary();
        failure = error.errorDescription();
    } catch (...) {
        qCDebug(lcSession).noquote() << "token exchange failed:"
                                     << APIError::logSummary(std::current_exception());
        failure = failedMessage;
    }
    if (cancel.isCancelled())
        co_return;
    if (failure) {
        finish(failure);
        co_return;
    }

    // A sign-out that started before still uploads with its account's tokens or has yet to drop
    // them: storing now would hand that account's queue these tokens, or lose them to its logout.
    co_await m_signOuts.wait();
    if (cancel.isCancelled())
        co_return;
    client.store(tokens);
    // Storing may have let a cancel in (the keyring can take its time): what was cancelled
    // keeps nothing, even though the answer came.
    if (cancel.isCancelled()) {
        client.clearTokens();
        co_return;
    }
    isSignedIn = true;
    finish(std::nullopt);
}

void AuthSession::signOut()
{
    cancelSignIn();
    message = std::nullopt;
    // First, so that every service stops and empties its state before the tokens go.
    isSignedIn = false;
    m_signOuts.add();
    finishSignOut();
}

QCoro::Task<> AuthSession::finishSignOut()
{
    ActivitySync& activity = m_services.activity;
    APIClient& client = m_services.client;
    co_await whileAlive(this, activity.flush(signOutFlushTimeout, true));
    // What the signed-in run left pending is on disk before its state is emptied.
    m_services.defaults.sync();
    activity.reset();
    // The client drops the tokens before its first suspension: from here a sign-in may store
    // its own. The service's answer to the logout changes nothing, so nobody waits for it.
    QCoro::Task<> logout = client.logout();
    m_signOuts.done();
    co_await std::move(logout);
}

void AuthSession::tokensGivenUp()
{
    if (!isSignedIn())
        return;
    isSignedIn = false;
    message = expiredMessage;
    // The tokens are gone already: the queue cannot go up now, and never under another
    // account; it waits for the same account's next sign-in.
    m_services.activity.keepForNextSignIn();
}

} // namespace kerplin
