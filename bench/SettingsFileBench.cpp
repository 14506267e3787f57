// The settings file under load, as the application writes it.
//
//   build/bench/settings-file drag [--drags 5]
//     One drag of the volume slider: 29 assignments of "soundVolume" in 0.84 s, then a quiet
//     second, then the store closes as at quit. Prints the file's writes (renames onto it) and
//     the disk syncs each drag costs.
//   build/bench/settings-file race [--runs 100] [--sync-ms 300]
//     A switch is toggled while an editor rewrites the file in place: the editor writes 0-50 ms
//     after the store's save has started syncing its copy to disk, and the sync is slowed by
//     --sync-ms. Prints how many runs lost the editor's edit or the toggle.
//   build/bench/settings-file after-look [--runs 100] [--by-rename] [--no-exchange]
//     A switch is toggled and saved while an editor, woken by inotify when the save's last look
//     at the file closes it, writes its edit at once (in place, or by a rename with --by-rename).
//     --no-exchange makes renameat2's RENAME_EXCHANGE fail as on a file system without it. Prints
//     how many runs lost the editor's edit (the toggle may lose to an edit that came after it).
//   build/bench/settings-file flood [--seconds 20] [--rounds 3] [--edits 10] [--binary PATH]
//     The real kerplin (the build's, or PATH) on a profile of its own with the sample friends,
//     its settings file in <config>/Kerplin/, while another program saves 200 small files a
//     second in <config>, as programs do in ~/.config. Prints Kerplin's CPU (all threads, from
//     /proc/<pid>/task/*/schedstat) at rest and under that flood, in interleaved rounds, and the
//     time from an edit of its settings file (written in place) to its log line saying it took
//     the edit in, at rest and under the flood. Run it in the test desktop:
//       scripts/with-test-env build/bench/settings-file flood
//
// The disk calls are counted (and slowed) by this program's own fdatasync, fsync and rename,
// which stand in front of the C library's for the whole process.
#include "base/DefaultsStore.h"
#include "base/Scheduler.h"
#include "base/StoredValue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kerplin;

namespace {

std::atomic<int> syncs {0};
std::atomic<int> renamesOntoSettings {0};
std::atomic<int> syncDelayMs {0};
std::atomic<bool> refuseExchange {false};
// Runs (on the syncing thread) when a sync starts; the race's editor starts from it.
std::function<void()> onSync;

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void syncing()
{
    ++syncs;
    if (onSync)
        std::exchange(onSync, nullptr)();
    if (const int ms = syncDelayMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool isSettings(const char* path)
{
    const size_t length = std::strlen(path);
    const char name[] = "/Kerplin.json";
    return length >= sizeof(name) - 1 && std::strcmp(path + length - (sizeof(name) - 1), name) == 0;
}

} // namespace

extern "C" {
int fdatasync(int fd)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    syncing();
    return next(fd);
}
int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    syncing();
    return next(fd);
}
int rename(const char* from, const char* to)
{
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    if (isSettings(to))
        ++renamesOntoSettings;
    return next(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    if (isSettings(to))
        ++renamesOntoSettings;
    return next(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (refuseExchange && (flags & RENAME_EXCHANGE)) {
        errno = EINVAL;
        return -1;
    }
    if (isSettings(to))
        ++renamesOntoSettings;
    return next(fromDir, from, toDir, to, flags);
}
}

namespace {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

bool seed(const QString& path, const QByteArray& json)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size();
}

bool ageByAnHour(const QString& path)
{
    timespec times[2] {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

void writeInPlace(const QString& path, const QByteArray& data)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::write(fd, data.constData(), size_t(data.size())) != data.size())
        std::fprintf(stderr, "the editor's write was cut short\n");
    ::close(fd);
}

int drag(int drags)
{
    constexpr int steps = 29;
    constexpr int stepMs = 30;
    int dragWrites = 0, dragSyncs = 0, settleWrites = 0, settleSyncs = 0, quitWrites = 0, quitSyncs = 0;
    for (int d = 0; d < drags; ++d) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        if (!seed(path, R"({"soundVolume": 0.5, "nickname": "콩"})"))
            return 1;
        auto store = std::make_unique<DefaultsStore>(path);
        StoredValue<double> volume(*store, QStringLiteral("soundVolume"), 1.0);
        renamesOntoSettings = 0;
        syncs = 0;

        QEventLoop loop;
        int step = 0;
        QTimer timer;
        timer.setInterval(stepMs);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            volume = 0.5 + 0.5 * ++step / steps;
            if (step == steps)
                loop.quit();
        });
        timer.start();
        loop.exec();
        timer.stop();
        dragWrites += renamesOntoSettings.exchange(0);
        dragSyncs += syncs.exchange(0);

