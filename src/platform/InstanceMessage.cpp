#include "InstanceMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

namespace kerplin {

QByteArray InstanceMessage::encode(const QStringList& urls)
{
    const QByteArray payload = QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact);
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
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {State::malformed, {}};
    QStringList urls;
    for (const QJsonValue& value : doc.array()) {
        if (!value.isString())
            return {State::malformed, {}};
        urls << value.toString();
    }
    return {State::complete, urls};
}

} // namespace kerplin
