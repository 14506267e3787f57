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
//
// The disk calls are counted (and slowed) by this program's own fdatasync, fsync and rename,
// which stand in front of the C library's for the whole process.
#include "base/DefaultsStore.h"
#include "base/Scheduler.h"
#include "base/StoredValue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/inotify.h>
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
        if (!seed(path, R"({"soundVolume": 0.7, "showPet": true})"))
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("what"), QStringLiteral("drag, race or after-look"));
    parser.addOption({QStringLiteral("drags"), QStringLiteral("Drags to average."), QStringLiteral("n"),
        QStringLiteral("5")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Races to run."), QStringLiteral("n"),
        QStringLiteral("100")});
    parser.addOption(
        {QStringLiteral("sync-ms"), QStringLiteral("How much each disk sync is slowed in a race."),
            QStringLiteral("ms"), QStringLiteral("300")});
    parser.addOption({QStringLiteral("by-rename"), QStringLiteral("The editor saves by a rename.")});
    parser.addOption({QStringLiteral("no-exchange"), QStringLiteral("renameat2 refuses RENAME_EXCHANGE.")});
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
    parser.showHelp(2);
}
