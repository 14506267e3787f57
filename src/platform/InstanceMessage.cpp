#include "InstanceMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace kerplin {

namespace {
const QString sentKey = QStringLiteral("sent");
const QString waitKey = QStringLiteral("wait");
const QString urlsKey = QStringLiteral("urls");
} // namespace

QByteArray InstanceMessage::encode(
    const QStringList& urls, const QDateTime& sent, std::chrono::milliseconds wait)
{
    const QJsonObject object {{sentKey, sent.toMSecsSinceEpoch()}, {waitKey, qint64(wait.count())},
        {urlsKey, QJsonArray::fromStringList(urls)}};
    const QByteArray payload = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (payload.size() > maxPayload)
        return {};
    QByteArray frame(headerSize, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

InstanceMessage::Decoded InstanceMessage::decode(const QByteArray& received)
{
    if (received.size() < headerSize)
        return {};
    const quint32 length = qFromBigEndian<quint32>(received.constData());
    if (length == 0 || length > maxPayload)
        return {State::malformed, {}};
    const qsizetype total = headerSize + static_cast<qsizetype>(length);
    if (received.size() < total)
        return {};
    if (received.size() > total)
        return {State::malformed, {}};

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(received.mid(headerSize), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {State::malformed, {}};
    const QJsonObject object = doc.object();
    const QJsonValue sent = object.value(sentKey);
    const QJsonValue wait = object.value(waitKey);
    // Whole milliseconds only: a double would round a hostile value into anything.
    const auto isCount = [](const QJsonValue& value) {
        return value.isDouble() && value.toDouble() >= 0 && value.toDouble() == double(value.toInteger());
    };
    if (!isCount(sent) || !isCount(wait) || !object.value(urlsKey).isArray())
        return {State::malformed, {}};
    Decoded decoded {State::complete, {}, QDateTime::fromMSecsSinceEpoch(sent.toInteger(), Qt::UTC),
        std::chrono::milliseconds(wait.toInteger())};
    for (const QJsonValue& value : object.value(urlsKey).toArray()) {
        if (!value.isString())
            return {State::malformed, {}};
        decoded.urls << value.toString();
    }
    return decoded;
}

} // namespace kerplin
