#include "DefaultsStoreFile.h"

#include "base/BaseLogging.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <unistd.h>

namespace kerplin {

namespace {

// A settings file holds its 186 days of records and the work not yet sent, well under a few MB;
// a larger one is not ours and is not read into memory.
constexpr qint64 largestReadBytes = 8 * 1024 * 1024;
// Saves that found the file changed under them before they give way to the editor for a moment.
constexpr int saveAttempts = 3;

} // namespace

DefaultsStore::File::File(const QString& filePath, Scheduler& scheduler, DiskCalls disk, DefaultsStore& owner)
    : path(filePath)
    , safe(largestReadBytes, std::move(disk))
    , m_scheduler(scheduler)
    , m_owner(owner)
{
    load();
}

void DefaultsStore::File::changed()
{
    m_dirty = true;
    // A slider's drag assigns many times a second: the whole file is written once it settles,
    // and a burst that does not settle is written every so often all the same.
    m_quiet.cancel();
    m_quiet = m_scheduler.after(quiet, &m_teller, [this] { save(); });
    if (!m_deadline.isActive())
        m_deadline = m_scheduler.after(longest, &m_teller, [this] { save(); });
}

void DefaultsStore::File::load()
{
    const QFileInfo info(path);
    if (const QString refusal = DefaultsStore::refusalOf(path); !refusal.isEmpty())
        return refuse(refusal);
    const QString readPath = info.isSymLink() ? info.symLinkTarget() : path;
    if (!QFileInfo::exists(readPath))
        return removeLeftovers(readPath);
    QByteArray data;
    const Parsed parsed = readFile(readPath, &data);
    if (!parsed.error.isEmpty()) {
        if (readPath != path)
            return refuse(QStringLiteral("it is a link to %1, which is not a Kerplin settings file (%2)")
                              .arg(readPath, parsed.error));
        QString error;
        const std::optional<QString> aside = SafeFile::moveAside(path, &error);
        if (!aside) {
            return refuse(
                QStringLiteral("it could not be read (%1) nor moved aside (%2)").arg(parsed.error, error));
        }
        qCWarning(lcSettings,
            "Settings file %s could not be read (%s): moved it aside to %s and started from the default "
            "settings",
            qUtf8Printable(path), qUtf8Printable(parsed.error), qUtf8Printable(*aside));
        removeLeftovers(path);
        return;
    }
    removeLeftovers(readPath);
    m_linkTarget = readPath != path ? readPath : QString();
    m_disk = parsed.object;
    safe.seen(SafeFile::stampOf(readPath), data);
    for (auto it = parsed.object.begin(); it != parsed.object.end(); ++it) {
        const QVariant v = SettingsJson::toValue(it.value());
        if (v.isValid())
            values.insert(it.key(), v);
        else
            foreign.insert(it.key(), it.value());
    }
}

DefaultsStore::File::Parsed DefaultsStore::File::readFile(const QString& filePath, QByteArray* data) const
{
    QString error;
    const std::optional<QByteArray> read = safe.read(filePath, &error);
    if (!read)
        return {{}, error};
    if (data)
        *data = *read;
    return SettingsJson::parse(*read);
}

void DefaultsStore::File::removeLeftovers(const QString& filePath) const
{
    // One process writes this file (one instance per settings file), so a temporary copy beside
    // it at start was left by a run that ended in the middle of a save. A save takes
    // milliseconds: one younger than a minute may still be another process's and stays.
    for (const QString& removed : SafeFile::removeLeftovers(filePath))
        qCInfo(lcSettings, "Removed %s, left by a save that did not finish", qUtf8Printable(removed));
}

bool DefaultsStore::File::setAsideAtQuit(const QString& target)
{
    // An emptied file holds nothing to keep: it goes, as a start reads it as empty.
    if (QFileInfo(target).size() == 0) {
        QFile emptied(target);
        if (!emptied.remove()) {
            saveFailed(
                QStringLiteral("it is empty and could not be removed (%1)").arg(emptied.errorString()));
            return false;
        }
    } else {
        QString error;
        const std::optional<QString> aside = SafeFile::moveAside(target, &error);
        if (!aside) {
            saveFailed(QStringLiteral("it does not read (%1) and could not be moved aside (%2)")
                           .arg(m_unreadableWhy, error));
            return false;
        }
        qCWarning(lcSettings,
            "Settings file %s still did not read at quit (%s): moved it aside to %s and saved this run's "
            "settings in its place",
            qUtf8Printable(path), qUtf8Printable(m_unreadableWhy), qUtf8Printable(*aside));
    }
    m_unreadable = false;
    return true;
}

void DefaultsStore::File::tellLater(const QStringList& keys)
{
    // Told once the save is over: the store may be in the middle of an assignment.
    if (!keys.isEmpty())
        QMetaObject::invokeMethod(
            &m_teller, [this, keys] { tell(keys); }, Qt::QueuedConnection);
}

void DefaultsStore::File::refuse(const QString& why)
{
    m_refused = true;
    qCWarning(lcSettings,
        "Settings file %s is left untouched because %s; settings start from the defaults and are not "
        "saved this session",
        qUtf8Printable(path), qUtf8Printable(why));
}

std::optional<QString> DefaultsStore::File::writablePath()
{
    const QFileInfo info(path);
    QString target = path;
    if (info.isSymLink()) {
        // Only the link accepted at start; one that appeared since is not followed.
        if (m_linkTarget.isEmpty() || info.symLinkTarget() != m_linkTarget) {
            saveFailed(QStringLiteral("it became a link to %1").arg(info.symLinkTarget()));
            return std::nullopt;
        }
        target = m_linkTarget;
    } else if (info.exists() && !info.isFile()) {
        saveFailed(QStringLiteral("it is not a regular file"));
        return std::nullopt;
    }
    const QFileInfo written(target);
    // A file the user made read-only stays as it is, even for a user the system would let write.
    if (written.exists() && (!written.isWritable() || !(written.permissions() & QFileDevice::WriteOwner))) {
        saveFailed(QStringLiteral("the file is read-only"));
        return std::nullopt;
    }
    return target;
}

bool DefaultsStore::File::save(bool atQuit)
{
    m_quiet.cancel();
    m_deadline.cancel();
    if (m_refused)
        return !m_dirty;
    if (!m_dirty) {
        // Nothing pending: at quit, only a file an edit left unreadable is written anew.
        QStringList taken;
        if (!atQuit || takeOutsideEdits(&taken) != Outside::unreadable) {
            tellLater(taken);
            return true;
        }
        m_dirty = true;
    }
    for (int attempt = 0; attempt < saveAttempts; ++attempt) {
        const std::optional<QString> target = writablePath();
        if (!target)
            return false;
        // Never an older copy over a newer file: what was edited outside since is taken in first.
        QStringList taken;
        const Outside outside = takeOutsideEdits(&taken);
        tellLater(taken);
        // While running an edit that does not read is left alone until one reads.
        if (outside == Outside::unreadable && !(atQuit && setAsideAtQuit(*target)))
            return false;

        const QJsonObject object = toWrite();
        QString why;
        const SafeFile::Replaced replaced = safe.replace(*target, SettingsJson::format(object), &why);
        if (replaced == SafeFile::Replaced::failed) {
            saveFailed(why);
            return false;
        }
        if (replaced == SafeFile::Replaced::fileChanged)
            continue;
        m_dirty = false;
        ++m_saves;
        m_disk = object;
        if (m_watch)
            m_watch->rewatch();
        if (m_failing) {
            m_failing = false;
            qCInfo(lcSettings, "Settings saved to %s again", qUtf8Printable(path));
        }
        return true;
    }
    // Someone is writing the file as we save: tried again once it has been quiet a moment. At
    // quit there is no later moment, and what this run changed stays unsaved: said as a warning.
    if (atQuit)
        qCWarning(lcSettings,
            "Settings file %s kept changing while it was saved at quit; this run's changes are not saved",
            qUtf8Printable(path));
    else
        qCDebug(lcSettings, "Settings file %s kept changing while it was saved; trying again shortly",
            qUtf8Printable(path));
    changed();
    return false;
}

QJsonObject DefaultsStore::File::toWrite() const
{
    QJsonObject object = foreign;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), SettingsJson::toJson(it.value()));
    for (const QString& key : startOnly) {
        object.remove(key);
        if (m_disk.contains(key))
            object.insert(key, m_disk.value(key));
    }
    return object;
}

