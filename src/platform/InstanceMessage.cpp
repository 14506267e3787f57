#include "InstanceMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace kerplin {

namespace {

using std::chrono::milliseconds;

const QString sentKey = QStringLiteral("sent");
const QString waitKey = QStringLiteral("wait");
const QString urlsKey = QStringLiteral("urls");
const QString versionKey = QStringLiteral("version");
const QString sentSinceBootKey = QStringLiteral("sentSinceBoot");

// Whole non-negative numbers only: a double would round a hostile value into anything.
bool isCount(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() >= 0 && value.toDouble() == double(value.toInteger());
}

} // namespace

QByteArray InstanceMessage::encode(const QStringList& urls, const QDateTime& sent,
    std::optional<milliseconds> sentSinceBoot, milliseconds wait)
{
    QJsonObject object {{sentKey, sent.toMSecsSinceEpoch()}, {waitKey, qint64(wait.count())},
        {urlsKey, QJsonArray::fromStringList(urls)}, {versionKey, version}};
    if (sentSinceBoot)
        object.insert(sentSinceBootKey, qint64(sentSinceBoot->count()));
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
        return {State::malformed};
    const qsizetype total = headerSize + static_cast<qsizetype>(length);
    if (received.size() < total)
        return {};
    if (received.size() > total)
        return {State::malformed};

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(received.mid(headerSize), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {State::malformed};
    const QJsonObject object = doc.object();
    const QJsonValue sent = object.value(sentKey);
    const QJsonValue wait = object.value(waitKey);
    const QJsonValue versionValue = object.value(versionKey);
    const QJsonValue sinceBoot = object.value(sentSinceBootKey);
    if (!isCount(sent) || !isCount(wait) || !object.value(urlsKey).isArray()
        || !(versionValue.isUndefined() || isCount(versionValue))
        || !(sinceBoot.isUndefined() || isCount(sinceBoot)))
        return {State::malformed};
    Decoded decoded {State::complete};
    decoded.version = int(std::min<qint64>(versionValue.toInteger(), std::numeric_limits<int>::max()));
    decoded.wait = milliseconds(wait.toInteger());
    decoded.sent = milliseconds(sent.toInteger());
    if (!sinceBoot.isUndefined())
        decoded.sentSinceBoot = milliseconds(sinceBoot.toInteger());
    for (const QJsonValue& value : object.value(urlsKey).toArray()) {
        if (!value.isString())
            return {State::malformed};
        decoded.urls << value.toString();
    }
    return decoded;
}

namespace {

// The answer of an instance that is not ending.
InstanceMessage::Answer answerWhileRunning(
    const InstanceMessage::Decoded& message, const QDateTime& wallNow, std::optional<milliseconds> bootNow)
{
    if (message.version >= InstanceMessage::confirmedSince) {
        // The wall clock may have been stepped since it was sent: only the time since boot says
        // how late it is. Unread, the confirmation alone decides.
        if (message.sentSinceBoot && bootNow && *bootNow - *message.sentSinceBoot > message.wait)
            return {};
        return {InstanceMessage::takenOnceConfirmed, true};
    }
    // As the older builds judge it: overdue once more than its wait has passed since "sent".
    if (milliseconds(wallNow.toMSecsSinceEpoch()) - message.sent <= message.wait)
        return {InstanceMessage::taken, false};
    // The build that wrote the time since boot there: a moment on that clock, not yet overdue.
    if (bootNow && message.sent <= *bootNow && *bootNow - message.sent <= message.wait)
        return {InstanceMessage::taken, true};
    return {};
}

} // namespace

InstanceMessage::Answer InstanceMessage::Decoded::answerAt(
    const QDateTime& wallNow, std::optional<milliseconds> bootNow, bool ending) const
{
    const Answer answer = answerWhileRunning(*this, wallNow, bootNow);
    // An overdue message is dropped all the same: its start has given up.
    if (!ending || !answer.byte)
        return answer;
    if (version >= InstanceMessage::version)
        return {InstanceMessage::ending};
    return {std::nullopt, false, true};
}

} // namespace kerplin
