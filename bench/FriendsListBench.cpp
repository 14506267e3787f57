// Cost of a long friends list: building and first drawing of a list of 200 friends, scrolling
// through it, and the store publishing one presence change each second.
// scripts/with-test-env build/bench/friends-list [--friends 200] [--changes 60]
#include "FakeSecretBackend.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "core/SampleFriendsSwitch.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"
#include "friends/views/FriendsSection.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

using namespace kerplin;
using namespace kerplin::test;

// Times three phases in turn on one timer: making and first drawing the section, scrolling it a
// page at a time, and publishing presence changes, then prints each phase's figures.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"friends", "Friends in the list.", "n", "200"});
    parser.addOption({"changes", "Presence changes published.", "n", "60"});
    parser.process(app);
    const int count = parser.value("friends").toInt();
    const int changes = parser.value("changes").toInt();

    QTemporaryDir dir;
    DefaultsStore defaults(dir.filePath(QStringLiteral("Kerplin.json")));
    defaults.setBool(SampleFriendsSwitch::key, true); // sends nothing
    Published<bool> signedIn {true};
    FakeSecretBackend keyring;
    TokenStore tokens(keyring);
    VirtualClock clock;
    VirtualScheduler scheduler(&clock);
    VirtualCalendar calendar;
    APIClient api(QUrl(QStringLiteral("http://127.0.0.1:9")), tokens, clock);
    FriendStore store(
        {defaults, signedIn, api, scheduler, clock, calendar, {}}, createFriendSource(defaults));

    QList<Friend> friends;
    // Friends alternate by index: i = 0 is away since now, i = 1 working since 60 s ago with
    // status icon 1, i = 3 away since 270 s ago; one in three is away and every odd one has an
    // icon.
    for (int i = 0; i < count; ++i) {
        Friend f;
        f.id = QString::number(i + 1);
        f.name = QStringLiteral("친구 %1").arg(i + 1);
        f.petKind = PetKind(i % 6);
        f.presence = i % 3 ? Friend::Presence::working(clock.now().addSecs(-60 * i))
                           : Friend::Presence::away(clock.now().addSecs(-90 * i));
        if (i % 2)
            f.statusIcon = StatusIcon(i % 6);
        friends << f;
    }
    // The list is in the store before the timer starts, so the timed open builds the section from
    // all of it.
    store.friends = friends;

    QElapsedTimer timer;
    timer.start();
    FriendsSection section(store, clock);
    section.toggleResting();
    section.resize(340, section.sizeHint().height());
    section.show();
    // repaint() draws at once, and processEvents() runs what is still queued, so openMs includes
    // the first draw.
    section.repaint();
    app.processEvents();
    const double openMs = timer.nsecsElapsed() / 1e6;

    // Scroll a page at a time from top to bottom, drawing each view.
    QScrollBar* bar = section.scrollArea()->verticalScrollBar();
    int steps = 0;
    timer.restart();
    // The maximum is read again each turn; with maximum 1000 and pageStep 400 the values are 0,
    // 400 and 800, three steps.
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep(), ++steps) {
        bar->setValue(value);
        // The viewport is repainted at once, so each page's drawing falls inside the timed loop.
        section.scrollArea()->viewport()->repaint();
    }
    const double scrollMs = timer.nsecsElapsed() / 1e6;

    // One friend's presence changes each second.
    timer.restart();
    for (int i = 0; i < changes; ++i) {
        clock.advance(1);
        // Since 7 shares no factor with 200, the default 60 changes touch 60 different friends: 0,
        // 7, 14 and on.
        Friend& changed = friends[(i * 7) % count];
        changed.presence = changed.presence.isWorking() ? Friend::Presence::away(clock.now())
                                                        : Friend::Presence::working(clock.now());
        // The whole list is published again, and processEvents() lets the section react inside the
        // timing.
        store.friends = friends;
        app.processEvents();
    }
    const double changeMs = timer.nsecsElapsed() / 1e6;

    std::printf("friends                 %d (%d rows made)\n", count, section.rowsMade());
    std::printf("open and first draw     %.1f ms\n", openMs);
    // std::max keeps the division off zero when there are no steps or no changes.
    std::printf("scroll, per page drawn  %.2f ms (%d pages)\n", scrollMs / std::max(1, steps), steps);
    std::printf(
        "presence change         %.2f ms each (%d changes)\n", changeMs / std::max(1, changes), changes);
    return 0;
}
