/*
 * Checks a JSON object field by field and collects one field error per problem instead of stopping
 * at the first. Each reader method looks up a key in m_object and checks its type through expect,
 * which records an error via fail and answers whether the type was right. The method then returns
 * the value, an empty value or std::nullopt. A nested reader puts m_where in front of its keys,
 * and absorb copies its errors into the parent. So a caller reads every field first, then asks ok
 * and answers failure if anything was recorded.
 */
#include "InputReader.h"

#include "WireFormat.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace kerplin::testservice {

InputReader::InputReader(const QByteArray& body)
{
    // A parse error and a valid document whose top level is an array or scalar both become the
    // single "body" error. m_object then stays empty, so every later lookup sees its key as
    // missing.
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(QStringLiteral("body"), QStringLiteral("not a JSON object"));
    else
        m_object = doc.object();
}

InputReader::InputReader(const QJsonValue& value, const QString& where)
    : m_where(where)
{
    // Appends directly instead of calling fail, which would name the field "<where>.<where>". This
    // way the error for a non-object "data" is named just "data".
    if (!value.isObject())
        m_errors.append(fieldError(where, QStringLiteral("not a JSON object")));
    else
        m_object = value.toObject();
}

bool InputReader::has(const QString& key) const
{
    return m_object.contains(key);
}

// A missing key gives an undefined value and an explicit null gives a null value; both are
// reported as "required". Any other wrong type is reported as "not " plus typeName, e.g. "not a
// string".
bool InputReader::expect(const QString& key, const QJsonValue& value, bool rightType, const QString& typeName)
{
    if (!rightType)
        fail(key,
            value.isUndefined() || value.isNull() ? QStringLiteral("required")
                                                  : QStringLiteral("not ") + typeName);
    return rightType;
}

QString InputReader::requiredString(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    // On error an empty QString comes back, which cannot be told from a real empty string, so
    // callers must check ok() and not the text.
    return expect(key, value, value.isString(), QStringLiteral("a string")) ? value.toString() : QString();
}

std::optional<QString> InputReader::optionalString(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    // Missing and null are handled before expect, so they give nullopt with no error; only a
    // present value of another type, such as 3, is recorded.
    if (value.isUndefined() || value.isNull()
        || !expect(key, value, value.isString(), QStringLiteral("a string")))
        return std::nullopt;
    return value.toString();
}

std::optional<QString> InputReader::requiredNullableString(const QString& key)
{
    // contains tells an absent key from one holding null. Absent is an error here, while null
    // passes on to optionalString and gives nullopt without one.
    if (!m_object.contains(key)) {
        fail(key, QStringLiteral("required"));
        return std::nullopt;
    }
    return optionalString(key);
}

std::optional<QDateTime> InputReader::requiredInstant(const QString& key)
{
    // A change in the error count shows that requiredString already reported this key. Returning
    // early keeps it to one error per key.
    const qsizetype errorsBefore = m_errors.size();
    const QString text = requiredString(key);
    if (m_errors.size() != errorsBefore)
        return std::nullopt;
    const auto instant = wire::parseInstant(text);
    if (!instant)
        fail(key, QStringLiteral("not an ISO-8601 instant with a zone"));
    return instant;
}

QJsonArray InputReader::requiredArray(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    return expect(key, value, value.isArray(), QStringLiteral("an array")) ? value.toArray() : QJsonArray();
}

std::optional<qint64> InputReader::optionalInteger(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // NaN as the default keeps a non-number from passing the trunc test, since NaN never equals
    // itself. JSON numbers are doubles, so 3.0 passes as 3, while 3.5 fails because trunc gives 3.
    const double number = value.toDouble(std::nan(""));
    if (!expect(key, value, value.isDouble() && std::trunc(number) == number, QStringLiteral("an integer")))
        return std::nullopt;
    return static_cast<qint64>(number);
}

void InputReader::fail(const QString& key, const QString& reason)
{
    // Every error is named through fieldName, so a reader made for "data" records key "status" as
    // "data.status".
    m_errors.append(fieldError(fieldName(key), reason));
}

void InputReader::absorb(const InputReader& nested)
{
    // A nested reader's errors already carry its prefix, so they are copied as they stand.
    for (const QJsonValue& error : nested.m_errors)
        m_errors.append(error);
}

QJsonObject InputReader::fieldError(const QString& field, const QString& reason)
{
    return QJsonObject {{QStringLiteral("field"), field}, {QStringLiteral("reason"), reason}};
}

QString InputReader::fieldName(const QString& key) const
{
    return m_where.isEmpty() ? key : m_where + QLatin1Char('.') + key;
}

} // namespace kerplin::testservice
