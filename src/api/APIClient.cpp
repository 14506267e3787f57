#include "APIClient.h"

#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "base/WhileAlive.h"

#include <QFuture>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

namespace kerplin {

namespace {

// Far above any real answer of the service; a larger one is an unexpected answer.
constexpr qint64 largestAnswerBytes = 4 * 1024 * 1024;

const QString tokenExpiredCode = QStringLiteral("TOKEN_EXPIRED");
const QString refreshTokenRotatedCode = QStringLiteral("REFRESH_TOKEN_ROTATED");

// What a call ends with when the exchange was cancelled: the transport's own cancellation.
APIError cancelled()
{
    return APIError::network(QNetworkReply::OperationCanceledError);
}

// Whether a reply's error is a failure of the transport (refused, reset, timed out, aborted,
// a broken stream) rather than one Qt derives from the HTTP status it received (400 becomes
// ProtocolInvalidOperationError, 407 a proxy error, and so on). Only the former outranks a status.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError)
        || error == QNetworkReply::ProtocolFailure;
}

// The 2xx body of a finished reply, else the error it comes to.
QByteArray answerOf(QNetworkReply& reply, bool cancelledByCaller)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply.error();
    if (status.isValid() && !isTransportFailure(error)) {
        const int code = status.toInt();
        QByteArray body = reply.readAll();
        if (code >= 200 && code <= 299)
            return body;
        if (auto errorBody = ErrorResponse::fromBody(body))
            throw APIError::server(code, std::move(*errorBody));
        throw APIError::unexpectedStatus(code);
    }
    if (error == QNetworkReply::NoError)
        throw APIError::unexpectedStatus(0);
    // Qt reports its own timeouts (the pause limit and our deadline) as an abort too.
    if (error == QNetworkReply::OperationCanceledError && !cancelledByCaller)
        throw APIError::network(QNetworkReply::TimeoutError);
    throw APIError::network(error);
}

