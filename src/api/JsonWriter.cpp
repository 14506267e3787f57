/*
 * Builds JSON text by hand. Each add encodes its value at once through the matching encode
 * overload and appends "key:value" to one growing byte string, which toJson wraps in braces.
 * Nested writers and lists encode recursively, so a child record is fully written by the time it
 * is added to its parent.
 */
#include "JsonWriter.h"

#include "api/APICoding.h"

#include <QLocale>

#include <cmath>

namespace kerplin {

QByteArray JsonWriter::toJson() const
{
    // A writer with no fields gives "{}".
    return '{' + m_fields + '}';
}

void JsonWriter::appendField(const QString& key, const QByteArray& encodedValue)
{
    // The comma goes before every field but the first. A key added twice is written twice.
    if (!m_fields.isEmpty())
        m_fields += ',';
    m_fields += encode(key) + ':' + encodedValue;
}

QByteArray JsonWriter::encode(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate without its partner has no UTF-8 form; escaped, it reads back as itself.
        if (c.isSurrogate()) {
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            } else {
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            }
            continue;
        }
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\b':
            out += QStringLiteral("\\b");
            break;
        case u'\f':
            out += QStringLiteral("\\f");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out.toUtf8();
}

QByteArray JsonWriter::encode(const char* utf8)
{
    return encode(QString::fromUtf8(utf8));
}

QByteArray JsonWriter::encode(bool value)
{
    return value ? "true" : "false";
}

QByteArray JsonWriter::encode(int value)
{
    return QByteArray::number(value);
}

QByteArray JsonWriter::encode(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray JsonWriter::encode(double value)
{
    if (!std::isfinite(value))
        return "null";
    // Writes the shortest text that reads back to the same double, for example 0.1 as "0.1" rather
    // than its full binary expansion.
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray JsonWriter::encode(const QDateTime& instant)
{
    return encode(APICoding::formatDateTime(instant));
}

QByteArray JsonWriter::encode(const LocalDate& date)
{
    return encode(date.toString());
}

QByteArray JsonWriter::encode(const JsonWriter& record)
{
    return record.toJson();
}

QByteArray JsonWriter::encode(std::nullptr_t)
{
    return "null";
}

} // namespace kerplin
