#pragma once

#include "api/TokenResponse.h"
#include "api/Tokens.h"
#include "base/CancelToken.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace kerplin {

class APITransport;
class Clock;
class TokenStore;

// The sign-in's tokens as the client uses them, over their whole life: read from the token store
// at the first need, renewed by one refresh at a time that every caller needing it shares, saved
// again while the keyring refuses them, and given up. Every change made from outside a refresh
// (tokens stored or dropped) moves generation(), so a refresh or a request that began before can
// tell the tokens it went with are gone. Main thread only; its state is touched only by its own
// operations, and every step after a suspension works on the state of that moment.
class TokenKeeper final : public QObject
{
    Q_OBJECT
public:
    // While the keyring refuses the tokens in use (locked), they are offered to it again at most
    // this often.
    static constexpr qint64 tokenStoreRetryMs = 30'000;

    TokenKeeper(APITransport& transport, TokenStore& store, Clock& clock, QObject* parent = nullptr);
    ~TokenKeeper() override;

    // The tokens in use; none when signed out.
    const std::optional<Tokens>& current();
    quint64 generation() const { return m_generation; }
    // How long the access token of `tokens` has left.
    qint64 remainingMs(const Tokens& tokens) const;

    // Tokens whose access token is not `replacing`: the current ones when they were renewed
    // meanwhile, else those of the one shared refresh. Throws APIError::signedOut without
    // tokens, and what the refresh throws; a refresh the service refuses gives the tokens up.
    QCoro::Task<Tokens> renewed(QString replacing);

    // Makes the tokens of a successful sign-in the tokens in use and saves them.
    void store(const TokenResponse& response);
    // Drops the tokens and the stored item and cancels a refresh in flight; an answer to that
    // refresh arriving later changes nothing.
    void clear();
    // Gives the tokens in use up after the service refused them, and announces it once
    // (notifications::signedOut).
    void giveUp();
    // Offers the keyring the tokens it refused, when it last did so long enough ago.
    void retryStoring();
    // Offers the keyring the tokens it did not take before, now. True when nothing is left
    // unsaved.
    bool storeUnsaved();

private:
    struct RefreshFlight;

    std::shared_ptr<RefreshFlight> startRefresh();
    QCoro::Task<> runRefresh(std::shared_ptr<RefreshFlight> flight, QString refreshToken, quint64 generation);
    // Hands the flight's waiters what `refresh` comes to.
    static QCoro::Task<> settle(std::shared_ptr<RefreshFlight> flight, QCoro::Task<Tokens> refresh);
    // One call of the refresh endpoint.
    QCoro::Task<Tokens> refresh(QString refreshToken, quint64 generation, CancelToken cancel);
    void save(const Tokens& tokens);

    APITransport& m_transport;
    TokenStore& m_store;
    Clock& m_clock;
    std::optional<Tokens> m_tokens;
    bool m_loaded = false;
    std::shared_ptr<RefreshFlight> m_refresh;
    // When the keyring last refused the tokens in use.
    QDateTime m_lastStoreFailure;
    quint64 m_generation = 0;
};

} // namespace kerplin
