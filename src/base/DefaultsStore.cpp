#include "DefaultsStore.h"

#include "FileWatch.h"
#include "base/BaseLogging.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A settings file holds its 186 days of records and the work not yet sent, well under a few MB;
// a larger one is not ours and is not read into memory.
constexpr qint64 largestReadBytes = 8 * 1024 * 1024;
// Saves that found the file changed under them before they give way to the editor for a moment.
constexpr int saveAttempts = 3;

// What a settings file holds, or why it can't be used.
struct Parsed
{
    QJsonObject object;
    QString error;
};

Parsed parse(const QByteArray& data)
{
    if (data.trimmed().isEmpty())
        return {};
    QJsonParseError error {};
    const auto doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return {{}, QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)};
    if (!doc.isObject())
        return {{}, QStringLiteral("not a JSON object")};
    return {doc.object(), {}};
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The whole of the regular file `path` (its bytes in `data`), or why it can't be read. Whatever
// is put at the path, reading never blocks (a FIFO) and never holds more than the largest
// settings file (a device reports no size).
Parsed readFile(const QString& path, QByteArray* data = nullptr)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {{}, systemError(errno)};
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return {{}, systemError(errno)};
    if (!S_ISREG(st.st_mode))
        return {{}, QStringLiteral("it is not a regular file")};
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(largestReadBytes);
    if (st.st_size > largestReadBytes)
        return {{}, tooLarge};
    QByteArray read;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {{}, systemError(errno)};
        if (n == 0)
            break;
        if (read.size() + n > largestReadBytes)
            return {{}, tooLarge};
        read.append(buffer, n);
    }
    if (data)
        *data = read;
    return parse(read);
}

QByteArray hashOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// What stat says of a file: when none of it moved, the file holds what it held.
struct Stamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const struct stat& st)
{
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

Stamp stampOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampOf(st);
}

// A new file beside `target` named as a save's temporary copy ("<name>.XXXXXX"), open for
// writing, with the permissions of the file it will replace (a new file: the umask's).
int createBeside(const QString& target, QString* created)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    struct stat existing
    {
    };
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = target + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const int fd = ::open(QFile::encodeName(name).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replaces ? 0600 : 0666);
        if (fd >= 0) {
            if (replaces)
                ::fchmod(fd, existing.st_mode & 07777);
            *created = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A save's temporary copy is named "<name>.XXXXXX"; older versions also left "<name>.lock".
bool isLeftoverOf(const QString& name, const QString& candidate)
{
    static const QRegularExpression temporary(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    if (!candidate.startsWith(name))
        return false;
    const QString rest = candidate.mid(name.size());
    return rest == QStringLiteral(".lock") || temporary.match(rest).hasMatch();
}

} // namespace

// The values of the settings file and what the store knows of the file on disk.
class DefaultsStore::File
{
public:
    File(const QString& path, Scheduler& scheduler, DefaultsStore& owner);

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
    DiskSync diskSync = [](int fd) { return ::fdatasync(fd) == 0; };
    void follow(Scheduler& scheduler);

private:
    enum class Outside { unchanged, taken, unreadable };
    enum class Replaced { done, fileChanged, failed };

    void load();
    void removeLeftovers(const QString& filePath) const;
    // Renames `file` to "<file>.corrupt-<date>": the name it went to, or why it could not.
    std::optional<QString> moveAside(const QString& file, QString* error) const;
    // An edit that still does not read at quit is no reason to lose the run's settings.
    bool setAsideAtQuit(const QString& target);
    void tellLater(const QStringList& keys);
    void refuse(const QString& why);
    // Where a save writes: the file itself, or the target of the link accepted at start.
    std::optional<QString> writablePath();
    void saveFailed(const QString& why);
    QJsonObject toWrite() const;
    // Writes `data` beside `target`, makes it durable and renames it over `target`, unless the
    // file changed since this process last read or wrote it.
    Replaced replace(const QString& target, const QByteArray& data);
    // The file is what this process last read or wrote, or gone: the look right before a rename.
    bool unchangedOnDisk(const QString& target);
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
    Stamp m_diskStamp;
    QByteArray m_diskHash;
    // The outside edit that does not read, left alone until another edit replaces it.
    Stamp m_unreadableStamp;
    bool m_unreadable = false;
    QString m_unreadableWhy;
    std::unique_ptr<FileWatch> m_watch;
    // Told of the edits made outside.
    DefaultsStore& m_owner;
    // Tells the store of what a save took in, once the save is over.
    QObject m_teller;
};

DefaultsStore::File::File(const QString& filePath, Scheduler& scheduler, DefaultsStore& owner)
    : path(filePath)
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
    if (const QString refusal = refusalOf(path); !refusal.isEmpty())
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
        const std::optional<QString> aside = moveAside(path, &error);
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
    m_diskStamp = stampOf(readPath);
    m_diskHash = hashOf(data);
    for (auto it = parsed.object.begin(); it != parsed.object.end(); ++it) {
        const QVariant v = fromJson(it.value());
        if (v.isValid())
            values.insert(it.key(), v);
        else
            foreign.insert(it.key(), it.value());
    }
}

