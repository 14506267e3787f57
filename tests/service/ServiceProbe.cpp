/*
 * Test-side HTTP client and fixture. start builds a request against the base URL with a JSON
 * Accept header, an optional bearer token and a content type. finish then blocks until the reply
 * is done and copies status, error, body and headers into an Answer. send, get and sendJson chain
 * these two calls. browserSignIn and exchange play the browser's and the app's halves of a PKCE
 * sign-in, using a PkcePair made here.
 */
#include "ServiceProbe.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

namespace kerplin::testservice::test {

QJsonObject Answer::json() const
{
    // A body that is not a JSON object gives an empty object, so code() then yields an empty
    // string.
    return QJsonDocument::fromJson(body).object();
}

QByteArray Answer::header(const QByteArray& name) const
{
    // Header names are compared case-insensitively, and the first match wins; an absent header
    // gives an empty array.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ServiceProbe::ServiceProbe(const QUrl& base)
    : m_base(base)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // Redirects are not followed, so browserSignIn can read the 302 and its Location to the
    // kerplin: callback itself.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ServiceProbe::~ServiceProbe() = default;

QNetworkReply* ServiceProbe::start(const QByteArray& method, const QString& pathAndQuery,
    const QString& token, const QByteArray& body, const QByteArray& contentType)
{
    // resolved() lets a pathAndQuery starting with "/" replace the base URL's path while keeping
    // its scheme, host and port.
    QNetworkRequest request(m_base.resolved(QUrl(pathAndQuery)));
    request.setRawHeader("Accept", "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    // Content-Type is sent only when there is a body to describe.
    if (!body.isEmpty() && !contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    return m_network->sendCustomRequest(request, method, body);
}

Answer ServiceProbe::finish(QNetworkReply* reply)
{
    // The wait is needed only for an unfinished reply; a reply that has already finished will not
    // emit finished again.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // On timeout the Answer is built from the unfinished reply, so status stays 0 because
        // there is no HTTP status attribute.
        QTimer::singleShot(10000, &loop, [&loop] {
            qWarning("ServiceProbe: no answer within 10 s");
            loop.quit();
        });
        loop.exec();
    }
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = reply->error();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    // The reply belongs to the network manager; everything needed has been copied into the Answer,
    // so it is released through the event loop.
    reply->deleteLater();
    return answer;
}

Answer ServiceProbe::send(const QByteArray& method, const QString& pathAndQuery, const QString& token,
    const QByteArray& body, const QByteArray& contentType)
{
    return finish(start(method, pathAndQuery, token, body, contentType));
}

Answer ServiceProbe::get(const QString& pathAndQuery, const QString& token)
{
    return send("GET", pathAndQuery, token);
}

Answer ServiceProbe::sendJson(
    const QByteArray& method, const QString& path, const QJsonObject& body, const QString& token)
{
    return send(method, path, token, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString ServiceProbe::browserSignIn(const QString& challenge, const QString& petKind, const QString& provider)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("challenge"), challenge);
    query.addQueryItem(QStringLiteral("petKind"), petKind);
    const Answer page
        = get(QStringLiteral("/api/v1/auth/oauth2/%1?%2").arg(provider, query.toString(QUrl::FullyEncoded)));
    const QUrl callback(QString::fromUtf8(page.header("Location")));
    if (page.status != 302 || callback.scheme() != QLatin1String("kerplin")
        || callback.host() != QLatin1String("auth") || callback.path() != QLatin1String("/callback"))
        return {};
    return QUrlQuery(callback).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}

Answer ServiceProbe::exchange(const QString& code, const QString& verifier)
{
    return sendJson("POST", QStringLiteral("/api/v1/auth/token"),
        QJsonObject {{QStringLiteral("code"), code}, {QStringLiteral("codeVerifier"), verifier},
            {QStringLiteral("deviceName"), QStringLiteral("test-machine")}});
}

PkcePair PkcePair::make()
{
    // 32 random bytes give 43 unpadded base64url characters. That is the shortest verifier
    // SignInCodes accepts, and SHA-256's 32-byte digest likewise encodes to the required
    // 43-character challenge.
    QByteArray random(32, Qt::Uninitialized);
    for (char& c : random)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    PkcePair pair;
    pair.verifier = QString::fromLatin1(random.toBase64(options));
    pair.challenge = QString::fromLatin1(
        QCryptographicHash::hash(pair.verifier.toLatin1(), QCryptographicHash::Sha256).toBase64(options));
    return pair;
}

bool ServiceTestCase::startService(const QDateTime& now)
{
    service = std::make_unique<TestService>();
    if (!service->start())
        return false;
    // The clock is set only after the service has started; a failed start returns before any probe
    // exists.
    service->setNow(now);
    probe = std::make_unique<ServiceProbe>(service->baseUrl());
    return true;
}

void ServiceTestCase::stopService()
{
    // The probe goes first, then the service it talks to.
    probe.reset();
    service.reset();
}

} // namespace kerplin::testservice::test