        runFor(1000);
        settleWrites += renamesOntoSettings.exchange(0);
        settleSyncs += syncs.exchange(0);

        store.reset();
        quitWrites += renamesOntoSettings.exchange(0);
        quitSyncs += syncs.exchange(0);
        if (readJson(path).value(QStringLiteral("soundVolume")).toDouble() != 1.0)
            std::fprintf(stderr, "drag %d: the last volume is not in the file\n", d + 1);
    }
    const auto per = [drags](int n) { return double(n) / drags; };
    std::printf("drag of %d steps in %d ms, %d drags; per drag:\n", steps, steps * stepMs, drags);
    std::printf("  during the drag:        %5.1f writes %5.1f syncs\n", per(dragWrites), per(dragSyncs));
    std::printf("  in the second after:    %5.1f writes %5.1f syncs\n", per(settleWrites), per(settleSyncs));
    std::printf("  when the store closes:  %5.1f writes %5.1f syncs\n", per(quitWrites), per(quitSyncs));
    std::printf("  in all:                 %5.1f writes %5.1f syncs\n",
        per(dragWrites + settleWrites + quitWrites), per(dragSyncs + settleSyncs + quitSyncs));
    return 0;
}

int race(int runs, int slowSyncMs)
{
    int lostEdits = 0, lostToggles = 0;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        if (!seed(path, R"({"soundVolume": 0.7, "showPet": true})"))
            return 1;
        std::thread editor;
        {
            DefaultsStore store(path);
            store.followOutsideEdits();
            const QByteArray edit
                = QStringLiteral(R"({"soundVolume": 0.31, "showPet": true, "handAdded": %1})")
                      .arg(run)
                      .toUtf8();
            const int delayMs = QRandomGenerator::global()->bounded(51);
            syncDelayMs = slowSyncMs;
            onSync = [&editor, path, edit, delayMs] {
                editor = std::thread([path, edit, delayMs] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                    writeInPlace(path, edit);
                });
            };
            store.setBool(QStringLiteral("showPet"), false);
            // The save, the editor and the watch settle.
            runFor(2 * slowSyncMs + 1200);
            if (editor.joinable())
                editor.join();
            syncDelayMs = 0;
            onSync = nullptr;
        }
        const QJsonObject json = readJson(path);
        const bool editKept = json.value(QStringLiteral("soundVolume")).toDouble() == 0.31
            && json.value(QStringLiteral("handAdded")).toInt(-1) == run;
        const bool toggleKept = json.value(QStringLiteral("showPet")) == QJsonValue(false);
        lostEdits += editKept ? 0 : 1;
        lostToggles += toggleKept ? 0 : 1;
    }
    std::printf(
        "%d runs with the sync slowed by %d ms: the editor's edit lost in %d, the toggle lost in %d\n", runs,
        slowSyncMs, lostEdits, lostToggles);
    return lostEdits + lostToggles > 0 ? 1 : 0;
}

// The editor waits for the file to be closed unwritten (a reader is done with it), at most two
// seconds, and writes its edit at once.
void editAfterLook(int inotifyFd, const QString& path, const QByteArray& edit, bool byRename)
{
    pollfd ready {inotifyFd, POLLIN, 0};
    if (::poll(&ready, 1, 2000) != 1)
        return;
    if (byRename) {
        const QString written = path + QStringLiteral(".edit");
        if (seed(written, edit))
            ::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData());
    } else {
        writeInPlace(path, edit);
    }
}