void DefaultsStore::File::removeLeftovers(const QString& filePath) const
{
    // One process writes this file (one instance per settings file), so a temporary copy beside
    // it at start was left by a run that ended in the middle of a save. A save takes
    // milliseconds: one younger than a minute may still be another process's and stays.
    const QFileInfo info(filePath);
    const QDir folder = info.absoluteDir();
    const QString name = info.fileName();
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList candidates
        = folder.entryInfoList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& leftover : candidates) {
        if (!isLeftoverOf(name, leftover.fileName()) || leftover.lastModified().toUTC() > settled)
            continue;
        const QString candidate = leftover.fileName();
        if (QFile::remove(folder.filePath(candidate)))
            qCInfo(lcSettings, "Removed %s, left by a save that did not finish",
                qUtf8Printable(folder.filePath(candidate)));
    }
}

std::optional<QString> DefaultsStore::File::moveAside(const QString& filePath, QString* error) const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString aside = filePath + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
        aside = filePath + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    QFile file(filePath);
    if (!file.rename(aside)) {
        *error = file.errorString();
        return std::nullopt;
    }
    return aside;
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
        const std::optional<QString> aside = moveAside(target, &error);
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
        const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Indented);
        const Replaced replaced = replace(*target, data);
        if (replaced == Replaced::failed)
            return false;
        if (replaced == Replaced::fileChanged)
            continue;
        m_dirty = false;
        ++m_saves;
        m_disk = object;
        m_diskHash = hashOf(data);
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
        object.insert(it.key(), toJson(it.value()));
    for (const QString& key : startOnly) {
        object.remove(key);
        if (m_disk.contains(key))
            object.insert(key, m_disk.value(key));
    }
    return object;
}

DefaultsStore::File::Replaced DefaultsStore::File::replace(const QString& target, const QByteArray& data)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        saveFailed(QStringLiteral("the folder %1 could not be made").arg(folder));
        return Replaced::failed;
    }
    // Written beside the file and renamed over it, so a crash leaves the old file or the new one.
    QString temporary;
    const int fd = createBeside(target, &temporary);
    if (fd < 0) {
        saveFailed(QStringLiteral("a copy beside it could not be made: %1").arg(systemError(errno)));
        return Replaced::failed;
    }
    bool renamed = false;
    const auto cleanUp = qScopeGuard([&] {
        ::close(fd);
        if (!renamed)
            ::unlink(QFile::encodeName(temporary).constData());
    });
    if (!writeAll(fd, data) || !diskSync(fd)) {
        saveFailed(systemError(errno));
        return Replaced::failed;
    }
    // The write and the sync take their time, in which an editor may have saved: looked at again
    // right before the rename, and taken in (by the next attempt) instead of renamed over.
    if (!unchangedOnDisk(target))
        return Replaced::fileChanged;
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        saveFailed(systemError(errno));
        return Replaced::failed;
    }
    renamed = true;
    // The copy's own stamp: an edit right after the rename is not taken for this save.
    struct stat st
    {
    };
    m_diskStamp = ::fstat(fd, &st) == 0 ? stampOf(st) : stampOf(target);
    return Replaced::done;
}

bool DefaultsStore::File::unchangedOnDisk(const QString& target)
{
    // A file removed meanwhile is written again from memory; a removal is not an edit of values.
    if (!stampOf(target).exists)
        return true;
    // The content, not only the stamp: an edit in place within one tick of the clock keeps the
    // size and the times.
    QByteArray data;
    readFile(target, &data);
    if (hashOf(data) == m_diskHash)
        return true;
    // Read afresh by the next look, whatever its stamp says.
    m_diskStamp = {};
    return false;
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
    const Stamp stamp = stampOf(readPath);
    // A file that went away is written again from memory; a removal is not an edit of values.
    if (!stamp.exists || stamp == m_diskStamp)
        return Outside::unchanged;
    if (m_unreadable && stamp == m_unreadableStamp)
        return Outside::unreadable;

    QByteArray data;
    Parsed parsed = readFile(readPath, &data);
    const QByteArray hash = hashOf(data);
    if (parsed.error.isEmpty() && hash == m_diskHash) {
        m_diskStamp = stamp;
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
    m_diskStamp = stamp;
    m_diskHash = hash;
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
            const QVariant v = fromJson(after);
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

void DefaultsStore::File::follow(Scheduler& scheduler)
{
    if (m_watch || m_refused)
        return;
    m_watch = std::make_unique<FileWatch>(path, scheduler);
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

DefaultsStore::DefaultsStore(const QString& filePath, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_file(std::make_unique<File>(filePath, scheduler, *this))
{ }

DefaultsStore::~DefaultsStore()
{
    m_file->save();
}

QString DefaultsStore::defaultPath()
{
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
        if (target.ownerId() != ::getuid())
            return QStringLiteral("it is a link to %1, which belongs to another user").arg(target.filePath());
    } else if (info.exists() && !info.isFile()) {
        return QStringLiteral("it is not a regular file");
    }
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
    m_file->values.remove(key);
    m_file->foreign.remove(key);
    ++m_writes;
    m_file->changed();
    Q_EMIT valueChanged(key);
}

void DefaultsStore::store(const QString& key, const QVariant& v)
{
    m_file->values.insert(key, v);
    m_file->foreign.remove(key);
    ++m_writes;
    m_file->changed();
    Q_EMIT valueChanged(key);
}

bool DefaultsStore::sync()
{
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

void DefaultsStore::setDiskSync(DiskSync sync)
{
    m_file->diskSync = std::move(sync);
}

void DefaultsStore::followOutsideEdits(Scheduler& scheduler)
{
    m_file->follow(scheduler);
}

void DefaultsStore::keepStartValues(const QStringList& keys)
{
    for (const QString& key : keys)
        m_file->startOnly.insert(key);
}

} // namespace kerplin
