#include "DefaultsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>

namespace kerplin {

namespace {

// Bytes have no JSON form of their own: they are kept as {"base64": "..."}.
const QString bytesTag = QStringLiteral("base64");

QVariant fromJson(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double: {
        // Whole numbers come back exactly, all 64 bits of them; QJsonValue keeps integer
        // literals as integers.
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9.2e18)
            return QVariant::fromValue<qint64>(v.toInteger(static_cast<qint64>(d)));
        return d;
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array: {
        QStringList list;
        for (const auto& item : v.toArray()) {
            if (!item.isString())
                return {};
            list << item.toString();
        }
        return list;
    }
    case QJsonValue::Object: {
        const auto o = v.toObject();
        if (o.size() == 1 && o.value(bytesTag).isString())
            return QByteArray::fromBase64(o.value(bytesTag).toString().toLatin1());
        return {};
    }
    default:
        return {};
    }
}

QJsonValue toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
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

bool readJson(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray data = device.readAll();
    if (data.trimmed().isEmpty())
        return true;
    QJsonParseError error {};
    const auto doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const auto object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant v = fromJson(it.value());
        if (v.isValid())
            map.insert(it.key(), v);
    }
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

} // namespace

DefaultsStore::DefaultsStore(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(filePath, jsonFormat()))
{
    m_settings->setFallbacksEnabled(false);
}

DefaultsStore::~DefaultsStore()
{
    m_settings->sync();
}

QString DefaultsStore::defaultPath()
{
    const QString overridePath = qEnvironmentVariable("KERPLIN_SETTINGS");
    if (!overridePath.isEmpty())
        return overridePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kerplin/Kerplin.json");
}

DefaultsStore& DefaultsStore::shared()
{
    static DefaultsStore* store = new DefaultsStore(defaultPath());
    return *store;
}

QString DefaultsStore::filePath() const
{
    return m_settings->fileName();
}

bool DefaultsStore::contains(const QString& key) const
{
    return m_settings->contains(key);
}

QVariant DefaultsStore::value(const QString& key) const
{
    return m_settings->value(key);
}

QStringList DefaultsStore::keys() const
{
    return m_settings->allKeys();
}

std::optional<bool> DefaultsStore::boolValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<double> DefaultsStore::doubleValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toDouble();
    return std::nullopt;
}

std::optional<qint64> DefaultsStore::integerValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && std::fabs(d) < 9.2e18)
            return static_cast<qint64>(d);
    }
    return std::nullopt;
}

std::optional<QString> DefaultsStore::stringValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> DefaultsStore::stringListValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return v.toStringList();
}

std::optional<QByteArray> DefaultsStore::bytesValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

void DefaultsStore::setBool(const QString& key, bool v)
{
    store(key, v);
}
void DefaultsStore::setDouble(const QString& key, double v)
{
    store(key, v);
}
void DefaultsStore::setInteger(const QString& key, qint64 v)
{
    store(key, QVariant::fromValue(v));
}
void DefaultsStore::setString(const QString& key, const QString& v)
{
    store(key, v);
}
void DefaultsStore::setStringList(const QString& key, const QStringList& v)
{
    store(key, v);
}
void DefaultsStore::setBytes(const QString& key, const QByteArray& v)
{
    store(key, v);
}

void DefaultsStore::remove(const QString& key)
{
    m_settings->remove(key);
    ++m_writes;
    m_settings->sync();
    Q_EMIT valueChanged(key);
}

void DefaultsStore::store(const QString& key, const QVariant& v)
{
    m_settings->setValue(key, v);
    ++m_writes;
    m_settings->sync();
    Q_EMIT valueChanged(key);
}

void DefaultsStore::sync()
{
    m_settings->sync();
}

} // namespace kerplin
