#pragma once

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "base/CancelToken.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace kerplin {

// One HTTP exchange with the service, as the client makes it: nothing cached and no cookies, a
// bearer token only when one is given and never across a redirect to another origin, the whole
// exchange and its longest pause bounded, an answer larger than any the service gives cut off.
// Knows nothing of tokens' lives. Lives on the GUI thread.
class APITransport
{
public:
    // The whole exchange, and the longest pause in it.
    static constexpr int requestTimeoutMs = 60'000;
    static constexpr int transferTimeoutMs = 15'000;
    // Far above any real answer of the service; a larger one is an unexpected answer.
    static constexpr qint64 largestAnswerBytes = 4 * 1024 * 1024;

    explicit APITransport(QUrl baseURL);

    const QUrl& baseURL() const { return m_baseURL; }

    // The 2xx body of `request` sent with `accessToken` (none when empty), else the APIError it
    // comes to. Cancelling `cancel` aborts it (APIError::network with OperationCanceledError);
    // Qt's own limits end it as TimeoutError.
    QCoro::Task<QByteArray> perform(APIRequestBase request, QString accessToken, CancelToken cancel);

    // What a call ends with when the exchange was cancelled: the transport's own cancellation.
    static APIError cancelled();
    // A 2xx body read by `decode`, a DecodingError turned into APIError::decoding.
    template <typename Response>
    static Response decodeAnswer(typename APIRequest<Response>::Decode decode, const QByteArray& body);

private:
    QNetworkAccessManager m_network;
    const QUrl m_baseURL;
};

template <typename Response>
Response APITransport::decodeAnswer(typename APIRequest<Response>::Decode decode, const QByteArray& body)
{
    try {
        return decode(body);
    } catch (const DecodingError& error) {
        throw APIError::decoding(error);
    }
}

} // namespace kerplin