void DefaultsStore::File::saveFailed(const QString& why)
{
    // Once per run of failures: each assignment retries, and a session stays readable.
    if (m_failing)
        return;
    m_failing = true;
    qCWarning(lcSettings,
        "Could not save the settings to %s (%s); they are kept in memory and saved at the next change",
        qUtf8Printable(path), qUtf8Printable(why));
}

DefaultsStore::File::Outside DefaultsStore::File::takeOutsideEdits(QStringList* changedKeys)
{
    if (m_refused)
        return Outside::unchanged;
    const QString readPath = m_linkTarget.isEmpty() ? path : m_linkTarget;
    const SafeFile::Stamp stamp = SafeFile::stampOf(readPath);
    // A file that went away is written again from memory; a removal is not an edit of values.
    if (!stamp.exists || safe.seenStamp().unchangedAt(stamp))
        return Outside::unchanged;
    if (m_unreadable && m_unreadableStamp.unchangedAt(stamp))
        return Outside::unreadable;

    QByteArray data;
    Parsed parsed = readFile(readPath, &data);
    if (parsed.error.isEmpty() && safe.holdsSeen(data)) {
        safe.seen(stamp, data);
        return Outside::unchanged;
    }
    // An empty file is an editor between truncating and writing, not a wish to forget everything.
    if (parsed.error.isEmpty() && data.trimmed().isEmpty())
        parsed.error = QStringLiteral("it is empty");
    if (!parsed.error.isEmpty()) {
        if (!m_unreadable) {
            qCWarning(lcSettings,
                "Settings file %s was changed outside Kerplin and does not read (%s): it is left as it "
                "is, and settings are saved again once it reads",
                qUtf8Printable(path), qUtf8Printable(parsed.error));
        }
        m_unreadable = true;
        m_unreadableStamp = stamp;
        m_unreadableWhy = parsed.error;
        return Outside::unreadable;
    }
    if (m_unreadable) {
        m_unreadable = false;
        qCInfo(lcSettings, "Settings file %s reads again", qUtf8Printable(path));
    }
    const QStringList keys = merge(parsed.object);
    m_disk = parsed.object;
    safe.seen(stamp, data);
    if (keys.size() == 1)
        qCInfo(lcSettings, "Took in 1 setting changed outside Kerplin");
    else if (keys.size() > 1)
        qCInfo(lcSettings, "Took in %lld settings changed outside Kerplin", qlonglong(keys.size()));
    if (changedKeys)
        *changedKeys = keys;
    return Outside::taken;
}

