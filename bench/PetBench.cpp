// Idle cost of a visible pet: repaints per second and CPU per second of a breathing pet at
// rest, with and without falling snow, and of a hidden one. Run it on a display, e.g.
// scripts/with-test-env build/bench/pet [--seconds 20] [--scale 4]
#include "PaintCounter.h"
#include "pet/SquishyPet.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

using namespace kerplin;

namespace {

// Sums user and system CPU time of the whole process, every thread included, in seconds; for
// example 1 s 250000 µs user plus 0 s 500000 µs system gives 1.75.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Blocks the caller for `ms` while a nested event loop keeps timers, animation and repaints
// running.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

Decoration snowyHat()
{
    Decoration hat;
    hat.id = QStringLiteral("bench-hat");
    hat.palette = {
        {QStringLiteral("r"), QStringLiteral("#D94A4A")}, {QStringLiteral("w"), QStringLiteral("#FFFFFF")}};
    hat.rows = {QString(), QStringLiteral(".....rrrrrr"), QStringLiteral("....wwwwwwww")};
    hat.effect = QStringLiteral("snow");
    return hat;
}

void measure(const char* label, SquishyPet::Inputs inputs, bool visible, int seconds)
{
    // The pet and its paint counter live only for this call, so each measurement starts from a
    // fresh window.
    SquishyPet pet(std::move(inputs));
    pet.setWindowFlags(Qt::FramelessWindowHint);
    test::PaintCounter paints(&pet);
    pet.show();
    // The hidden case is shown once first, so its window exists before it is hidden.
    if (!visible)
        pet.hide();
    runFor(1000); // let the window settle before measuring
    // Reset after the settle, so the paints of the first show are not counted.
    paints.count = 0;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    // Rates divide by the measured time rather than by `seconds`, since the loop can run over; for
    // example 40 repaints and 0.1 s CPU in 20.0 s print 2.00 repaints/s and 0.500 % of a core.
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("%-22s %6.2f repaints/s  %6.3f %% of a core  (%d repaints, %.3f s CPU in %.1f s)\n", label,
        paints.count / elapsed, 100 * cpu / elapsed, paints.count, cpu, elapsed);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Seconds per measurement."),
        QStringLiteral("n"), QStringLiteral("20")});
    parser.addOption({QStringLiteral("scale"), QStringLiteral("Points per cell."), QStringLiteral("n"),
        QStringLiteral("4")});
    parser.process(app);
    // toInt gives 0 for text that is not a number.
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const int scale = parser.value(QStringLiteral("scale")).toInt();
    std::printf(
        "idle pet, scale %d, %d s each, platform %s\n", scale, seconds, qPrintable(app.platformName()));

    // The three measurements run one after another and share the same scale and duration.
    measure("breathing", {.kind = PetKind::choco, .scale = scale}, true, seconds);
    measure("breathing with snow", {.kind = PetKind::choco, .scale = scale, .decoration = snowyHat()}, true,
        seconds);
    measure("hidden with snow", {.kind = PetKind::choco, .scale = scale, .decoration = snowyHat()}, false,
        seconds);
    return 0;
}
