#pragma once

#include "api/LocalDate.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kerplin {

// Reads the fields of one wire record strictly. Keys the record does not ask for are ignored.
// A required field that is missing, null or of the wrong JSON type throws DecodingError; an
// optional one is absent when missing or null, and throws too when of the wrong type. Integers
// are 64-bit and exact, so ids above 2^53 survive.
class JsonReader
{
public:
    enum class Presence { missing, null, value };

    explicit JsonReader(QJsonObject object, QString path = {});
    // The object in `json`; throws DecodingError for text that is not a JSON object.
    static JsonReader parse(const QByteArray& json);

    const QJsonObject& object() const { return m_object; }
    Presence presence(const QString& key) const;

    QString string(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;
    bool boolean(const QString& key) const;
    std::optional<bool> optionalBoolean(const QString& key) const;
    // A whole number in signed 64 bits. Integer literals read exactly, ids above 2^53 too; a
    // number written with a fraction or an exponent reads as the double it stands for.
    qint64 integer(const QString& key) const;
    std::optional<qint64> optionalInteger(const QString& key) const;
    double number(const QString& key) const;
    // Internet date-time text (see APICoding).
    QDateTime instant(const QString& key) const;
    std::optional<QDateTime> optionalInstant(const QString& key) const;
    // "yyyy-mm-dd" text (see LocalDate); text that does not read throws DecodingError::notADate.
    LocalDate date(const QString& key) const;
    std::optional<LocalDate> optionalDate(const QString& key) const;

    QStringList stringList(const QString& key) const;
    QList<qint64> integerList(const QString& key) const;

    JsonReader record(const QString& key) const;
    std::optional<JsonReader> optionalRecord(const QString& key) const;
    QList<JsonReader> recordList(const QString& key) const;
    std::optional<QList<JsonReader>> optionalRecordList(const QString& key) const;
    // The required array of objects at `key`, each read with `Record::decode`.
    template <typename Record>
    QList<Record> decodedList(const QString& key) const
    {
        QList<Record> records;
        for (const JsonReader& item : recordList(key))
            records.append(Record::decode(item));
        return records;
    }

private:
    QString pathOf(const QString& key) const;
    template <typename Read>
    auto required(const QString& key, Read read) const;
    template <typename Read>
    auto optional(const QString& key, Read read) const;

    QJsonObject m_object;
    // Where this record sits in the document, for error descriptions ("friends[2]").
    QString m_path;
};

} // namespace kerplin
