#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace kerplin {

// The JSON form of the settings file's values. Types survive the file: a bool stays a bool, whole
// numbers come back exactly (all 64 bits), other numbers as doubles, a list of texts stays a list,
// and bytes, which JSON has no form for, are kept as {"base64": "..."}.
class SettingsJson
{
public:
    // The stored value `json` stands for, or an invalid QVariant for an entry of a type the
    // store does not read (kept as it is by the caller).
    static QVariant toValue(const QJsonValue& json);
    // The JSON form of a stored value; null for a type the store does not write.
    static QJsonValue toJson(const QVariant& value);

    // What a settings file's bytes hold, or why they can't be used (`error` not empty). Blank
    // bytes hold an empty object.
    struct Parsed
    {
        QJsonObject object;
        QString error;
    };
    static Parsed parse(const QByteArray& data);
    // The bytes of a settings file holding `object`, indented for a person to read.
    static QByteArray format(const QJsonObject& object);
};

} // namespace kerplin