QStringList DefaultsStore::File::merge(const QJsonObject& edited)
{
    // Only what the edit changed: the keys it left alone keep the values in memory, which may
    // be newer than the file (a save that failed).
    QStringList all = m_disk.keys() + edited.keys();
    all.removeDuplicates();
    QStringList changedKeys;
    for (const QString& key : all) {
        const QJsonValue before = m_disk.value(key);
        const QJsonValue after = edited.value(key);
        if (before == after || startOnly.contains(key))
            continue;
        values.remove(key);
        foreign.remove(key);
        if (!after.isUndefined()) {
            const QVariant v = SettingsJson::toValue(after);
            if (v.isValid())
                values.insert(key, v);
            else
                foreign.insert(key, after);
        }
        changedKeys << key;
    }
    return changedKeys;
}

void DefaultsStore::File::tell(const QStringList& keys) const
{
    const QPointer<DefaultsStore> store(&m_owner);
    for (const QString& key : keys) {
        if (store)
            Q_EMIT store->valueChanged(key);
    }
    if (store)
        Q_EMIT store->changedOnDisk(keys);
}

void DefaultsStore::File::follow()
{
    if (m_watch || m_refused)
        return;
    m_watch = std::make_unique<FileWatch>(path, m_scheduler);
    QObject::connect(m_watch.get(), &FileWatch::changed, &m_teller, [this] { outsideChanged(); });
}

void DefaultsStore::File::outsideChanged()
{
    QStringList keys;
    if (takeOutsideEdits(&keys) != Outside::taken)
        return;
    // Changes kept in memory while the file did not read (or could not be written) go now.
    if (m_dirty)
        save();
    if (!keys.isEmpty())
        tell(keys);
}

} // namespace kerplin
