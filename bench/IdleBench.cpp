// What the running application costs while it only sits on the desktop: the real kerplin,
// signed in against the local test service, its pet shown and its panel closed. Prints the time
// from exec to the tray item's appearance (over a few starts), then, over a minute each with the
// tray face animating and with the desktop asking for reduced motion: CPU (with the threads that
// spent it), context switches and tray icon pushes per second, and resident memory. Then the
// time from a click on the tray item to the panel painted on the screen, over a few openings.
// Last, a fresh start with the sample friends walks through every page of the panel once (the
// customize page a new user sees first, the own profile, a friend's, today's mate, the invite
// page an invite link opens) and prints the resident memory before and after, then the private
// dirty memory and the mapped libraries after that walk. Then, signed out, the tray face on our
// own embedded window against Qt's tray item, interleaved, animating and still, with the X
// server's CPU beside each; last, the private dirty memory and mapped libraries signed out.
//
// Run it in the test desktop, where a tray host runs and a keyring answers:
//   scripts/with-test-env build/bench/idle [--seconds 60] [--starts 5] [--tray-rounds 3] [--tray-only]
// It plays the desktop portal itself, so the reduced motion setting is its to change.
#include "FakeBusService.h"
#include "FakeSettingsPortal.h"
#include "ScreenProbe.h"
#include "SignedInApp.h"
#include "TestService.h"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "model/PetSize.h"
#include "platform/SecretServiceBackend.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <signal.h>
#include <unistd.h>

using namespace kerplin;
using namespace kerplin::test;

