#pragma once

#include "ApiReply.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace kerplin::testservice {

// Reads the fields of a JSON object and gathers what is wrong with them, answered at the end
// as one INVALID_INPUT with a field error per problem.
class InputReader
{
public:
    // A body that is not a JSON object is itself a field error (field "body").
    explicit InputReader(const QByteArray& body);
    // A nested object; its field errors are named "<where>.<key>".
    InputReader(const QJsonValue& value, const QString& where);

    bool has(const QString& key) const;
    QString requiredString(const QString& key);
    // Missing or null gives none; any other type is an error.
    std::optional<QString> optionalString(const QString& key);
    // The key must be there; its value is a string or null.
    std::optional<QString> requiredNullableString(const QString& key);
    // An ISO-8601 instant with a zone designator.
    std::optional<QDateTime> requiredInstant(const QString& key);
    QJsonArray requiredArray(const QString& key);
    std::optional<qint64> optionalInteger(const QString& key);

    void fail(const QString& key, const QString& reason);
    // Takes over the field errors of a nested reader.
    void absorb(const InputReader& nested);
    bool ok() const { return m_errors.isEmpty(); }
    ApiReply failure() const { return ApiReply::invalidInput(m_errors); }
    const QJsonObject& object() const { return m_object; }

    static QJsonObject fieldError(const QString& field, const QString& reason);

private:
    QString fieldName(const QString& key) const;
    // Records the error of a value that is missing or of the wrong type; answers `rightType`.
    bool expect(const QString& key, const QJsonValue& value, bool rightType, const QString& typeName);

    QString m_where;
    QJsonObject m_object;
    QJsonArray m_errors;
};

} // namespace kerplin::testservice
