// What a burst of squishes costs the running application: the real kerplin, signed in against
// the local test service, while the service pushes 5,000 squishes from a friend at once, then
// 3,000 from senders the friends list does not know. Prints, for each burst, the acknowledgement
// requests and the ids they carried, the friends-list reloads, the CPU the application spent
// and its private dirty memory before, at its highest and after; last, how long the application
// takes to end on SIGTERM sent 0.2 s and 5 s into a burst.
//
// Run it in the test desktop, where a keyring answers:
//   scripts/with-test-env build/bench/squish-burst [--seconds 60] [--binary path/to/kerplin]
#include "SignedInApp.h"
#include "TestService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace kerplin;
using namespace kerplin::bench;
using namespace kerplin::testservice;

namespace {

const QString wsPath = QStringLiteral("/api/v1/ws");
const QString ackPath = QStringLiteral("/api/v1/squishes/ack");
const QString listPath = QStringLiteral("/api/v1/friends");

// What the service saw of the application's answers to a burst.
struct Traffic
{
    int acks = 0;
    qint64 idsSent = 0;
    QSet<qint64> acknowledged;
    int listLoads = 0;
};

// The service, a user with a friend, and the application signed in as the user with its
// socket open and its start-up requests answered.
struct Stage
{
    TestService service;
    qint64 me = 0;
    qint64 friendID = 0;
    std::unique_ptr<SignedInApp> app;
    Traffic traffic;

    bool start(const QString& binary)
    {
        if (!service.start()) {
            std::fprintf(stderr, "squish-burst: the test service did not start\n");
            return false;
        }
        service.setSquishCooldown(0);
        const auto user = service.createSignedInUser({QStringLiteral("나")});
        me = user.userId;
        friendID = service.createUser({QStringLiteral("모모")});
        service.makeFriends(me, friendID);
        QObject::connect(&service, &TestService::requestAnswered, &service, [this](const LoggedRequest& r) {
            if (r.method == u"POST" && r.path == ackPath) {
                ++traffic.acks;
                for (const QJsonValue& id : r.json().value(QStringLiteral("squishIds")).toArray()) {
                    ++traffic.idsSent;
                    traffic.acknowledged.insert(id.toInteger());
                }
            } else if (r.method == u"GET" && r.path == listPath) {
                ++traffic.listLoads;
            }
        });
        app = std::make_unique<SignedInApp>(binary, service, user);
        if (!app->start())
            return false;
        if (!waitFor([&] { return service.openSocketCount(me) > 0; }, 20000)) {
            std::fprintf(stderr, "squish-burst: the application opened no socket\n");
            return false;
        }
        // The start-up loads and the first check have come and gone.
        settle(1500, 10000);
        traffic = Traffic();
        return true;
    }

    // Runs until no request has come for `quietMs`, at most `ms`, or until `done`. The request
    // log is emptied meanwhile, as a storm would fill it with every body.
    bool settle(int quietMs, int ms, const std::function<bool()>& done = {})
    {
        QElapsedTimer quiet;
        quiet.start();
        return waitFor(
            [&] {
                if (!service.requests().isEmpty()) {
                    service.clearRequests();
                    quiet.restart();
                }
                const bool finished = !done || done();
                return finished && quiet.elapsed() >= quietMs;
            },
            ms);
    }

