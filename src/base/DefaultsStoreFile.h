#pragma once

#include "DefaultsStore.h"
#include "FileWatch.h"
#include "SafeFile.h"
#include "SettingsJson.h"

#include <QJsonObject>
#include <QSet>
#include <QVariantMap>

#include <memory>

namespace kerplin {

// The values of the settings file and what the store knows of the file on disk: the bursts of
// assignments a save waits for, the merges of edits made outside, and the watch.
class DefaultsStore::File
{
public:
    File(const QString& path, Scheduler& scheduler, DiskCalls disk, DefaultsStore& owner);

    QString path;
    QVariantMap values;
    // Entries of types the store does not read, kept as they are so that saving keeps them.
    QJsonObject foreign;
    // Read at start and never written: the file's version is what a save writes.
    QSet<QString> startOnly;

    // An assignment: the file is written once the burst it belongs to settles.
    void changed();
    // At quit a file left unreadable by an edit is moved aside (as at start) and written anew.
    bool save(bool atQuit = false);
    int saves() const { return m_saves; }
    void follow();
    // The file's bytes on disk.
    SafeFile safe;

private:
    enum class Outside { unchanged, taken, unreadable };
    using Parsed = SettingsJson::Parsed;

    void load();
    // What the file at `path` holds (its bytes in `data`), or why it can't be used.
    Parsed readFile(const QString& path, QByteArray* data = nullptr) const;
    void removeLeftovers(const QString& filePath) const;
    // An edit that still does not read at quit is no reason to lose the run's settings.
    bool setAsideAtQuit(const QString& target);
    void tellLater(const QStringList& keys);
    void refuse(const QString& why);
    // Where a save writes: the file itself, or the target of the link accepted at start.
    std::optional<QString> writablePath();
    void saveFailed(const QString& why);
    QJsonObject toWrite() const;
    // Reads the file when it changed since this process last read or wrote it and takes in
    // what the edit changed; the keys it changed go to `changedKeys`.
    Outside takeOutsideEdits(QStringList* changedKeys);
    QStringList merge(const QJsonObject& edited);
    void tell(const QStringList& keys) const;
    // The watch saw the file change.
    void outsideChanged();

    // Never written this session: the path is not one we may overwrite.
    bool m_refused = false;
    bool m_dirty = false;
    bool m_failing = false;
    int m_saves = 0;
    Scheduler& m_scheduler;
    TimerHandle m_quiet;
    TimerHandle m_deadline;
    QString m_linkTarget;
    // The file as this process last read or wrote it: what an outside edit is told apart from.
    QJsonObject m_disk;
    // The outside edit that does not read, left alone until another edit replaces it.
    SafeFile::Stamp m_unreadableStamp;
    bool m_unreadable = false;
    QString m_unreadableWhy;
    std::unique_ptr<FileWatch> m_watch;
    // Told of the edits made outside.
    DefaultsStore& m_owner;
    // Tells the store of what a save took in, once the save is over.
    QObject m_teller;
};

} // namespace kerplin
