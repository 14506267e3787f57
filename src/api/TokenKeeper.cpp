#include "TokenKeeper.h"

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/APITransport.h"
#include "api/TokenStore.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "base/WhileAlive.h"

#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <qcoro/qcorofuture.h>

namespace kerplin {

namespace {
const QString refreshTokenRotatedCode = QStringLiteral("REFRESH_TOKEN_ROTATED");
} // namespace

// The one refresh in flight, shared by everyone who waits for it. The coroutine running it
// holds it too, so forgetting or cancelling it never ends a running frame.
struct TokenKeeper::RefreshFlight
{
    QPromise<Tokens> promise;
    QFuture<Tokens> outcome = promise.future();
    CancelToken cancel;
};

TokenKeeper::TokenKeeper(APITransport& transport, TokenStore& store, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
    , m_store(store)
    , m_clock(clock)
{ }

TokenKeeper::~TokenKeeper() = default;

const std::optional<Tokens>& TokenKeeper::current()
{
    if (!m_loaded) {
        m_tokens = m_store.load();
        m_loaded = true;
    }
    return m_tokens;
}

qint64 TokenKeeper::remainingMs(const Tokens& tokens) const
{
    return m_clock.now().msecsTo(tokens.accessExpiresAt);
}

QCoro::Task<Tokens> TokenKeeper::renewed(QString replacing)
{
    if (!current())
        throw APIError::signedOut();
    if (m_tokens->accessToken != replacing) {
        // co_return moves from a non-const lvalue: hand out a copy, never the held tokens.
        const Tokens tokens = *m_tokens;
        co_return tokens;
    }
    const std::shared_ptr<RefreshFlight> flight = m_refresh ? m_refresh : startRefresh();
    const QFuture<Tokens> outcome = flight->outcome;
    co_return co_await outcome;
}

std::shared_ptr<TokenKeeper::RefreshFlight> TokenKeeper::startRefresh()
{
    auto flight = std::make_shared<RefreshFlight>();
    flight->promise.start();
    m_refresh = flight;
    // Runs on its own: no caller's cancellation reaches it. It may also end before this returns.
    runRefresh(flight, m_tokens->refreshToken, m_generation);
    return flight;
}

QCoro::Task<> TokenKeeper::runRefresh(
    std::shared_ptr<RefreshFlight> flight, QString refreshToken, quint64 generation)
{
    // Its waiters are woken whatever becomes of the keeper.
    co_await whileAlive(this, settle(flight, refresh(std::move(refreshToken), generation, flight->cancel)));
    if (m_refresh == flight)
        m_refresh.reset();
}

QCoro::Task<> TokenKeeper::settle(std::shared_ptr<RefreshFlight> flight, QCoro::Task<Tokens> refresh)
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

QCoro::Task<Tokens> TokenKeeper::refresh(QString refreshToken, quint64 generation, CancelToken cancel)
{
    const APIRequest<TokenResponse> request(APIMethod::post, QStringLiteral("/api/v1/auth/refresh"),
        JsonWriter().add(QStringLiteral("refreshToken"), refreshToken), false);
    std::optional<APIError> failure;
    TokenResponse response;
    try {
        const QByteArray body = co_await whileAlive(this, m_transport.perform(request, QString(), cancel));
        response = APITransport::decodeAnswer<TokenResponse>(request.decode, body);
    } catch (const APIError& error) {
        failure = error;
    }
    // The tokens were dropped or replaced while the answer was on its way: it no longer counts.
    if (generation != m_generation)
        throw APITransport::cancelled();

    if (!failure) {
        const Tokens tokens = response.tokens(m_clock.now());
        m_tokens = tokens;
        m_loaded = true;
        save(tokens);
        co_return tokens;
    }
    if (failure->kind() == APIError::Kind::server && failure->code() == refreshTokenRotatedCode) {
        // Another process sharing the item may have refreshed first and stored its tokens.
        const std::optional<Tokens> stored = m_store.reload();
        if (stored && stored->refreshToken != refreshToken) {
            m_tokens = stored;
            m_loaded = true;
            co_return *stored;
        }
    } else if (failure->isRetryable() || failure->kind() == APIError::Kind::unexpectedStatus) {
        // An answer without the service's error body comes from something in between (a proxy's
        // or a captive portal's page) and says nothing about the tokens: they stay, to be renewed
        // by a later request.
        throw *failure;
    }
    giveUp();
    throw APIError::signedOut();
}

void TokenKeeper::giveUp()
{
    if (!current())
        return;
    clear();
    QTimer::singleShot(0, &NotificationCenter::shared(),
        [] { NotificationCenter::shared().post(notifications::signedOut); });
}

void TokenKeeper::clear()
{
    const std::shared_ptr<RefreshFlight> flight = std::exchange(m_refresh, nullptr);
    ++m_generation;
    m_tokens.reset();
    m_loaded = true;
    m_store.clear();
    // Last: aborting the exchange may resume the refresh at once, and it must find the
    // state already settled.
    if (flight)
        flight->cancel.cancel();
}

void TokenKeeper::store(const TokenResponse& response)
{
    ++m_generation;
    const Tokens tokens = response.tokens(m_clock.now());
    m_tokens = tokens;
    m_loaded = true;
    save(tokens);
}

void TokenKeeper::save(const Tokens& tokens)
{
    // The store keeps them in memory and says so when the keyring refuses them.
    if (m_store.save(tokens))
        m_lastStoreFailure = QDateTime();
    else
        m_lastStoreFailure = m_clock.now();
}

void TokenKeeper::retryStoring()
{
    if (!m_lastStoreFailure.isValid() || m_lastStoreFailure.msecsTo(m_clock.now()) < tokenStoreRetryMs)
        return;
    storeUnsaved();
}

bool TokenKeeper::storeUnsaved()
{
    if (!m_store.hasUnsavedTokens()) {
        m_lastStoreFailure = QDateTime();
        return true;
    }
    const bool stored = m_store.retrySave();
    m_lastStoreFailure = stored ? QDateTime() : m_clock.now();
    return stored;
}

} // namespace kerplin
