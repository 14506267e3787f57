#pragma once

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/TokenResponse.h"
#include "api/Tokens.h"
#include "base/CancelToken.h"
#include "base/Clock.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace kerplin {

class TokenStore;

// The one client of the service: every server call goes through send(). It owns the tokens,
// renews them shortly before they run out and once more when the service calls the access
// token expired (one refresh shared by every caller that needs it), and gives them up,
// posting notifications::signedOut, when the service refuses the tokens still in use.
//
// Lives on the GUI thread; its token state is touched only by its own operations, and every
// step after a suspension works on the state of that moment.
class APIClient : public QObject
{
    Q_OBJECT
public:
    // An access token with less left than this is renewed before it is sent.
    static constexpr qint64 refreshLeewayMs = 30'000;
    // The whole exchange, and the longest pause in it.
    static constexpr int requestTimeoutMs = 60'000;
    static constexpr int transferTimeoutMs = 15'000;
    // Sends of one authorised request at most: the first, once more after renewing an expired
    // token, and once more when a refusal names a token a refresh had replaced meanwhile.
    static constexpr int maxAttempts = 3;
    // While the keyring refuses the tokens in use (locked), requests and token hand-outs offer
    // them to it again at most this often.
    static constexpr qint64 tokenStoreRetryMs = 30'000;

    APIClient(
        QUrl baseURL, TokenStore& tokenStore, Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~APIClient() override;

    const QUrl& baseURL() const { return m_baseURL; }

    // The decoded answer, or an APIError. Cancelling `cancel` aborts the exchange in progress
    // (APIError::network with OperationCanceledError); it never cancels a refresh that other
    // callers share.
    template <typename Response>
    QCoro::Task<Response> send(APIRequest<Response> request, CancelToken cancel = CancelToken());

    // An access token valid at least `seconds` more, refreshed first when needed. Throws
    // APIError::signedOut without tokens, and what the refresh throws.
    QCoro::Task<QString> accessToken(double seconds);
    // Makes the tokens of a successful sign-in the tokens in use and saves them.
    void store(const TokenResponse& response);
    // The user's logout: drops the tokens, then tells the service with the old access token.
    // Never throws; the service's answer is not looked at.
    QCoro::Task<> logout();
    // Drops the tokens and the stored item and cancels a refresh in flight; an answer to that
    // refresh arriving later changes nothing.
    void clearTokens();
    // Offers the keyring the tokens it did not take before, now (on the way out, say): the
    // next start must find the tokens in use, not ones the service has already replaced. True
    // when nothing is left unsaved.
    bool storeUnsavedTokens();

private:
    struct RefreshFlight;

    // The 2xx body of `request`, after the token rules of authorised requests.
    QCoro::Task<QByteArray> exchange(APIRequestBase request, CancelToken cancel);
    // One HTTP exchange: the 2xx body, else the APIError it comes to.
    QCoro::Task<QByteArray> perform(APIRequestBase request, QString accessToken, CancelToken cancel);
    // Tokens whose access token is not `replacing`: the current ones when they were renewed
    // meanwhile, else those of the one shared refresh.
    QCoro::Task<Tokens> refreshedTokens(QString replacing);
    std::shared_ptr<RefreshFlight> startRefresh();
    QCoro::Task<> runRefresh(std::shared_ptr<RefreshFlight> flight, QString refreshToken, quint64 generation);
    // Hands the flight's waiters what `refresh` comes to.
    static QCoro::Task<> settle(std::shared_ptr<RefreshFlight> flight, QCoro::Task<Tokens> refresh);
    // One call of the refresh endpoint.
    QCoro::Task<Tokens> refresh(QString refreshToken, quint64 generation, CancelToken cancel);
    // Gives the tokens up after the service refused them; announces it once.
    void signOut();
    void loadTokens();
    // storeUnsavedTokens(), at most every tokenStoreRetryMs.
    void retryStoringTokens();
    void saveTokens(const Tokens& tokens);
    qint64 remainingMs(const Tokens& tokens) const;

    template <typename Response>
    static Response decodeAnswer(typename APIRequest<Response>::Decode decode, const QByteArray& body);

    QNetworkAccessManager m_network;
    const QUrl m_baseURL;
    TokenStore& m_tokenStore;
    Clock& m_clock;
    std::optional<Tokens> m_tokens;
    bool m_didLoadTokens = false;
    std::shared_ptr<RefreshFlight> m_refresh;
    // When the keyring last refused the tokens in use.
    QDateTime m_lastStoreFailure;
    // Moves whenever the tokens are dropped or replaced from outside a refresh, so a refresh
    // that started before can tell its answer is stale.
    quint64 m_generation = 0;
};

template <typename Response>
Response APIClient::decodeAnswer(typename APIRequest<Response>::Decode decode, const QByteArray& body)
{
    try {
        return decode(body);
    } catch (const DecodingError& error) {
        throw APIError::decoding(error);
    }
}

template <typename Response>
QCoro::Task<Response> APIClient::send(APIRequest<Response> request, CancelToken cancel)
{
    const auto decode = request.decode;
    const QByteArray body = co_await exchange(std::move(request), std::move(cancel));
    co_return decodeAnswer<Response>(decode, body);
}

} // namespace kerplin