struct DeleteLater
{
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace

// The one refresh in flight, shared by everyone who waits for it. The coroutine running it
// holds it too, so forgetting or cancelling it never ends a running frame.
struct APIClient::RefreshFlight
{
    QPromise<Tokens> promise;
    QFuture<Tokens> outcome = promise.future();
    CancelToken cancel;
};

APIClient::APIClient(QUrl baseURL, TokenStore& tokenStore, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
    , m_tokenStore(tokenStore)
    , m_clock(clock)
{
    m_network.setTransferTimeout(transferTimeoutMs);
    m_network.setCache(nullptr);
    // The bearer token must never follow a redirect to another origin.
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

APIClient::~APIClient() = default;

void APIClient::loadTokens()
{
    if (m_didLoadTokens)
        return;
    m_tokens = m_tokenStore.load();
    m_didLoadTokens = true;
}

qint64 APIClient::remainingMs(const Tokens& tokens) const
{
    return m_clock.now().msecsTo(tokens.accessExpiresAt);
}

QCoro::Task<QByteArray> APIClient::exchange(APIRequestBase request, CancelToken cancel)
{
    if (!request.requiresAuth)
        co_return co_await perform(std::move(request), QString(), cancel);

    loadTokens();
    if (!m_tokens)
        throw APIError::signedOut();
    // The sign-in this request belongs to: once it has ended (a sign-out, another sign-in), the
    // request never goes out again, least of all under another account's tokens.
    const quint64 generation = m_generation;
    retryStoringTokens();
    QString sent = m_tokens->accessToken;
    if (remainingMs(*m_tokens) < refreshLeewayMs) {
        const Tokens renewed = co_await whileAlive(this, refreshedTokens(sent));
        sent = renewed.accessToken;
    }

    bool renewedForExpiry = false;
    for (int attempt = 1;; ++attempt) {
        std::optional<APIError> refusal;
        try {
            co_return co_await whileAlive(this, perform(request, sent, cancel));
        } catch (const APIError& error) {
            if (!error.isServer(401))
                throw;
            refusal = error;
        }
        if (generation != m_generation || !m_tokens)
            throw APIError::signedOut();
        if (m_tokens->accessToken != sent) {
            // A late refusal of a token that a refresh has replaced meanwhile says nothing about
            // the tokens in use: the request goes again with them.
            if (attempt >= maxAttempts)
                throw *refusal;
            sent = m_tokens->accessToken;
            continue;
        }
        if (refusal->code() != tokenExpiredCode || renewedForExpiry) {
            signOut();
            throw APIError::signedOut();
        }
        if (attempt >= maxAttempts)
            throw *refusal;
        renewedForExpiry = true;
        const Tokens renewed = co_await whileAlive(this, refreshedTokens(sent));
        if (generation != m_generation)
            throw APIError::signedOut();
        sent = renewed.accessToken;
    }
}

QCoro::Task<QByteArray> APIClient::perform(APIRequestBase request, QString accessToken, CancelToken cancel)
{
    const QUrl target = request.url(m_baseURL);
    if (!target.isValid() || target.host().isEmpty())
        throw APIError::network(QNetworkReply::ProtocolUnknownError);
    if (cancel.isCancelled())
        throw cancelled();

    QNetworkRequest http(target);
    http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    http.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    http.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    http.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    http.setRawHeader("Accept", "application/json");
    if (request.body)
        http.setRawHeader("Content-Type", "application/json");
    if (!accessToken.isEmpty())
        http.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());

    const std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network.sendCustomRequest(
        http, rawValue(request.method).toLatin1(), request.body.value_or(QByteArray())));
    QTimer::singleShot(requestTimeoutMs, reply.get(), &QNetworkReply::abort);
    const int cancelId = cancel.onCancel([watched = QPointer<QNetworkReply>(reply.get())] {
        if (watched)
            watched->abort();
    });
    // An answer larger than any the service gives is cut off as it arrives, not held in memory.
    const auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
        [tooLarge, watched = reply.get()](qint64 received, qint64 total) {
            if (!*tooLarge && (received > largestAnswerBytes || total > largestAnswerBytes)) {
                *tooLarge = true;
                watched->abort();
            }
        });
    co_await reply.get();
    cancel.removeCallback(cancelId);
    if (*tooLarge && !cancel.isCancelled())
        throw APIError::unexpectedStatus(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    co_return answerOf(*reply, cancel.isCancelled());
}

QCoro::Task<Tokens> APIClient::refreshedTokens(QString replacing)
{
    loadTokens();
    if (!m_tokens)
        throw APIError::signedOut();
    if (m_tokens->accessToken != replacing) {
        // co_return moves from a non-const lvalue: hand out a copy, never the held tokens.
        const Tokens current = *m_tokens;
        co_return current;
    }
    const std::shared_ptr<RefreshFlight> flight = m_refresh ? m_refresh : startRefresh();
    const QFuture<Tokens> outcome = flight->outcome;
    co_return co_await outcome;
}

std::shared_ptr<APIClient::RefreshFlight> APIClient::startRefresh()
{
    auto flight = std::make_shared<RefreshFlight>();
    flight->promise.start();
    m_refresh = flight;
    // Runs on its own: no caller's cancellation reaches it. It may also end before this returns.
    runRefresh(flight, m_tokens->refreshToken, m_generation);
    return flight;
}

QCoro::Task<> APIClient::runRefresh(
    std::shared_ptr<RefreshFlight> flight, QString refreshToken, quint64 generation)
{
    // Its waiters are woken whatever becomes of the client.
    co_await whileAlive(this, settle(flight, refresh(std::move(refreshToken), generation, flight->cancel)));
    if (m_refresh == flight)
        m_refresh.reset();
}

QCoro::Task<> APIClient::settle(std::shared_ptr<RefreshFlight> flight, QCoro::Task<Tokens> refresh)
{
    std::exception_ptr failure;
    Tokens tokens;
    try {
        tokens = co_await std::move(refresh);
    } catch (...) {
        failure = std::current_exception();
    }
    // A promise left unfinished would end its waiters badly.
    if (failure)
        flight->promise.setException(failure);
    else
        flight->promise.addResult(tokens);
    flight->promise.finish();
}

QCoro::Task<Tokens> APIClient::refresh(QString refreshToken, quint64 generation, CancelToken cancel)
{
    const APIRequest<TokenResponse> request(APIMethod::post, QStringLiteral("/api/v1/auth/refresh"),
        JsonWriter().add(QStringLiteral("refreshToken"), refreshToken), false);
    std::optional<APIError> failure;
    TokenResponse response;
    try {
        const QByteArray body = co_await whileAlive(this, perform(request, QString(), cancel));
        response = decodeAnswer<TokenResponse>(request.decode, body);
    } catch (const APIError& error) {
        failure = error;
    }
    // The tokens were dropped or replaced while the answer was on its way: it no longer counts.
    if (generation != m_generation)
        throw cancelled();

    if (!failure) {
        const Tokens tokens = response.tokens(m_clock.now());
        m_tokens = tokens;
        m_didLoadTokens = true;
        saveTokens(tokens);
        co_return tokens;
    }
    if (failure->kind() == APIError::Kind::server && failure->code() == refreshTokenRotatedCode) {
        // Another process sharing the item may have refreshed first and stored its tokens.
        const std::optional<Tokens> stored = m_tokenStore.reload();
        if (stored && stored->refreshToken != refreshToken) {
            m_tokens = stored;
            m_didLoadTokens = true;
            co_return *stored;
        }
    } else if (failure->isRetryable() || failure->kind() == APIError::Kind::unexpectedStatus) {
        // An answer without the service's error body comes from something in between (a proxy's
        // or a captive portal's page) and says nothing about the tokens: they stay, to be renewed
        // by a later request.
        throw *failure;
    }
    signOut();
    throw APIError::signedOut();
}

void APIClient::signOut()
{
    loadTokens();
    if (!m_tokens)
        return;
    clearTokens();
    QTimer::singleShot(0, &NotificationCenter::shared(),
        [] { NotificationCenter::shared().post(notifications::signedOut); });
}

void APIClient::clearTokens()
{
    const std::shared_ptr<RefreshFlight> flight = std::exchange(m_refresh, nullptr);
    ++m_generation;
    m_tokens.reset();
    m_didLoadTokens = true;
    m_tokenStore.clear();
    // Last: aborting the exchange may resume the refresh at once, and it must find the
    // state already settled.
    if (flight)
        flight->cancel.cancel();
}

void APIClient::store(const TokenResponse& response)
{
    ++m_generation;
    const Tokens tokens = response.tokens(m_clock.now());
    m_tokens = tokens;
    m_didLoadTokens = true;
    saveTokens(tokens);
}

void APIClient::saveTokens(const Tokens& tokens)
{
    // The store keeps them in memory and says so when the keyring refuses them.
    if (m_tokenStore.save(tokens))
        m_lastStoreFailure = QDateTime();
    else
        m_lastStoreFailure = m_clock.now();
}

void APIClient::retryStoringTokens()
{
    if (!m_lastStoreFailure.isValid() || m_lastStoreFailure.msecsTo(m_clock.now()) < tokenStoreRetryMs)
        return;
    storeUnsavedTokens();
}

bool APIClient::storeUnsavedTokens()
{
    if (!m_tokenStore.hasUnsavedTokens()) {
        m_lastStoreFailure = QDateTime();
        return true;
    }
    const bool stored = m_tokenStore.retrySave();
    m_lastStoreFailure = stored ? QDateTime() : m_clock.now();
    return stored;
}

QCoro::Task<QString> APIClient::accessToken(double seconds)
{
    loadTokens();
    if (!m_tokens)
        throw APIError::signedOut();
    retryStoringTokens();
    if (seconds * 1000.0 > double(remainingMs(*m_tokens))) {
        const Tokens renewed = co_await refreshedTokens(m_tokens->accessToken);
        co_return renewed.accessToken;
    }
    const QString current = m_tokens->accessToken; // a copy, as in refreshedTokens
    co_return current;
}

QCoro::Task<> APIClient::logout()
{
    loadTokens();
    if (!m_tokens)
        co_return;
    const QString accessToken = m_tokens->accessToken;
    clearTokens();
    const APIRequest<EmptyResponse> request(APIMethod::post, QStringLiteral("/api/v1/auth/logout"));
    try {
        co_await perform(request, accessToken, CancelToken());
    } catch (...) {
        // The tokens are gone either way; the service's answer changes nothing.
    }
}

} // namespace kerplin
