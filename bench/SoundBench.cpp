// Press-to-sound latency: how long a press waits before the first frames of its clip go to the
// sound server. Each run is a fresh process, as each launch of the application is: the pet's
// panel is made, the user presses the pet a moment later, then presses again once the stream
// has closed, and once more while that sound still plays. Run it with a sound server, e.g.
//   scripts/with-test-env build/bench/sound [--runs 5] [--first-press-after 1000]
#include "base/RandomSource.h"
#include "pet/SquishFeedback.h"
#include "platform/MixingSoundOutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace kerplin;

namespace {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Milliseconds from a press to its clip's first frames, or nothing when it stayed silent.
std::optional<double> press(SquishFeedback& feedback, MixingSoundOutput& output)
{
    QEventLoop loop;
    QElapsedTimer timer;
    std::optional<double> latency;
    const auto connection = QObject::connect(&output, &MixingSoundOutput::clipStarted, &loop, [&] {
        latency = double(timer.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    timer.start();
    feedback.play(PetKind::choco);
    if (!latency)
        loop.exec();
    QObject::disconnect(connection);
    return latency;
}

QString figure(std::optional<double> ms)
{
    return ms ? QString::number(*ms, 'f', 1) : QStringLiteral("silent");
}

// One launch: prints "prepare-ms stall-ms first-ms closed-ms overlapping-ms".
int oneRun(int firstPressAfterMs)
{
    MixingSoundOutput output;
    SquishFeedback feedback(SquishFeedback::Environment {[] { return QStringLiteral(KERPLIN_SOUNDS_DIR); },
        [] { return 1.0f; }, &RandomSource::system(), &output});

    // What the panel does when it is made; the time is how long it holds the event loop.
    QElapsedTimer held;
    held.start();
    feedback.prepare();
    const double prepareMs = double(held.nsecsElapsed()) / 1e6;

    // The longest the event loop went without turning until the first press (the user's
    // pointer and the pet's animation wait that long).
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    double stallMs = prepareMs;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        stallMs = std::max(stallMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start(1);
    runFor(firstPressAfterMs);
    ticker.stop();
    const std::optional<double> first = press(feedback, output);
    runFor(1500); // the clip ends and the stream closes
    const std::optional<double> closed = press(feedback, output);
    const std::optional<double> overlapping = press(feedback, output);
    runFor(800);
    std::printf("%.1f %.1f %s %s %s\n", prepareMs, stallMs, qPrintable(figure(first)),
        qPrintable(figure(closed)), qPrintable(figure(overlapping)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Launches to measure."), QStringLiteral("n"),
        QStringLiteral("5")});
    parser.addOption({QStringLiteral("first-press-after"),
        QStringLiteral("Milliseconds from making the panel to the first press."), QStringLiteral("ms"),
        QStringLiteral("1000")});
    parser.addOption({QStringLiteral("one"), QStringLiteral("Measure one launch in this process.")});
    parser.process(app);
    const int after = parser.value(QStringLiteral("first-press-after")).toInt();
    if (parser.isSet(QStringLiteral("one")))
        return oneRun(after);

    std::printf(
        "press to first audio frame, ms (choco clip; first press %d ms after the panel is made)\n", after);
    std::printf("%-4s %12s %13s %12s %14s %12s\n", "run", "prepare held", "longest stall", "first press",
        "stream closed", "overlapping");
    const int runs = parser.value(QStringLiteral("runs")).toInt();
    for (int i = 1; i <= runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--one"), QStringLiteral("--first-press-after"), QString::number(after)});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", i);
            return 1;
        }
        const QStringList f = QString::fromUtf8(child.readAllStandardOutput()).split(u' ');
        if (f.size() != 5) {
            std::fprintf(stderr, "run %d: unexpected output\n", i);
            return 1;
        }
        std::printf("%-4d %12s %13s %12s %14s %12s\n", i, qPrintable(f[0]), qPrintable(f[1]),
            qPrintable(f[2]), qPrintable(f[3]), qPrintable(f[4].trimmed()));
        std::fflush(stdout);
    }
    return 0;
}