int afterLook(int runs, bool byRename, bool noExchange)
{
    int lostEdits = 0;
    refuseExchange = noExchange;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        // Last written an hour ago, as a settings file usually was: the save's look is its first read.
        if (!seed(path, R"({"soundVolume": 0.7, "showPet": true})") || !ageByAnHour(path))
            return 1;
        const QByteArray edit
            = QStringLiteral(R"({"soundVolume": 0.31, "showPet": true, "handAdded": %1})").arg(run).toUtf8();
        {
            DefaultsStore store(path);
            // Armed after the store has read the file at start: the save's look is the next reader.
            const int inotifyFd = ::inotify_init1(IN_CLOEXEC);
            if (inotifyFd < 0
                || ::inotify_add_watch(inotifyFd, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE) < 0)
                return 1;
            std::thread editor(editAfterLook, inotifyFd, path, edit, byRename);
            store.setBool(QStringLiteral("showPet"), false);
            store.sync();
            editor.join();
            ::close(inotifyFd);
        }
        const QJsonObject json = readJson(path);
        const bool editKept = json.value(QStringLiteral("soundVolume")).toDouble() == 0.31
            && json.value(QStringLiteral("handAdded")).toInt(-1) == run;
        lostEdits += editKept ? 0 : 1;
    }
    std::printf("%d runs, the editor writing %s right after the save's look%s: the edit lost in %d\n", runs,
        byRename ? "by a rename" : "in place", noExchange ? ", no exchange" : "", lostEdits);
    return lostEdits > 0 ? 1 : 0;
}

