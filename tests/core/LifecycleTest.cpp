#include "SleepFor.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "core/DeferredTermination.h"
#include "core/PetPanelVisibility.h"

#include <stdexcept>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> pause(Scheduler& scheduler, std::chrono::milliseconds delay, QObject* context)
{
    co_await sleepFor(scheduler, delay, context);
}

QCoro::Task<> failing()
{
    throw std::runtime_error("no upload");
    co_return;
}

// A termination in virtual time whose flush takes `flushTakes` (none: no flush; a day: a flush
// that never returns), recording what happens.
struct Termination
{
    explicit Termination(std::optional<std::chrono::milliseconds> flushTakes)
    {
        if (flushTakes) {
            termination.setFlush([this, takes = *flushTakes](std::chrono::milliseconds timeout) {
                timeouts << timeout;
                return pause(scheduler, takes, &context);
            });
        }
    }

    VirtualScheduler scheduler;
    QObject context;
    int terminated = 0;
    QList<std::chrono::milliseconds> timeouts;
    DeferredTermination termination {[this] { ++terminated; }, scheduler};
};

} // namespace

// The own pet's panel follows show-pet and sign-in together; the application ends after its
// flush, and never much later.
class LifecycleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void thePetPanelShowsWhileShowPetAndSignedIn_data()
    {
        QTest::addColumn<bool>("showPet");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("shown, signed in") << true << true;
        QTest::newRow("shown, signed out") << true << false;
        QTest::newRow("hidden, signed in") << false << true;
        QTest::newRow("hidden, signed out") << false << false;
    }
    void thePetPanelShowsWhileShowPetAndSignedIn()
    {
        QFETCH(bool, showPet);
        QFETCH(bool, signedIn);
        Published<bool> showPetSetting(showPet);
        Published<bool> session(signedIn);
        QList<bool> orders;
        PetPanelVisibility visibility(showPetSetting, session, [&](bool shown) { orders << shown; });
        // Decided at once, at launch.
        QCOMPARE(orders, QList<bool> {showPet && signedIn});

        // Repeats of either value never re-order the panel.
        showPetSetting = showPet;
        session = signedIn;
        QCOMPARE(orders.size(), 1);

        QCOMPARE(visibility.isShown(), showPet && signedIn);
    }

    void signInShowsThePetAndShowPetOffHidesIt()
    {
        Published<bool> showPet(true);
        Published<bool> signedIn(false);
        QList<bool> orders;
        PetPanelVisibility visibility(showPet, signedIn, [&](bool shown) { orders << shown; });
        // The delivered value decides: the field holds it only after delivering it.
        signedIn = true;
        QCOMPARE(orders, (QList<bool> {false, true}));
        showPet = false;
        QCOMPARE(orders, (QList<bool> {false, true, false}));
        // Signing out while hidden, and show-pet on while signed out, leave the panel alone.
        signedIn = false;
        showPet = true;
        QCOMPARE(orders, (QList<bool> {false, true, false}));
        signedIn = true;
        QCOMPARE(orders, (QList<bool> {false, true, false, true}));
    }

    void endsOnceTheFlushReturns_data()
    {
        // -1: no flush installed.
        QTest::addColumn<qint64>("flushTakesMs");
        QTest::addColumn<qint64>("endsAtMs");
        QTest::newRow("no flush") << qint64(-1) << qint64(0);
        QTest::newRow("a quick flush") << qint64(1200) << qint64(1200);
        QTest::newRow("a flush just past its limit") << qint64(3500) << qint64(3500);
        QTest::newRow("a flush that never returns") << qint64(24 * 3600 * 1000) << qint64(4000);
    }
    void endsOnceTheFlushReturns()
    {
        QFETCH(qint64, flushTakesMs);
        QFETCH(qint64, endsAtMs);
        Termination t(
            flushTakesMs < 0 ? std::nullopt : std::optional(std::chrono::milliseconds(flushTakesMs)));
        t.termination.request();
        QVERIFY(t.termination.isRequested());
        if (flushTakesMs >= 0)
            QCOMPARE(t.timeouts, QList<std::chrono::milliseconds> {3000ms});
        if (endsAtMs > 0) {
            t.scheduler.advance(std::chrono::milliseconds(endsAtMs - 1));
            QCOMPARE(t.terminated, 0);
            t.scheduler.advance(1ms);
        }
        QCOMPARE(t.terminated, 1);
        // Whatever comes back later ends nothing twice.
        t.scheduler.advance(25h);
        QCOMPARE(t.terminated, 1);
    }

    // The first request is announced once, before the flush starts (what must not be taken on
    // the way out is turned away from then on); later ones wait for the same flush.
    void laterRequestsWaitForTheSameFlush()
    {
        Termination t(2000ms);
        QList<qsizetype> flushesWhenAnnounced;
        connect(&t.termination, &DeferredTermination::requested, &t.context,
            [&] { flushesWhenAnnounced << t.timeouts.size(); });
        t.termination.request();
        t.scheduler.advance(1000ms);
        t.termination.request();
        t.termination.request();
        QCOMPARE(t.timeouts.size(), 1);
        t.scheduler.advance(1000ms);
        QCOMPARE(t.terminated, 1);
        QCOMPARE(flushesWhenAnnounced, QList<qsizetype> {0});
    }

    void aFailingFlushStillEnds()
    {
        VirtualScheduler scheduler;
        int terminated = 0;
        DeferredTermination termination([&] { ++terminated; }, scheduler);
        termination.setFlush([](std::chrono::milliseconds) { return failing(); });
        termination.request();
        QCOMPARE(terminated, 1);
    }
};

KERPLIN_TEST(LifecycleTest)
#include "LifecycleTest.moc"
