/*
 * Builds the service's HTTP answers. json, noContent, redirect and raw fill the four ApiReply
 * fields directly. error assembles the JSON error body and passes it to json. The named failures
 * call error with fixed statuses, codes and messages, so each route answers the same failure the
 * same way.
 */
#include "ApiReply.h"

#include <QJsonDocument>

namespace kerplin::testservice {

ApiReply ApiReply::json(const QJsonObject& object, int status)
{
    // Compact serialisation puts the body on one line, and JSON answers always get their content
    // type. No extra headers are added.
    return ApiReply {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json", {}};
}

ApiReply ApiReply::noContent()
{
    // A 204 carries no body and no content type; both stay empty arrays.
    return ApiReply {204, {}, {}, {}};
}

ApiReply ApiReply::redirect(const QString& location)
{
    // The location goes out as UTF-8 bytes in a Location header, with an empty body.
    return ApiReply {302, {}, {}, {{"Location", location.toUtf8()}}};
}

ApiReply ApiReply::raw(int status, const QByteArray& body, const QByteArray& contentType)
{
    return ApiReply {status, body, contentType, {}};
}

ApiReply ApiReply::error(int status, const QString& code, const QString& message,
    std::optional<int> retryAfterSeconds, const QJsonArray& fieldErrors)
{
    QJsonObject body {{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    // retryAfterSeconds appears only when given, so squishCooldown(7) yields
    // {"code":"SQUISH_COOLDOWN","message":...,"retryAfterSeconds":7}, while notFound() has just
    // code and message.
    if (retryAfterSeconds)
        body.insert(QStringLiteral("retryAfterSeconds"), *retryAfterSeconds);
    // Empty fieldErrors are left out of the body rather than sent as [].
    if (!fieldErrors.isEmpty())
        body.insert(QStringLiteral("fieldErrors"), fieldErrors);
    return json(body, status);
}

ApiReply ApiReply::invalidInput(const QJsonArray& fieldErrors)
{
    return error(400, QStringLiteral("INVALID_INPUT"), QStringLiteral("입력한 값을 확인해 주세요"),
        std::nullopt, fieldErrors);
}

ApiReply ApiReply::unauthorized()
{
    return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("다시 로그인해 주세요"));
}

ApiReply ApiReply::tokenExpired()
{
    return error(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("로그인이 만료됐어요"));
}

ApiReply ApiReply::notFound()
{
    return error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("찾을 수 없어요"));
}

ApiReply ApiReply::methodNotAllowed()
{
    return error(405, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("지원하지 않는 요청이에요"));
}

ApiReply ApiReply::unsupportedMediaType()
{
    return error(415, QStringLiteral("UNSUPPORTED_MEDIA_TYPE"), QStringLiteral("JSON으로 보내 주세요"));
}

ApiReply ApiReply::friendNotFound()
{
    return error(404, QStringLiteral("FRIEND_NOT_FOUND"), QStringLiteral("친구를 찾을 수 없어요"));
}

ApiReply ApiReply::squishCooldown(int retryAfterSeconds)
{
    return error(429, QStringLiteral("SQUISH_COOLDOWN"), QStringLiteral("조금 있다가 다시 꾹 눌러 주세요"),
        retryAfterSeconds);
}

} // namespace kerplin::testservice
