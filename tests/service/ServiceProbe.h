#pragma once

#include "TestService.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <memory>

namespace kerplin::testservice::test {

// What came back for one request.
struct Answer
{
    int status = 0; // 0 when no HTTP answer came
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    QJsonObject json() const;
    QString code() const { return json().value(QStringLiteral("code")).toString(); }
    QByteArray header(const QByteArray& name) const;
};

// Plain HTTP against the service with QNetworkAccessManager, the way any client would talk to
// it: no code of the app. Each call waits until its reply has finished.
class ServiceProbe
{
public:
    explicit ServiceProbe(const QUrl& base);
    ~ServiceProbe();

    // Starts a request and leaves it running.
    QNetworkReply* start(const QByteArray& method, const QString& pathAndQuery,
        const QString& token = QString(), const QByteArray& body = QByteArray(),
        const QByteArray& contentType = "application/json");
    static Answer finish(QNetworkReply* reply);

    Answer send(const QByteArray& method, const QString& pathAndQuery, const QString& token = QString(),
        const QByteArray& body = QByteArray(), const QByteArray& contentType = "application/json");
    Answer get(const QString& pathAndQuery, const QString& token = QString());
    Answer sendJson(const QByteArray& method, const QString& path, const QJsonObject& body,
        const QString& token = QString());

    // The browser's part of a sign-in: opens the provider's page and answers the code of the
    // redirect to the app's callback (empty when there was none).
    QString browserSignIn(const QString& challenge, const QString& petKind = QStringLiteral("CHOCO"),
        const QString& provider = QStringLiteral("google"));
    // The app's part: trades a code and verifier for tokens.
    Answer exchange(const QString& code, const QString& verifier);

private:
    QUrl m_base;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// A PKCE verifier and its S256 challenge, worked out here on their own.
struct PkcePair
{
    QString verifier;
    QString challenge;
    static PkcePair make();
};

// The common fixture: a service started on a free port with its clock stopped at `now`, and a
// probe pointed at it; `stopService` drops both.
class ServiceTestCase : public QObject
{
protected:
    std::unique_ptr<TestService> service;
    std::unique_ptr<ServiceProbe> probe;

    bool startService(const QDateTime& now);
    void stopService();
};

} // namespace kerplin::testservice::test
