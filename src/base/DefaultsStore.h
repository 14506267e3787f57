#pragma once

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
// another type, so callers fall back to their defaults. Every assignment is written through
// at once.
//
// The file is never lost to a fault: an unreadable or garbled file is moved aside as
// "<name>.corrupt-<date>" and the store starts from the defaults; a save that fails is logged
// once, the values stay in memory and the next assignment (or sync()) tries again; a path that
// is a link to something that is not a settings file is never written. Stores made on the same
// path in one process share their values.
class DefaultsStore : public QObject
{
    Q_OBJECT
public:
    // The store in `filePath`; the folder is created on first write.
    explicit DefaultsStore(const QString& filePath, QObject* parent = nullptr);
    ~DefaultsStore() override;

    // The file of the user's store: $KERPLIN_SETTINGS when set, else the Kerplin folder of the
    // user's configuration directory.
    static QString defaultPath();
    // The process-wide store at defaultPath(), made on first use.
    static DefaultsStore& shared();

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

    // Writes pending changes to disk: assignments already do, so this only tries again after a
    // save that failed. True when everything is on disk.
    bool sync();

    // Number of writes (assignments and removals) since this store was made.
    int writeCount() const { return m_writes; }

Q_SIGNALS:
    void valueChanged(const QString& key);

private:
    class File;

    void store(const QString& key, const QVariant& v);

    std::shared_ptr<File> m_file;
    int m_writes = 0;
};

} // namespace kerplin
