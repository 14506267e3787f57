// Idle cost of friends' pets beside the own pet: repaints per second and CPU of the own pet
// breathing alone, then with four friends' pets lined up beside it and breathing, each on a
// floating panel of its own. Run it on a display, e.g.
// scripts/with-test-env build/bench/friend-pets [--seconds 20]
// and set the figures beside the tray face's in bench/idle.
#include "PaintCounter.h"
#include "pet/FriendPetView.h"
#include "pet/FriendPetWindow.h"
#include "pet/SquishyPet.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/QtDesktopScreens.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <array>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace kerplin;

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Measures what runs now for `seconds`, counting paints of `pets`.
void measure(const char* label, const QList<QWidget*>& pets, int seconds)
{
    std::vector<std::unique_ptr<test::PaintCounter>> counters;
    for (QWidget* pet : pets)
        counters.push_back(std::make_unique<test::PaintCounter>(pet));
    runFor(1000); // let the windows settle before measuring
    for (auto& c : counters)
        c->count = 0;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    int paints = 0;
    for (auto& c : counters)
        paints += c->count;
    std::printf("%-28s %6.2f repaints/s  %6.3f %% of a core  (%d repaints, %.3f s CPU in %.1f s)\n", label,
        paints / elapsed, 100 * cpu / elapsed, paints, cpu, elapsed);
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
    parser.process(app);
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const PetSize size = PetSize::medium;
    std::printf("own pet and friends' pets, %s, %d s each, platform %s\n", qPrintable(rawValue(size)),
        seconds, qPrintable(app.platformName()));

    const auto screen = QtDesktopScreens::system().mainScreen();
    const QRectF visible = screen ? screen->visibleFrame : QRectF(0, 0, 1280, 800);
    const double side = panelSide(size);
    const QRectF ownFrame(visible.center().x(), visible.top() + 4, side, side);
    // Lined up as the director does with room on both sides: two on the left, two on the
    // right, each a sprite less two cells from the next.
    const double spacing = 14.0 * sizeIndex(size) + 42;
    const std::array<double, 4> slots {ownFrame.left() - spacing, ownFrame.left() - 2 * spacing,
        ownFrame.left() + spacing, ownFrame.left() + 2 * spacing};

    // The own pet as its panel holds it: a breathing pet on a floating panel.
    FloatingPanel ownPanel;
    ownPanel.setContent(new SquishyPet({.kind = PetKind::choco, .scale = pixelScale(size)}, &ownPanel));
    ownPanel.setFrame(ownFrame);
    ownPanel.present();
    QList<QWidget*> pets {ownPanel.content()};
    measure("own pet alone", pets, seconds);

    std::vector<std::unique_ptr<FriendPetWindow>> friends;
    const std::array kinds {PetKind::peanut, PetKind::hobbang, PetKind::butter, PetKind::honeycomb};
    for (int k = 0; k < 4; ++k) {
        auto window
            = std::make_unique<FriendPetWindow>(QString::number(k + 1), kinds.at(k), std::nullopt, size,
                // Nobody presses them here: no sound.
                FriendPetWindow::Environment {
                    QtDesktopScreens::system(), PetWanderer::Timing::system(), [] { return false; }, {}});
        window->place({slots.at(k), ownFrame.top()});
        window->panel().present();
        if (auto* view = qobject_cast<FriendPetView*>(window->floatingPanel()->content()))
            pets << view->pet();
        friends.push_back(std::move(window));
    }
    measure("own pet and four friends", pets, seconds);
    return 0;
}
