#pragma once

#include "api/LocalDate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace kerplin {

// Writes one wire record as a JSON object, its fields in the order they are added. Instants go
// out as UTC text in whole seconds, dates as "yyyy-mm-dd", integers (ids above 2^53 too) as
// exact integer text.
//
//     JsonWriter().add("squishIds", ids).toJson()  ->  {"squishIds":[9007199254740993,2]}
class JsonWriter
{
public:
    template <typename T>
    JsonWriter& add(const QString& key, const T& value)
    {
        appendField(key, encode(value));
        return *this;
    }
    // Leaves the field out when the value is absent.
    template <typename T>
    JsonWriter& addIfPresent(const QString& key, const std::optional<T>& value)
    {
        if (value)
            add(key, *value);
        return *this;
    }
    // Writes an explicit null when the value is absent.
    template <typename T>
    JsonWriter& addOrNull(const QString& key, const std::optional<T>& value)
    {
        return value ? add(key, *value) : add(key, nullptr);
    }

    QByteArray toJson() const;

    static QByteArray encode(const QString& text);
    static QByteArray encode(const char* utf8);
    static QByteArray encode(bool value);
    static QByteArray encode(int value);
    static QByteArray encode(qint64 value);
    // Non-finite numbers, which JSON cannot carry, are written as null.
    static QByteArray encode(double value);
    static QByteArray encode(const QDateTime& instant);
    static QByteArray encode(const LocalDate& date);
    static QByteArray encode(const JsonWriter& record);
    static QByteArray encode(std::nullptr_t);
    template <typename T>
    static QByteArray encode(const QList<T>& values)
    {
        QByteArray out = "[";
        for (const T& value : values) {
            if (out.size() > 1)
                out += ',';
            out += encode(value);
        }
        return out + ']';
    }

private:
    void appendField(const QString& key, const QByteArray& encodedValue);

    QByteArray m_fields;
};

} // namespace kerplin
