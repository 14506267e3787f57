#pragma once

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/APITransport.h"
#include "api/TokenKeeper.h"
#include "api/TokenResponse.h"
#include "base/CancelToken.h"
#include "base/Clock.h"

#include <QObject>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace kerplin {

class TokenStore;

// The one client of the service: every server call goes through send(). It keeps the tokens'
// rules for an authorised request: the access token renewed shortly before it runs out and once
// more when the service calls it expired (TokenKeeper's one shared refresh), the request sent
// again with tokens a refresh replaced meanwhile, and the tokens given up, posting
// notifications::signedOut, when the service refuses the ones still in use. The exchange itself
// is APITransport's.
//
// Lives on the GUI thread. A request under way when the client is destroyed ends its caller's
// coroutine (ContextEnded, see whileAlive).
class APIClient : public QObject
{
    Q_OBJECT
public:
    // An access token with less left than this is renewed before it is sent.
    static constexpr qint64 refreshLeewayMs = 30'000;
    // Sends of one authorised request at most: the first, once more after renewing an expired
    // token, and once more when a refusal names a token a refresh had replaced meanwhile.
    static constexpr int maxAttempts = 3;

    APIClient(
        QUrl baseURL, TokenStore& tokenStore, Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~APIClient() override;

    const QUrl& baseURL() const { return m_transport.baseURL(); }

    // The decoded answer, or an APIError. Cancelling `cancel` aborts the exchange in progress
    // (APIError::network with OperationCanceledError); it never cancels a refresh that other
    // callers share.
    template <typename Response>
    QCoro::Task<Response> send(APIRequest<Response> request, CancelToken cancel = CancelToken());

    // An access token valid at least `seconds` more, refreshed first when needed. Throws
    // APIError::signedOut without tokens, and what the refresh throws.
    QCoro::Task<QString> accessToken(double seconds);
    // Makes the tokens of a successful sign-in the tokens in use and saves them.
    void store(const TokenResponse& response) { m_tokens.store(response); }
    // The user's logout: drops the tokens, then tells the service with the old access token.
    // Never throws; the service's answer is not looked at.
    QCoro::Task<> logout();
    // Drops the tokens and the stored item and cancels a refresh in flight; an answer to that
    // refresh arriving later changes nothing.
    void clearTokens() { m_tokens.clear(); }
    // Offers the keyring the tokens it did not take before, now (on the way out, say): the
    // next start must find the tokens in use, not ones the service has already replaced. True
    // when nothing is left unsaved.
    bool storeUnsavedTokens() { return m_tokens.storeUnsaved(); }

private:
    // The 2xx body of `request`, after the token rules of authorised requests.
    QCoro::Task<QByteArray> exchange(APIRequestBase request, CancelToken cancel);

    APITransport m_transport;
    // Declared after the transport its refreshes go through.
    TokenKeeper m_tokens;
};

template <typename Response>
QCoro::Task<Response> APIClient::send(APIRequest<Response> request, CancelToken cancel)
{
    const auto decode = request.decode;
    const QByteArray body = co_await exchange(std::move(request), std::move(cancel));
    co_return APITransport::decodeAnswer<Response>(decode, body);
}

} // namespace kerplin
