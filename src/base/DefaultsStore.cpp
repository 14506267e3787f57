/*
 * Gives DefaultsStore its public face: typed reads over the value map held by File, and writes
 * that go through one path. Each write updates that map, drops the key's raw JSON kept in
 * `foreign`, counts the write, marks File dirty so it schedules a save, and emits valueChanged.
 * The constructor loads the file through File, and the destructor saves once more.
 */
#include "DefaultsStore.h"

#include "DefaultsStoreFile.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <unistd.h>

namespace kerplin {

DefaultsStore::DefaultsStore(const QString& filePath, Scheduler& scheduler, DiskCalls disk, QObject* parent)
    : QObject(parent)
    , m_file(std::make_unique<File>(filePath, scheduler, std::move(disk), *this))
{ }

DefaultsStore::~DefaultsStore()
{
    m_file->save();
}

QString DefaultsStore::defaultPath()
{
    // A variable that is set but empty counts as unset.
    const QString overridePath = qEnvironmentVariable("KERPLIN_SETTINGS");
    if (!overridePath.isEmpty())
        return overridePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kerplin/Kerplin.json");
}

QString DefaultsStore::refusalOf(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (info.isSymLink()) {
        // A link is followed only to a file of ours: a regular file of this user holding
        // settings. Anything else (a dotfile, a device, a missing target) is never written.
        const QFileInfo target(info.symLinkTarget());
        if (!target.exists() || !target.isFile())
            return QStringLiteral("it is a link to %1, which is not a regular file")
                .arg(info.symLinkTarget());
        // The target must belong to the real user id this process runs as.
        if (target.ownerId() != ::getuid())
            return QStringLiteral("it is a link to %1, which belongs to another user").arg(target.filePath());
    } else if (info.exists() && !info.isFile()) {
        return QStringLiteral("it is not a regular file");
    }
    // Empty also for a path that does not exist yet, which the first save creates.
    return QString();
}

QString DefaultsStore::filePath() const
{
    return m_file->path;
}

bool DefaultsStore::contains(const QString& key) const
{
    return m_file->values.contains(key);
}

QVariant DefaultsStore::value(const QString& key) const
{
    return m_file->values.value(key);
}

QStringList DefaultsStore::keys() const
{
    return m_file->values.keys();
}

std::optional<bool> DefaultsStore::boolValue(const QString& key) const
{
    const QVariant v = value(key);
    // Only a stored bool answers: a number, or the text "true", reads as absent.
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<double> DefaultsStore::doubleValue(const QString& key) const
{
    const QVariant v = value(key);
    // Integers widen to double, so a key set with setInteger also reads through doubleValue.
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
        // 9.2e18 stays below the qint64 limit of about 9.22e18, so the cast cannot overflow. The
        // fraction is dropped toward zero: 2.9 reads as 2, and -2.9 as -2.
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
    // fromValue keeps the qint64 type (LongLong), which integerValue returns without any
    // conversion.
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
    // Clearing both maps removes the key whether it was typed or kept as raw JSON. A removal of an
    // absent key still counts as a write and still schedules a save.
    m_file->values.remove(key);
    m_file->foreign.remove(key);
    ++m_writes;
    m_file->changed();
    Q_EMIT valueChanged(key);
}

void DefaultsStore::store(const QString& key, const QVariant& v)
{
    m_file->values.insert(key, v);
    // Keeps each key in only one of the two maps, now that it holds a typed value.
    m_file->foreign.remove(key);
    ++m_writes;
    m_file->changed();
    // Emitted after File is marked dirty, so a slot that calls sync() writes this value.
    Q_EMIT valueChanged(key);
}

bool DefaultsStore::sync()
{
    // False when the save failed, or when the file was refused while changes were pending.
    return m_file->save();
}

bool DefaultsStore::syncAtQuit()
{
    return m_file->save(true);
}

int DefaultsStore::saveCount() const
{
    return m_file->saves();
}

void DefaultsStore::followOutsideEdits()
{
    m_file->follow();
}

void DefaultsStore::keepStartValues(const QStringList& keys)
{
    // Keys are only ever added; from then on, saves write the file's own version of each of them.
    for (const QString& key : keys)
        m_file->startOnly.insert(key);
}

} // namespace kerplin
