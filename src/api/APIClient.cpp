#include "APIClient.h"

#include "base/WhileAlive.h"

namespace kerplin {

namespace {
const QString tokenExpiredCode = QStringLiteral("TOKEN_EXPIRED");
} // namespace

APIClient::APIClient(QUrl baseURL, TokenStore& tokenStore, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_transport(std::move(baseURL))
    , m_tokens(m_transport, tokenStore, clock)
{ }

APIClient::~APIClient() = default;

QCoro::Task<QByteArray> APIClient::exchange(APIRequestBase request, CancelToken cancel)
{
    if (!request.requiresAuth)
        co_return co_await m_transport.perform(std::move(request), QString(), cancel);

    if (!m_tokens.current())
        throw APIError::signedOut();
    // The sign-in this request belongs to: once it has ended (a sign-out, another sign-in), the
    // request never goes out again, least of all under another account's tokens.
    const quint64 generation = m_tokens.generation();
    m_tokens.retryStoring();
    QString sent = m_tokens.current()->accessToken;
    if (m_tokens.remainingMs(*m_tokens.current()) < refreshLeewayMs) {
        const Tokens renewed = co_await whileAlive(this, m_tokens.renewed(sent));
        sent = renewed.accessToken;
    }

    bool renewedForExpiry = false;
    for (int attempt = 1;; ++attempt) {
        std::optional<APIError> refusal;
        try {
            co_return co_await whileAlive(this, m_transport.perform(request, sent, cancel));
        } catch (const APIError& error) {
            if (!error.isServer(401))
                throw;
            refusal = error;
        }
        const std::optional<Tokens>& current = m_tokens.current();
        if (generation != m_tokens.generation() || !current)
            throw APIError::signedOut();
        if (current->accessToken != sent) {
            // A late refusal of a token that a refresh has replaced meanwhile says nothing about
            // the tokens in use: the request goes again with them.
            if (attempt >= maxAttempts)
                throw *refusal;
            sent = current->accessToken;
            continue;
        }
        if (refusal->code() != tokenExpiredCode || renewedForExpiry) {
            m_tokens.giveUp();
            throw APIError::signedOut();
        }
        if (attempt >= maxAttempts)
            throw *refusal;
        renewedForExpiry = true;
        const Tokens renewed = co_await whileAlive(this, m_tokens.renewed(sent));
        if (generation != m_tokens.generation())
            throw APIError::signedOut();
        sent = renewed.accessToken;
    }
}

QCoro::Task<QString> APIClient::accessToken(double seconds)
{
    if (!m_tokens.current())
        throw APIError::signedOut();
    m_tokens.retryStoring();
    const Tokens& current = *m_tokens.current();
    if (seconds * 1000.0 > double(m_tokens.remainingMs(current))) {
        const Tokens renewed = co_await m_tokens.renewed(current.accessToken);
        co_return renewed.accessToken;
    }
    const QString token = current.accessToken; // a copy: co_return moves from an lvalue
    co_return token;
}

QCoro::Task<> APIClient::logout()
{
    if (!m_tokens.current())
        co_return;
    const QString accessToken = m_tokens.current()->accessToken;
    m_tokens.clear();
    const APIRequest<EmptyResponse> request(APIMethod::post, QStringLiteral("/api/v1/auth/logout"));
    try {
        co_await m_transport.perform(request, accessToken, CancelToken());
    } catch (...) {
        // The tokens are gone either way; the service's answer changes nothing.
    }
}

} // namespace kerplin