    // A squish from the friend, pushed at once.
    void squishFromFriend() { service.sendSquish(friendID, me); }
    // A squish with id `id` from `sender`, whom the friends list does not know.
    void squishFromStranger(qint64 sender, qint64 id)
    {
        const QJsonObject data {{QStringLiteral("squishId"), id}, {QStringLiteral("fromFriendId"), sender},
            {QStringLiteral("sentAt"), service.now().toString(Qt::ISODateWithMs)}};
        service.pushFrame(me, QStringLiteral("squish.received"), data);
    }
};

double mib(qint64 kib)
{
    return kib / 1024.0;
}

// Pushes `burst` (which sends `count` squishes) and prints what answering it cost.
bool measure(const QString& binary, const char* label, int count, const std::function<void(Stage&)>& burst,
    int seconds)
{
    Stage stage;
    if (!stage.start(binary))
        return false;
    const qint64 pid = stage.app->pid();
    const double cpuBefore = cpuSeconds(pid);
    const qint64 dirtyBefore = privateDirtyKiB(pid);
    qint64 dirtyPeak = dirtyBefore;
    QElapsedTimer wall;
    wall.start();
    QElapsedTimer pushing;
    pushing.start();
    burst(stage);
    const qint64 pushedMs = pushing.elapsed();
    qint64 allAcknowledgedMs = -1;
    QElapsedTimer sample;
    sample.start();
    // Until every id was acknowledged and the application has been quiet for 3 s.
    stage.settle(3000, seconds * 1000, [&] {
        if (sample.elapsed() >= 100) {
            dirtyPeak = std::max(dirtyPeak, privateDirtyKiB(pid));
            sample.restart();
        }
        if (allAcknowledgedMs < 0 && stage.traffic.acknowledged.size() >= count)
            allAcknowledgedMs = wall.elapsed();
        return allAcknowledgedMs >= 0;
    });
    const double cpu = cpuSeconds(pid) - cpuBefore;
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const qint64 dirtyAfter = privateDirtyKiB(pid);
    dirtyPeak = std::max(dirtyPeak, dirtyAfter);
    const Traffic& t = stage.traffic;
    std::printf("%s: %d squishes pushed in %lld ms\n", label, count, static_cast<long long>(pushedMs));
    if (allAcknowledgedMs >= 0)
        std::printf("  all %d ids acknowledged after %.2f s\n", count, allAcknowledgedMs / 1000.0);
    else
        std::printf("  only %lld of %d ids acknowledged after %.0f s\n",
            static_cast<long long>(t.acknowledged.size()), count, elapsed);
    std::printf("  in %.0f s: %d acknowledgement requests carrying %lld ids (%lld distinct), %d friends-list "
                "loads\n",
        elapsed, t.acks, static_cast<long long>(t.idsSent), static_cast<long long>(t.acknowledged.size()),
        t.listLoads);
    std::printf(
        "  kerplin CPU: %.2f s (%.1f %% of a core over the %.0f s)\n", cpu, 100 * cpu / elapsed, elapsed);
    std::printf("  kerplin private dirty: %.1f MiB before, %.1f MiB at most, %.1f MiB after\n",
        mib(dirtyBefore), mib(dirtyPeak), mib(dirtyAfter));
    std::fflush(stdout);
    stage.app->terminate(10000);
    return true;
}

// SIGTERM `afterMs` into a burst of `count` squishes from the friend.
bool measureQuit(const QString& binary, int count, int afterMs)
{
    Stage stage;
    if (!stage.start(binary))
        return false;
    for (int i = 0; i < count; ++i)
        stage.squishFromFriend();
    stage.settle(afterMs, afterMs);
    const qint64 ms = stage.app->terminate(15000);
    if (ms >= 0)
        std::printf("SIGTERM %d ms into a burst of %d: ended after %.2f s\n", afterMs, count, ms / 1000.0);
    else
        std::printf("SIGTERM %d ms into a burst of %d: still running after 15 s (killed)\n", afterMs, count);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication bench(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Seconds to watch each burst."),
        QStringLiteral("n"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("binary"), QStringLiteral("The application to measure."),
        QStringLiteral("path"), QStringLiteral(KERPLIN_BINARY)});
    parser.process(bench);
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const QString binary = parser.value(QStringLiteral("binary"));

    constexpr int fromFriend = 5000;
    constexpr int fromStrangers = 3000;
    const bool ok = measure(
                        binary, "from a friend", fromFriend,
                        [](Stage& stage) {
                            for (int i = 0; i < fromFriend; ++i)
                                stage.squishFromFriend();
                        },
                        seconds)
        && measure(
            binary, "from unknown senders", fromStrangers,
            [](Stage& stage) {
                // Each sender a stranger; ids far from the service's own.
                constexpr qint64 firstSender = qint64(1) << 40;
                constexpr qint64 firstId = qint64(1) << 41;
                for (int i = 0; i < fromStrangers; ++i)
                    stage.squishFromStranger(firstSender + i, firstId + i);
            },
            seconds)
        && measureQuit(binary, fromFriend, 200) && measureQuit(binary, fromFriend, 5000);
    return ok ? 0 : 1;
}
