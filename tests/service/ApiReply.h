#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace kerplin::testservice {

// What a route answers. Failures carry the service's error body
// {"code", "message", "retryAfterSeconds", "fieldErrors"}.
struct ApiReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;

    static ApiReply json(const QJsonObject& object, int status = 200);
    static ApiReply noContent();
    static ApiReply redirect(const QString& location);
    static ApiReply raw(int status, const QByteArray& body, const QByteArray& contentType);
    static ApiReply error(int status, const QString& code, const QString& message,
        std::optional<int> retryAfterSeconds = std::nullopt, const QJsonArray& fieldErrors = {});

    // The common failures, with the same codes and texts everywhere.
    static ApiReply invalidInput(const QJsonArray& fieldErrors);
    static ApiReply unauthorized();
    static ApiReply tokenExpired();
    static ApiReply notFound();
    static ApiReply methodNotAllowed();
    static ApiReply unsupportedMediaType();
    // The path names no friend of the user.
    static ApiReply friendNotFound();
    static ApiReply squishCooldown(int retryAfterSeconds);
};

} // namespace kerplin::testservice
