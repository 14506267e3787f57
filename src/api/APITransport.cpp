#include "APITransport.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace kerplin {

namespace {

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

APITransport::APITransport(QUrl baseURL)
    : m_baseURL(std::move(baseURL))
{
    m_network.setTransferTimeout(transferTimeoutMs);
    m_network.setCache(nullptr);
    // The bearer token must never follow a redirect to another origin.
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

APIError APITransport::cancelled()
{
    return APIError::network(QNetworkReply::OperationCanceledError);
}

QCoro::Task<QByteArray> APITransport::perform(APIRequestBase request, QString accessToken, CancelToken cancel)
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

} // namespace kerplin