// The CPU time a process spent, every thread included, in nanoseconds.
qint64 cpuNs(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

// Another program writing small files in the folder above the settings folder, 200 a second.
// Rewriting a file in place would not show: a folder's watch tells files made, moved and removed.
class Flood
{
public:
    explicit Flood(const QString& folder)
        : m_folder(folder)
    { }
    ~Flood() { stop(); }
    void start()
    {
        m_running = true;
        m_thread = std::thread([this] {
            auto next = std::chrono::steady_clock::now();
            for (int n = 0; m_running; ++n) {
                // Saved as programs save: a new file, renamed over the old one.
                const QByteArray name
                    = QFile::encodeName(m_folder + QStringLiteral("/flood-%1.conf").arg(n % 50));
                const QByteArray written = name + ".new";
                const int fd = ::open(written.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd >= 0) {
                    const QByteArray line = "written " + QByteArray::number(n) + "\n";
                    if (::write(fd, line.constData(), size_t(line.size())) != line.size())
                        std::fprintf(stderr, "the flood's write was cut short\n");
                    ::close(fd);
                    ::rename(written.constData(), name.constData());
                }
                next += std::chrono::milliseconds(5);
                std::this_thread::sleep_until(next);
            }
        });
    }
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    QString m_folder;
    std::atomic<bool> m_running {false};
    std::thread m_thread;
};

struct Spread
{
    QList<double> values;
    double median() const
    {
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0.0 : sorted.at(sorted.size() / 2);
    }
    QString text(int decimals) const
    {
        if (values.isEmpty())
            return QStringLiteral("none");
        return QStringLiteral("%1 / %2 / %3")
            .arg(*std::min_element(values.begin(), values.end()), 0, 'f', decimals)
            .arg(median(), 0, 'f', decimals)
            .arg(*std::max_element(values.begin(), values.end()), 0, 'f', decimals);
    }
};

int flood(const QString& binary, int seconds, int rounds, int edits)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString path = config + QStringLiteral("/Kerplin/Kerplin.json");
    if (!QDir().mkpath(config + QStringLiteral("/Kerplin")))
        return 1;
    const QString account
        = QStringLiteral("bench-flood-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto settings = [&](double volume) {
        QJsonObject json {{QStringLiteral("KerplinSampleFriends"), true},
            {QStringLiteral("KerplinKeyringAccount"), account}, {QStringLiteral("soundVolume"), volume}};
        return QJsonDocument(json).toJson();
    };
    if (!seed(path, settings(0.5)))
        return 1;

    QProcess kerplin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KERPLIN_SETTINGS"), path);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.*=false"));
    kerplin.setProcessEnvironment(env);
    kerplin.setStandardOutputFile(QProcess::nullDevice());
    // The settings' log lines tell when an edit was taken in.
    int takenIn = 0;
    QElapsedTimer sinceEdit;
    QByteArray pending;
    QObject::connect(&kerplin, &QProcess::readyReadStandardError, [&] {
        pending += kerplin.readAllStandardError();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            if (pending.left(end).contains("changed outside Kerplin"))
                ++takenIn;
            pending.remove(0, end + 1);
        }
    });
    kerplin.start(binary, {});
    if (!kerplin.waitForStarted()) {
        std::fprintf(stderr, "bench: %s did not start\n", qPrintable(binary));
        return 1;
    }
    const qint64 pid = kerplin.processId();
    // The start settles: windows shown, the tray face docked.
    runFor(8000);

    Flood writer(config);
    Spread rest, flooded;
    for (int round = 0; round < rounds; ++round) {
        for (const bool flooding : {false, true}) {
            if (flooding)
                writer.start();
            runFor(1000);
            const qint64 before = cpuNs(pid);
            QElapsedTimer wall;
            wall.start();
            runFor(seconds * 1000);
            const double msPerSecond = (cpuNs(pid) - before) / 1e6 / (wall.nsecsElapsed() / 1e9);
            (flooding ? flooded : rest).values << msPerSecond;
            writer.stop();
        }
    }

    Spread restEdits, floodEdits;
    double volume = 0.5;
    for (const bool flooding : {false, true}) {
        if (flooding)
            writer.start();
        runFor(1000);
        for (int edit = 0; edit < edits; ++edit) {
            volume = volume == 0.5 ? 0.25 : 0.5;
            const int before = takenIn;
            writeInPlace(path, settings(volume));
            sinceEdit.start();
            QElapsedTimer waited;
            waited.start();
            while (takenIn == before && waited.elapsed() < 10000)
                runFor(2);
            if (takenIn > before)
                (flooding ? floodEdits : restEdits).values << double(sinceEdit.elapsed());
            else
                std::fprintf(stderr, "bench: an edit was not taken in within 10 s\n");
            runFor(700);
        }
        writer.stop();
    }
    kerplin.terminate();
    if (!kerplin.waitForFinished(10000))
        kerplin.kill();

    std::printf("kerplin: %s\n", qPrintable(binary));
    std::printf("CPU in ms per second, %d rounds of %d s each (min / median / max):\n", rounds, seconds);
    std::printf("  at rest:                          %s\n", qPrintable(rest.text(2)));
    std::printf("  200 files a second in the folder above: %s  (%.2fx the median at rest)\n",
        qPrintable(flooded.text(2)), rest.median() > 0 ? flooded.median() / rest.median() : 0.0);
    std::printf(
        "an edit of the settings file taken in after, ms over %d edits (min / median / max):\n", edits);
    std::printf("  at rest:                          %s\n", qPrintable(restEdits.text(0)));
    std::printf("  200 files a second in the folder above: %s\n", qPrintable(floodEdits.text(0)));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("what"), QStringLiteral("drag, race, after-look or flood"));
    parser.addOption({QStringLiteral("drags"), QStringLiteral("Drags to average."), QStringLiteral("n"),
        QStringLiteral("5")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Races to run."), QStringLiteral("n"),
        QStringLiteral("100")});
    parser.addOption(
        {QStringLiteral("sync-ms"), QStringLiteral("How much each disk sync is slowed in a race."),
            QStringLiteral("ms"), QStringLiteral("300")});
    parser.addOption({QStringLiteral("by-rename"), QStringLiteral("The editor saves by a rename.")});
    parser.addOption({QStringLiteral("no-exchange"), QStringLiteral("renameat2 refuses RENAME_EXCHANGE.")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Seconds of each round of a flood."),
        QStringLiteral("s"), QStringLiteral("20")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds at rest and flooded."),
        QStringLiteral("n"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("edits"), QStringLiteral("Edits timed at rest and flooded."),
        QStringLiteral("n"), QStringLiteral("10")});
    parser.addOption({QStringLiteral("binary"), QStringLiteral("The kerplin to run in a flood."),
        QStringLiteral("path"), QCoreApplication::applicationDirPath() + QStringLiteral("/../src/kerplin")});
    parser.addHelpOption();
    parser.process(app);
    const QString what = parser.positionalArguments().value(0, QStringLiteral("drag"));
    if (what == QStringLiteral("drag"))
        return drag(parser.value(QStringLiteral("drags")).toInt());
    if (what == QStringLiteral("race"))
        return race(
            parser.value(QStringLiteral("runs")).toInt(), parser.value(QStringLiteral("sync-ms")).toInt());
    if (what == QStringLiteral("after-look"))
        return afterLook(parser.value(QStringLiteral("runs")).toInt(),
            parser.isSet(QStringLiteral("by-rename")), parser.isSet(QStringLiteral("no-exchange")));
    if (what == QStringLiteral("flood"))
        return flood(parser.value(QStringLiteral("binary")), parser.value(QStringLiteral("seconds")).toInt(),
            parser.value(QStringLiteral("rounds")).toInt(), parser.value(QStringLiteral("edits")).toInt());
    parser.showHelp(2);
}
