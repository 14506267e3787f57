/*
 * Pulls typed values out of a parsed JSON object. parse reads the top level, and each public
 * accessor goes through required or optional, which decide what a missing or null key means. A
 * small read function per type then checks the JSON type and throws DecodingError naming the
 * field's path. Nested records become new readers that carry their own path, so an error deep in a
 * document says where it sits, as in "friends[2].presence.status".
 */
#include "JsonReader.h"

#include "api/APICoding.h"
#include "api/DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaType>
#include <QVariant>

namespace kerplin {

namespace {

// The path is the full dotted one, giving for example "friends[1].id" is not an integer, quotes
// included.
[[noreturn]] void wrongType(const QString& path, const char* expected)
{
    throw DecodingError {QStringLiteral("\"%1\" is not %2").arg(path, QLatin1String(expected))};
}

QString readString(const QJsonValue& v, const QString& path)
{
    if (!v.isString())
        wrongType(path, "a string");
    return v.toString();
}

bool readBoolean(const QJsonValue& v, const QString& path)
{
    if (!v.isBool())
        wrongType(path, "a boolean");
    return v.toBool();
}

qint64 readInteger(const QJsonValue& v, const QString& path)
{
    // A JSON number of any kind passes this first check; the next step decides whether it is
    // whole.
    if (!v.isDouble())
        wrongType(path, "an integer");
    // The parser keeps every whole number that fits in 64 bits as an integer, digit for digit;
    // only fractions and numbers beyond 64 bits remain doubles.
    const QVariant value = v.toVariant();
    // Anything the parser kept as a double, such as 1.5 or a value past 64 bits, is refused rather
    // than rounded.
    if (value.typeId() != QMetaType::LongLong)
        wrongType(path, "a 64-bit integer");
    return value.toLongLong();
}

double readNumber(const QJsonValue& v, const QString& path)
{
    if (!v.isDouble())
        wrongType(path, "a number");
    return v.toDouble();
}

QDateTime readInstant(const QJsonValue& v, const QString& path)
{
    // Only the string check happens here; how the text becomes an instant is left to APICoding.
    return APICoding::decodeDateTime(readString(v, path));
}

LocalDate readDate(const QJsonValue& v, const QString& path)
{
    const QString text = readString(v, path);
    if (auto date = LocalDate::fromString(text))
        return *date;
    // A string that is not a date is reported by its text, not by its path.
    throw DecodingError::notADate(text);
}

JsonReader readRecord(const QJsonValue& v, const QString& path)
{
    if (!v.isObject())
        wrongType(path, "an object");
    // The nested reader inherits the field's path, so its own errors read as "presence.status" and
    // so on.
    return JsonReader(v.toObject(), path);
}

template <typename Read>
auto readList(const QJsonValue& v, const QString& path, Read read)
{
    if (!v.isArray())
        wrongType(path, "an array");
    const QJsonArray array = v.toArray();
    QList<decltype(read(QJsonValue(), QString()))> items;
    items.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        items.append(read(array.at(i), QStringLiteral("%1[%2]").arg(path).arg(i)));
    return items;
}

auto listOf(auto read)
{
    // Wraps a per-element reader so that lists pass through required and optional like any single
    // value.
    return [read](const QJsonValue& v, const QString& path) { return readList(v, path, read); };
}

} // namespace

JsonReader::JsonReader(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path))
{ }

JsonReader JsonReader::parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The message carries the parser's own text and the byte offset where reading stopped.
    if (error.error != QJsonParseError::NoError)
        throw DecodingError {QStringLiteral("not JSON: %1 at %2").arg(error.errorString()).arg(error.offset)};
    // A well-formed document whose top level is an array still fails, because every record read
    // here is an object.
    if (!document.isObject())
        throw DecodingError {QStringLiteral("not a JSON object")};
    return JsonReader(document.object());
}

JsonReader::Presence JsonReader::presence(const QString& key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        return Presence::missing;
    // An explicit null is kept apart from an absent key, so required can report which one it saw.
    return it->isNull() ? Presence::null : Presence::value;
}

QString JsonReader::pathOf(const QString& key) const
{
    // The root reader has an empty path, so its fields are named bare.
    return m_path.isEmpty() ? key : m_path + u'.' + key;
}

template <typename Read>
auto JsonReader::required(const QString& key, Read read) const
{
    switch (presence(key)) {
    case Presence::missing:
        throw DecodingError {QStringLiteral("\"%1\" is missing").arg(pathOf(key))};
    case Presence::null:
        throw DecodingError {QStringLiteral("\"%1\" is null").arg(pathOf(key))};
    case Presence::value:
        break;
    }
    return read(m_object.value(key), pathOf(key));
}

template <typename Read>
auto JsonReader::optional(const QString& key, Read read) const
{
    using Value = decltype(read(QJsonValue(), QString()));
    // Missing and null both give an empty optional, but a present value of the wrong type still
    // throws from read.
    if (presence(key) != Presence::value)
        return std::optional<Value>();
    return std::optional<Value>(read(m_object.value(key), pathOf(key)));
}

QString JsonReader::string(const QString& key) const
{
    return required(key, readString);
}
std::optional<QString> JsonReader::optionalString(const QString& key) const
{
    return optional(key, readString);
}
bool JsonReader::boolean(const QString& key) const
{
    return required(key, readBoolean);
}
std::optional<bool> JsonReader::optionalBoolean(const QString& key) const
{
    return optional(key, readBoolean);
}
qint64 JsonReader::integer(const QString& key) const
{
    return required(key, readInteger);
}
std::optional<qint64> JsonReader::optionalInteger(const QString& key) const
{
    return optional(key, readInteger);
}
double JsonReader::number(const QString& key) const
{
    return required(key, readNumber);
}
QDateTime JsonReader::instant(const QString& key) const
{
    return required(key, readInstant);
}
std::optional<QDateTime> JsonReader::optionalInstant(const QString& key) const
{
    return optional(key, readInstant);
}
LocalDate JsonReader::date(const QString& key) const
{
    return required(key, readDate);
}
std::optional<LocalDate> JsonReader::optionalDate(const QString& key) const
{
    return optional(key, readDate);
}

QStringList JsonReader::stringList(const QString& key) const
{
    return required(key, listOf(readString));
}
QList<qint64> JsonReader::integerList(const QString& key) const
{
    return required(key, listOf(readInteger));
}

JsonReader JsonReader::record(const QString& key) const
{
    return required(key, readRecord);
}
std::optional<JsonReader> JsonReader::optionalRecord(const QString& key) const
{
    return optional(key, readRecord);
}
QList<JsonReader> JsonReader::recordList(const QString& key) const
{
    return required(key, listOf(readRecord));
}
std::optional<QList<JsonReader>> JsonReader::optionalRecordList(const QString& key) const
{
    return optional(key, listOf(readRecord));
}

} // namespace kerplin
