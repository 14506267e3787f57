#pragma once

#include "SafeFile.h"
#include "Scheduler.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace kerplin {

// The settings store: a flat map of keys to typed values in one JSON file a person can read
// and edit (by default ~/.config/Kerplin/Kerplin.json, following XDG_CONFIG_HOME).
//
// Types survive a restart: a bool stays a bool, numbers stay numbers, a list of texts stays a
// list, bytes stay bytes. The typed readers answer nothing for a missing key and for a value of
// another type, so callers fall back to their defaults. Every assignment is in the store at
// once; the file is written once a burst of assignments settles (a drag of a slider is one
// write, not one per step), at the latest `longest` after the burst's first, and by sync(),
// which the application calls at quit and before a sign-out empties the stored state. A crash
// loses at most the last moments' assignments.
//
// Edits made to the file while the store is in use are taken in, never written over: a save
// first reads the file when it changed since the store last read or wrote it, and takes every
// key the edit changed, keeping the store's values of the keys it did not touch (keys the store
// does not read included); it looks again right before it swaps its copy in for the file, and
// compares what the swap handed back with what it last read: an edit made meanwhile, even in the
// moment between the look and the swap, is put back, taken in and saved with it (where the file
// system has no exchange, the copy is renamed over the file after the look). followOutsideEdits()
// also watches the file, so an edit is taken in moments after it is saved; the store then raises
// valueChanged() for each key the edit changed and changedOnDisk() once. An edit that does not read (an
// editor's half-written file, a typo) is left as it is and said once; nothing is saved over it
// until an edit reads, or until quit (syncAtQuit()), which moves it aside as a start does.
//
// The file is never lost to a fault: an unreadable or garbled file is moved aside as
// "<name>.corrupt-<date>" and the store starts from the defaults; a save that fails is logged
// once, the values stay in memory and the next assignment (or sync()) tries again; a path that
// is a link to something that is not a settings file is never written. The store is the file's
// one owner in the process: a second store on the same path is another reader and writer of the
// file, as another process would be.
class DefaultsStore : public QObject
{
    Q_OBJECT
public:
    // The store in `filePath`; the folder is created on first write. The writes of the file and
    // the watch of its edits wait on `scheduler`; the file reaches the disk through `disk`.
    explicit DefaultsStore(const QString& filePath, Scheduler& scheduler = Scheduler::main(),
        DiskCalls disk = {}, QObject* parent = nullptr);
    ~DefaultsStore() override;

    // The file of the user's store: $KERPLIN_SETTINGS when set, else the Kerplin folder of the
    // user's configuration directory.
    static QString defaultPath();
    // Why a store on `filePath` would never read nor write it, whatever it holds: it is a link
    // to anything but a regular file of this user's (a device, a folder, a missing target), or
    // is there and no regular file. Empty where a store may use it.
    static QString refusalOf(const QString& filePath);

    QString filePath() const;

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    QStringList keys() const;

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QStringList> stringListValue(const QString& key) const;
    std::optional<QByteArray> bytesValue(const QString& key) const;

    void setBool(const QString& key, bool v);
    void setDouble(const QString& key, double v);
    void setInteger(const QString& key, qint64 v);
    void setString(const QString& key, const QString& v);
    void setStringList(const QString& key, const QStringList& v);
    void setBytes(const QString& key, const QByteArray& v);
    void remove(const QString& key);

    // How long the file waits for the assignments of a burst to settle, and at most.
    static constexpr Scheduler::Ms quiet {300};
    static constexpr Scheduler::Ms longest {2000};

    // Writes pending changes to disk now (and tries again after a save that failed). True when
    // everything is on disk.
    bool sync();

    // The last save of a run: as sync(), and a file an outside edit left unreadable (which a
    // running store leaves alone) is moved aside as at start, with the store's values saved in
    // its place, so the run's settings and counters reach the next start.
    bool syncAtQuit();

    // Number of writes (assignments and removals) since this store was made.
    int writeCount() const { return m_writes; }
    // Number of times the file was written since this store was made.
    int saveCount() const;

    // Starts watching the file for edits made outside, and takes them in once they settle (see
    // FileWatch). The watch needs the application object, which a start that only hands its
    // addresses over never makes although it reads the store; a second call changes nothing.
    void followOutsideEdits();
    // Keys read once at start that this process never writes: an outside edit of one is kept in
    // the file (saves write the file's version) but takes effect at the next start, so the store
    // keeps answering the value it started with.
    void keepStartValues(const QStringList& keys);

Q_SIGNALS:
    void valueChanged(const QString& key);
    // The keys an edit made outside changed, once they are taken in (removed ones included).
    void changedOnDisk(const QStringList& keys);

private:
    class File;

    void store(const QString& key, const QVariant& v);

    std::unique_ptr<File> m_file;
    int m_writes = 0;
};

} // namespace kerplin