namespace {

const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
// The panel's fixed width; no other window of the application has it.
constexpr int panelWidth = 360;

// Looks often: the panel's opening is timed to the millisecond.
bool waitFor(const std::function<bool()>& done, int ms, int pollMs = 2)
{
    return bench::waitFor(done, ms, pollMs);
}

void runFor(int ms)
{
    waitFor([] { return false; }, ms, ms);
}

using bench::readProc;

// Fields of /proc/.../stat after the command's name, which may hold spaces; field 3 is [0].
QList<QByteArray> statFields(const QByteArray& stat)
{
    return stat.mid(stat.lastIndexOf(')') + 2).trimmed().split(' ');
}

qint64 statusValue(const QByteArray& status, const QByteArray& key)
{
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// What the kernel counted for the process and each of its threads.
struct Sample
{
    double cpuSeconds = 0; // every thread, also those that ended
    qint64 switches = 0; // voluntary and not, over the live threads
    qint64 rssKiB = 0;
    QMap<QString, double> threadSeconds; // by thread name

    static Sample of(qint64 pid)
    {
        const double tick = double(sysconf(_SC_CLK_TCK));
        const auto seconds = [&](const QByteArray& stat) {
            const QList<QByteArray> f = statFields(stat);
            return f.size() > 12 ? (f[11].toLongLong() + f[12].toLongLong()) / tick : 0.0;
        };
        const QString proc = QStringLiteral("/proc/%1").arg(pid);
        Sample s;
        s.cpuSeconds = seconds(readProc(proc + QStringLiteral("/stat")));
        s.rssKiB = statusValue(readProc(proc + QStringLiteral("/status")), "VmRSS");
        for (const QString& task :
            QDir(proc + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString dir = proc + QStringLiteral("/task/") + task;
            const QByteArray status = readProc(dir + QStringLiteral("/status"));
            s.switches += statusValue(status, "voluntary_ctxt_switches")
                + statusValue(status, "nonvoluntary_ctxt_switches");
            const QString name = QString::fromUtf8(readProc(dir + QStringLiteral("/comm"))).trimmed();
            s.threadSeconds[name] += seconds(readProc(dir + QStringLiteral("/stat")));
        }
        return s;
    }
};

QString loadAverage()
{
    const QList<QByteArray> f = readProc(QStringLiteral("/proc/loadavg")).split(' ');
    return f.size() >= 3 ? QString::fromLatin1(f[0] + ' ' + f[1] + ' ' + f[2]) : QStringLiteral("?");
}

// The application under measurement, with a profile of its own signed in to `service`.
class App
{
public:
    App(const QString& settingsPath, bool countPushes)
        : m_settingsPath(settingsPath)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KERPLIN_SETTINGS"), settingsPath);
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
            countPushes ? QStringLiteral("kerplin.tray.debug=true;qt.qpa.*=false")
                        : QStringLiteral("qt.qpa.*=false"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardOutputFile(QProcess::nullDevice());
    }
    ~App() { stop(); }

    // Starts it and answers the milliseconds until its tray item shows, or -1.
    qint64 start(const ScreenProbe& screen)
    {
        QElapsedTimer sinceExec;
        sinceExec.start();
        m_process.start(QStringLiteral(KERPLIN_BINARY));
        if (!waitFor([&] { return hasTrayItem(screen); }, 15000))
            return -1;
        return sinceExec.elapsed();
    }
    bool hasTrayItem(const ScreenProbe& screen) const
    {
        const auto windows = screen.viewableWindows(QStringLiteral("kerplin"));
        return std::any_of(windows.begin(), windows.end(), [](const auto& w) { return !w.topLevel; });
    }
    bool showsPet(const ScreenProbe& screen) const
    {
        const int side = panelSide(PetSize::medium);
        const auto windows = screen.viewableWindows(QStringLiteral("kerplin"));
        return std::any_of(windows.begin(), windows.end(),
            [side](const auto& w) { return w.topLevel && w.rect.size() == QSize(side, side); });
    }
    // The panel as the X server shows it, if it is open.
    std::optional<QRect> panel(const ScreenProbe& screen) const
    {
        for (const auto& w : screen.viewableWindows(QStringLiteral("kerplin"))) {
            if (w.topLevel && w.rect.width() == panelWidth)
                return w.rect;
        }
        return std::nullopt;
    }
    std::optional<QRect> trayItem(const ScreenProbe& screen) const
    {
        for (const auto& w : screen.viewableWindows(QStringLiteral("kerplin"))) {
            if (!w.topLevel)
                return w.rect;
        }
        return std::nullopt;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        waitFor([&] { return m_process.state() == QProcess::NotRunning; }, 10000, 20);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    qint64 pid() const { return m_process.processId(); }
    // Hands `url` to the running application, as a browser or the desktop does.
    bool open(const QString& url) const
    {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KERPLIN_SETTINGS"), m_settingsPath);
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(KERPLIN_BINARY), {url});
        return second.waitForFinished(10000) && second.exitCode() == 0;
    }
    // Tray icon pushes logged since the last call.
    int takePushes()
    {
        m_log += m_process.readAllStandardError();
        const int n = int(m_log.count("kerplin.tray: icon pushed"));
        m_log.clear();
        return n;
    }

private:
    QString m_settingsPath;
    QProcess m_process;
    QByteArray m_log;
};

void measure(const char* label, App& app, int seconds)
{
    app.takePushes();
    const Sample before = Sample::of(app.pid());
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const Sample after = Sample::of(app.pid());
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const int pushes = app.takePushes();
    const double cpu = after.cpuSeconds - before.cpuSeconds;
    std::printf("%-15s %6.3f %% of a core  %7.1f switches/s  %5.2f tray pushes/s  %6.1f MB resident"
                "  (%.2f s CPU in %.1f s; load %s)\n",
        label, 100 * cpu / elapsed, (after.switches - before.switches) / elapsed, pushes / elapsed,
        after.rssKiB / 1024.0, cpu, elapsed, qPrintable(loadAverage()));
    QList<std::pair<double, QString>> threads;
    for (auto it = after.threadSeconds.cbegin(); it != after.threadSeconds.cend(); ++it) {
        const double spent = it.value() - before.threadSeconds.value(it.key());
        if (spent > 0)
            threads.append({spent, it.key()});
    }
    std::sort(threads.begin(), threads.end(), std::greater<>());
    for (const auto& [spent, name] : threads)
        std::printf("    %-15s %6.3f %% of a core\n", qPrintable(name), 100 * spent / elapsed);
    std::fflush(stdout);
}

// A grab that shows more than one colour: something was painted there.
bool isPainted(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

// Clicks the tray item `times` times to open the panel, each time until the panel's window is
// viewable with its pixels on the screen, and closes it again with a second click.
void measurePanelOpening(App& app, const ScreenProbe& screen, int times)
{
    const auto item = app.trayItem(screen);
    if (!item) {
        std::fprintf(stderr, "idle: no tray item to click\n");
        return;
    }
    QList<qint64> openedMs;
    qint64 clickMs = 0;
    for (int i = 0; i < times; ++i) {
        // The pointer is there first, so the clock runs from xdotool's start to the click only.
        ScreenProbe::moveTo(item->center());
        runFor(200);
        QElapsedTimer sinceClick;
        sinceClick.start();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
        // xdotool returns once the press and release are with the X server; its own start-up
        // (well over 100 ms on a loaded machine) is no part of the application's answer.
        const qint64 released = sinceClick.elapsed();
        clickMs += released;
        std::optional<QRect> shown;
        const bool opened = waitFor(
            [&] {
                shown = app.panel(screen);
                return shown && isPainted(screen.grab(*shown));
            },
            10000, 1);
        openedMs.append(opened ? sinceClick.elapsed() - released : -1);
        runFor(500);
        ScreenProbe::click(item->center());
        waitFor([&] { return !app.panel(screen); }, 5000, 10);
        runFor(500);
    }
    std::sort(openedMs.begin(), openedMs.end());
    QStringList each;
    for (qint64 ms : openedMs)
        each << QString::number(ms);
    std::printf("panel opening   %lld ms from the click on the tray item (its release) to the panel painted, "
                "median of %d"
                " (%s ms; -1: never;\n                xdotool's own run before it took %lld ms on average)\n",
        openedMs[openedMs.size() / 2], int(openedMs.size()), qPrintable(each.join(u' ')), clickMs / times);
    std::fflush(stdout);
}

// Share of the pixels that differ between two grabs of one size.
double changed(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); y += 2) {
        for (int x = 0; x < a.width(); x += 2)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing / (a.width() / 2.0 * (a.height() / 2.0));
}

// Walks through the panel's pages by the clicks a person makes, each time waiting until the
// panel shows another page and has settled. Answers the pages that opened.
QStringList walkThroughPages(App& app, const ScreenProbe& screen, const QString& shotsFolder)
{
    QStringList opened;
    std::optional<QRect> panel;
    QImage before;
    const auto settle = [&] {
        // A page change slides for a quarter of a second; then the panel holds still.
        QImage last;
        waitFor(
            [&] {
                panel = app.panel(screen);
                if (!panel)
                    return false;
                const QImage now = screen.grab(*panel);
                const bool still = !last.isNull() && changed(now, last) == 0;
                last = now;
                return still;
            },
            5000, 150);
        return last;
    };
    // A step that shows no other page ends the walk: the clicks after it would land elsewhere.
    bool lost = false;
    const auto step = [&](const QString& page, const std::function<bool()>& act) {
        if (lost || !act()) {
            lost = true;
            return;
        }
        const bool arrived = waitFor(
            [&] {
                panel = app.panel(screen);
                return panel && changed(screen.grab(*panel), before) > 0.05;
            },
            5000, 20);
        const QImage now = settle();
        if (!arrived || now.isNull()) {
            lost = true;
            return;
        }
        before = now;
        opened << page;
        if (!shotsFolder.isEmpty())
            now.save(QDir(shotsFolder).filePath(QStringLiteral("%1-%2.png").arg(opened.size()).arg(page)));
    };
    const auto clickAt = [&](QPoint inPanel) {
        return [&panel, inPanel] { return panel && ScreenProbe::click(panel->topLeft() + inPanel); };
    };
    // Where a person finds the controls: the back button and the avatar keep their places on
    // every page; the rows follow the sample friends' fixed list.
    const QPoint back(34, 34);
    const QPoint avatar(54, 54);
    const QPoint firstFriend(95, 199);
    const QPoint mateRow(180, 400);

    const auto item = app.trayItem(screen);
    if (!item)
        return opened;
    step(QStringLiteral("customize"), [&] { return ScreenProbe::click(item->center()); });
    step(QStringLiteral("home"), clickAt(back));
    step(QStringLiteral("profile"), clickAt(avatar));
    step(QStringLiteral("home"), clickAt(back));
    step(QStringLiteral("friend"), clickAt(firstFriend));
    step(QStringLiteral("home"), clickAt(back));
    step(QStringLiteral("mate"), clickAt(mateRow));
    step(QStringLiteral("home"), clickAt(back));
    step(QStringLiteral("invite"), [&] { return app.open(QStringLiteral("kerplin://invite/K7PQ2M")); });
    step(QStringLiteral("home"), clickAt(back));
    if (panel)
        ScreenProbe::click(item->center());
    waitFor([&] { return !app.panel(screen); }, 5000, 20);
    return opened;
}

void measurePages(App& app, const ScreenProbe& screen, const QString& shotsFolder)
{
    const qint64 restingKiB = Sample::of(app.pid()).rssKiB;
    const QStringList opened = walkThroughPages(app, screen, shotsFolder);
    runFor(3000);
    const qint64 afterKiB = Sample::of(app.pid()).rssKiB;
    std::printf("every page      %6.1f MB resident before, %6.1f MB after opening each page once and"
                " closing the panel\n                (opened in turn: %s)\n",
        restingKiB / 1024.0, afterKiB / 1024.0, qPrintable(opened.join(QStringLiteral(", "))));
    std::fflush(stdout);
}

// The process's own memory as the kernel sees it: private dirty pages (what it costs beyond
// what other processes share), the libraries it mapped, and how many mappings belong to the
// media framework (GStreamer, its libav codecs, the flite voices).
struct MemoryMap
{
    qint64 privateDirtyKiB = 0;
    int mappings = 0;
    int libraries = 0;
    int gstMappings = 0; // lines of /proc/<pid>/maps naming "gst", as `grep -c gst` counts
    int mediaLibraries = 0; // libraries of GStreamer, libav or flite
    QList<std::pair<qint64, QString>> largest; // private dirty KiB by mapping, the largest first

    static MemoryMap of(qint64 pid)
    {
        const QString proc = QStringLiteral("/proc/%1").arg(pid);
        MemoryMap m;
        for (const QByteArray& line : readProc(proc + QStringLiteral("/smaps_rollup")).split('\n')) {
            if (line.startsWith("Private_Dirty:"))
                m.privateDirtyKiB = line.mid(14).trimmed().split(' ').first().toLongLong();
        }
        QSet<QByteArray> libraries;
        for (const QByteArray& line : readProc(proc + QStringLiteral("/maps")).split('\n')) {
            if (line.isEmpty())
                continue;
            ++m.mappings;
            if (line.contains("gst"))
                ++m.gstMappings;
            const qsizetype slash = line.indexOf('/');
            if (slash >= 0 && line.contains(".so"))
                libraries.insert(line.mid(slash));
        }
        m.libraries = int(libraries.size());
        for (const QByteArray& library : std::as_const(libraries)) {
            const QByteArray name = library.mid(library.lastIndexOf('/') + 1);
            if (name.contains("gst") || name.startsWith("libav") || name.startsWith("libflite")
                || name.startsWith("libsw"))
                ++m.mediaLibraries;
        }
        // Where the private dirty pages are, summed by what each mapping maps.
        QMap<QString, qint64> byMapping;
        QString current;
        for (const QByteArray& line : readProc(proc + QStringLiteral("/smaps")).split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() >= 5 && f[0].contains('-') && !line.endsWith(" kB")) {
                current
                    = f.size() >= 6 ? QString::fromUtf8(f.mid(5).join(' ')) : QStringLiteral("[anonymous]");
            } else if (line.startsWith("Private_Dirty:")) {
                byMapping[current] += f.value(1).toLongLong();
            }
        }
        for (auto it = byMapping.cbegin(); it != byMapping.cend(); ++it) {
            if (it.value() > 0)
                m.largest.append({it.value(), it.key()});
        }
        std::sort(m.largest.begin(), m.largest.end(), std::greater<>());
        return m;
    }
};

void printMemory(const char* label, qint64 pid)
{
    const MemoryMap m = MemoryMap::of(pid);
    std::printf(
        "%-15s %6.1f MB private dirty  %4d libraries mapped  %5d mappings  %d of GStreamer/libav/flite"
        "  (grep -c gst /proc/<pid>/maps = %d)\n",
        label, m.privateDirtyKiB / 1024.0, m.libraries, m.mappings, m.mediaLibraries, m.gstMappings);
    for (qsizetype i = 0; i < std::min<qsizetype>(m.largest.size(), 6); ++i)
        std::printf("    %7.1f MB  %s\n", m.largest[i].first / 1024.0, qPrintable(m.largest[i].second));
    std::fflush(stdout);
}

bool writeSettings(const QString& path, const QJsonObject& settings)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(settings).toJson()) < 0) {
        std::fprintf(stderr, "idle: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

// --- The tray face: our own embedded window against Qt's tray item ---------------------------

// The X server this bench talks to: the Xvfb started beside it (scripts/with-test-env starts
// both from one shell), 0 when there is none.
qint64 xServerPid()
{
    const QByteArray parent = QByteArray::number(qint64(getppid()));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QString proc = QStringLiteral("/proc/") + entry;
        if (readProc(proc + QStringLiteral("/comm")).trimmed() != "Xvfb")
            continue;
        const QList<QByteArray> f = statFields(readProc(proc + QStringLiteral("/stat")));
        if (f.size() > 1 && f[1] == parent)
            return pid;
    }
    return 0;
}

// CPU seconds the live threads of a process have spent, to the nanosecond (schedstat), where
// the tick-sampled figures of stat are too coarse for a process that runs a few microseconds at
// a time.
double cpuSecondsOf(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    double seconds = 0;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray schedstat = readProc(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        seconds += schedstat.split(' ').value(0).toLongLong() / 1e9;
    }
    return seconds;
}

// Signed out, nothing else moving: the process's CPU and the X server's with the face animating,
// then standing still (the desktop's animations off), on our own embedded window and on Qt's tray
// item (KERPLIN_TRAY=qt), the two interleaved over `rounds` rounds so that the machine's load
// falls on both alike. What the still face costs is the application's floor; the difference is
// what animating the face costs on each path.
void measureTrayPaths(
    const ScreenProbe& screen, FakeSettingsPortal& portal, const QUrl& service, int seconds, int rounds)
{
    QTemporaryDir profile;
    const QString settingsPath = profile.filePath(QStringLiteral("Kerplin.json"));
    QJsonObject settings;
    settings.insert(QStringLiteral("KerplinAPIBaseURL"), service.toString());
    // An account with nothing in the keyring: signed out.
    settings.insert(QStringLiteral("KerplinKeyringAccount"),
        QStringLiteral("bench-tray-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!writeSettings(settingsPath, settings))
        return;
    const qint64 xServer = xServerPid();
    std::printf("tray face, signed out: %d rounds of %d s each animating and still, own window and Qt's tray "
                "item interleaved; X server %s\n",
        rounds, seconds, xServer ? qPrintable(QStringLiteral("pid %1").arg(xServer)) : "not found");
    struct Figures
    {
        QList<double> app, server, switches;
    };
    struct Path
    {
        const char* label;
        const char* override;
        Figures animating, still;
    };
    Path paths[] = {{"own window", nullptr, {}, {}}, {"Qt tray item", "qt", {}, {}}};
    const auto measureOnce = [&](App& app, Figures& into) {
        const double appBefore = cpuSecondsOf(app.pid());
        const double serverBefore = xServer ? cpuSecondsOf(xServer) : 0;
        const qint64 switchesBefore = Sample::of(app.pid()).switches;
        QElapsedTimer wall;
        wall.start();
        runFor(seconds * 1000);
        const double elapsed = wall.nsecsElapsed() / 1e9;
        into.app.append(100 * (cpuSecondsOf(app.pid()) - appBefore) / elapsed);
        into.server.append(xServer ? 100 * (cpuSecondsOf(xServer) - serverBefore) / elapsed : 0);
        // Each wake-up of a thread costs a switch: the figure the machine's load leaves alone.
        into.switches.append(double(Sample::of(app.pid()).switches - switchesBefore) / elapsed);
    };
    // An earlier measurement may have left the desktop's animations off.
    portal.change(interfaceGroup, animationsKey, true);
    for (int round = 0; round < rounds; ++round) {
        for (Path& path : paths) {
            if (path.override)
                qputenv("KERPLIN_TRAY", path.override);
            else
                qunsetenv("KERPLIN_TRAY");
            App app(settingsPath, false);
            qunsetenv("KERPLIN_TRAY");
            if (app.start(screen) < 0) {
                std::fprintf(stderr, "idle: %s: no tray item\n", path.label);
                return;
            }
            runFor(3000); // the start settles
            measureOnce(app, path.animating);
            portal.change(interfaceGroup, animationsKey, false);
            runFor(1500);
            measureOnce(app, path.still);
            portal.change(interfaceGroup, animationsKey, true);
            std::printf(
                "  round %d  %-12s animating: process %6.3f %%, X server %6.3f %%, %5.1f switches/s   "
                "still: process %6.3f %%, X server %6.3f %%, %5.1f switches/s   (load %s)\n",
                round + 1, path.label, path.animating.app.last(), path.animating.server.last(),
                path.animating.switches.last(), path.still.app.last(), path.still.server.last(),
                path.still.switches.last(), qPrintable(loadAverage()));
            std::fflush(stdout);
            app.stop();
        }
    }
    const auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0.0 : v[v.size() / 2];
    };
    for (const Path& path : paths) {
        std::printf(
            "%-15s face animating: process %6.3f %% of a core, X server %6.3f %%, %5.1f switches/s; still: "
            "process %6.3f %%, X server %6.3f %%, %5.1f switches/s (medians)\n",
            path.label, median(path.animating.app), median(path.animating.server),
            median(path.animating.switches), median(path.still.app), median(path.still.server),
            median(path.still.switches));
    }
    const double qt = median(paths[1].animating.app);
    const double qtFace = qt - median(paths[1].still.app);
    if (qt > 0)
        std::printf("own window / Qt tray item, face animating: %.2f of the process CPU",
            median(paths[0].animating.app) / qt);
    if (qtFace > 0)
        std::printf("; the animation alone (animating less still): %.2f",
            (median(paths[0].animating.app) - median(paths[0].still.app)) / qtFace);
    std::printf("\n");
    std::fflush(stdout);
}

int main(int argc, char** argv)
{
    QGuiApplication bench(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Seconds per measurement."),
        QStringLiteral("n"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("starts"), QStringLiteral("Starts timed to the tray item."),
        QStringLiteral("n"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("shots"), QStringLiteral("Keep a picture of each page walked through."),
        QStringLiteral("folder")});
    parser.addOption({QStringLiteral("tray-rounds"),
        QStringLiteral("Rounds of the tray face's own window against Qt's tray item (0: none)."),
        QStringLiteral("n"), QStringLiteral("3")});
    parser.addOption(
        {QStringLiteral("tray-only"), QStringLiteral("Measure only the tray face's two paths.")});
    parser.process(bench);
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const int starts = parser.value(QStringLiteral("starts")).toInt();

    ScreenProbe screen;
    if (!screen.isOpen()) {
        std::fprintf(stderr, "idle: no X display; run it in scripts/with-test-env\n");
        return 1;
    }
    // The desktop's settings, animations on, served before the application asks.
    FakeSettingsPortal portal;
    portal.values.insert(interfaceGroup + QLatin1Char('/') + animationsKey, true);
    FakeBusService portalService;
    if (!portalService.publish(FakeSettingsPortal::service, FakeSettingsPortal::path, &portal)) {
        std::fprintf(stderr, "idle: cannot serve the desktop portal (is the session bus private?)\n");
        return 1;
    }

    // Signed in: the tokens of a fresh account in a keyring item of the bench's own.
    testservice::TestService service;
    if (!service.start()) {
        std::fprintf(stderr, "idle: the test service did not start\n");
        return 1;
    }
    const auto user = service.createSignedInUser();
    const QString account
        = QStringLiteral("bench-idle-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SecretServiceBackend keyring;
    TokenStore tokens(keyring, account, APIConfig::originOf(service.baseUrl()));
    if (!tokens.save({user.tokens.accessToken, user.tokens.refreshToken,
            QDateTime::currentDateTimeUtc().addSecs(user.tokens.expiresIn)})) {
        std::fprintf(stderr, "idle: the keyring did not take the tokens\n");
        return 1;
    }
    QTemporaryDir profile;
    const QString settingsPath = profile.filePath(QStringLiteral("Kerplin.json"));
    QJsonObject settings;
    settings.insert(QStringLiteral("KerplinAPIBaseURL"), service.baseUrl().toString());
    settings.insert(QStringLiteral("KerplinKeyringAccount"), account);
    if (!writeSettings(settingsPath, settings))
        return 1;
    std::printf("idle application, %d s per measurement, %ld cores, load %s\n", seconds,
        sysconf(_SC_NPROCESSORS_ONLN), qPrintable(loadAverage()));
    const int trayRounds = parser.value(QStringLiteral("tray-rounds")).toInt();
    if (parser.isSet(QStringLiteral("tray-only"))) {
        measureTrayPaths(screen, portal, service.baseUrl(), seconds, std::max(1, trayRounds));
        tokens.clear();
        return 0;
    }

    QList<qint64> readyMs;
    for (int i = 0; i < starts; ++i) {
        App app(settingsPath, false);
        readyMs.append(app.start(screen));
        app.stop();
    }
    std::sort(readyMs.begin(), readyMs.end());
    QStringList each;
    for (qint64 ms : readyMs)
        each << QString::number(ms);
    if (!readyMs.isEmpty())
        std::printf("tray ready      %lld ms after exec, median of %d (%s ms)\n", readyMs[readyMs.size() / 2],
            int(readyMs.size()), qPrintable(each.join(u' ')));

    App app(settingsPath, true);
    if (app.start(screen) < 0 || !waitFor([&] { return app.showsPet(screen); }, 15000)) {
        std::fprintf(stderr, "idle: the application did not show its tray item and pet\n");
        return 1;
    }
    runFor(5000); // the launch's requests and the socket settle
    measure("face animating", app, seconds);
    portal.change(interfaceGroup, animationsKey, false);
    runFor(2000);
    measure("reduce motion", app, seconds);
    measurePanelOpening(app, screen, starts);
    app.stop();

    // A new user with the sample friends: the customize page comes first, and a friend and
    // today's mate are there to open.
    settings.insert(QStringLiteral("KerplinSampleFriends"), true);
    QFile::remove(settingsPath);
    if (!writeSettings(settingsPath, settings))
        return 1;
    App walker(settingsPath, false);
    if (walker.start(screen) < 0 || !waitFor([&] { return walker.showsPet(screen); }, 15000)) {
        std::fprintf(stderr, "idle: the application did not start again\n");
        return 1;
    }
    runFor(3000);
    const QString shots = parser.value(QStringLiteral("shots"));
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    measurePages(walker, screen, shots);
    printMemory("signed in", walker.pid());
    walker.stop();
    if (trayRounds > 0)
        measureTrayPaths(screen, portal, service.baseUrl(), seconds, trayRounds);
    tokens.clear();

    // Signed out: a profile whose keyring item is gone, as after signing out.
    QJsonObject signedOut;
    signedOut.insert(QStringLiteral("KerplinAPIBaseURL"), service.baseUrl().toString());
    signedOut.insert(QStringLiteral("KerplinKeyringAccount"), account);
    QFile::remove(settingsPath);
    if (!writeSettings(settingsPath, signedOut))
        return 1;
    App outside(settingsPath, false);
    if (outside.start(screen) < 0) {
        std::fprintf(stderr, "idle: the application did not start signed out\n");
        return 1;
    }
    runFor(5000);
    printMemory("signed out", outside.pid());
    outside.stop();
    return 0;
}
