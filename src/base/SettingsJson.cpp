/*
 * toValue and toJson mirror each other: each JSON type maps to one variant type. Anything else
 * becomes an invalid QVariant or a JSON null, which leaves the caller free to keep that entry
 * untouched. parse and format handle a whole file, and parse reports problems as text rather than
 * failing.
 */
#include "SettingsJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>

namespace kerplin {

namespace {

// Bytes have no JSON form of their own: they are kept as {"base64": "..."}.
const QString bytesTag = QStringLiteral("base64");

} // namespace

QVariant SettingsJson::toValue(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double: {
        // Whole numbers come back exactly, all 64 bits of them; QJsonValue keeps integer
        // literals as integers.
        const double d = v.toDouble();
        // The 9.2e18 bound keeps the cast inside qint64, whose limit is about 9.22e18. toInteger
        // then returns the literal exactly, e.g. 9007199254740993, which a double would round.
        // Values like 2.5 or 1e19 stay doubles.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9.2e18)
            return QVariant::fromValue<qint64>(v.toInteger(static_cast<qint64>(d)));
        return d;
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array: {
        QStringList list;
        for (const auto& item : v.toArray()) {
            // One non-string item makes the whole array unreadable, rather than yielding a partial
            // list.
            if (!item.isString())
                return {};
            list << item.toString();
        }
        return list;
    }
    case QJsonValue::Object: {
        const auto o = v.toObject();
        // Only an object whose sole key is "base64", holding a string, is bytes. {"base64": "x",
        // "n": 1} is not read.
        if (o.size() == 1 && o.value(bytesTag).isString())
            return QByteArray::fromBase64(o.value(bytesTag).toString().toLatin1());
        return {};
    }
    default:
        return {};
    }
}

QJsonValue SettingsJson::toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    // Every integer width is written as a 64-bit integer, which toValue reads back as qint64.
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(v.toStringList());
    case QMetaType::QByteArray:
        return QJsonObject {{bytesTag, QString::fromLatin1(v.toByteArray().toBase64())}};
    default:
        return QJsonValue::Null;
    }
}

SettingsJson::Parsed SettingsJson::parse(const QByteArray& data)
{
    // Empty or whitespace-only bytes, as in a freshly created file, give an empty object and no
    // error.
    if (data.trimmed().isEmpty())
        return {};
    QJsonParseError error {};
    const auto doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return {{}, QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)};
    if (!doc.isObject())
        return {{}, QStringLiteral("not a JSON object")};
    return {doc.object(), {}};
}

QByteArray SettingsJson::format(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace kerplin
