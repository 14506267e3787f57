/*
 * Checks that the recording doubles capture what they are handed. The squish inbox records each
 * delivered list of batches. The friend pet director, called through its FriendPetDirector base,
 * records sizes, visits and starts, and exposes the AppState it was built with. That state needs a
 * defaults file in a temporary directory plus a virtual clock and calendar, so those are assembled
 * first.
 */
#include "RecordingFriendPetDirector.h"
#include "RecordingSquishInbox.h"
#include "TestMain.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "base/DefaultsStore.h"
#include "core/AppState.h"
#include "friends/FriendPetDirector.h"
#include "friends/SquishInbox.h"

#include <QTemporaryDir>

using namespace kerplin;
using namespace kerplin::test;

namespace {
QCoro::Task<> deliverTo(SquishInbox& inbox, QList<SquishBatch> batches, bool& done)
{
    co_await inbox.deliver(std::move(batches));
    done = true;
}
} // namespace

// The doubles other tests drive the squish inbox and the friends' pet director with.
class FriendServicesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void doublesRecord()
    {
        RecordingSquishInbox inbox;
        bool done = false;
        deliverTo(inbox, {{7, {1, 2}}, {8, {3}}}, done);
        // The recording inbox completes without suspending, so the coroutine has already finished
        // by the time deliverTo returns.
        QVERIFY(done);
        QCOMPARE(inbox.delivered, (QList<QList<SquishBatch>> {{{7, {1, 2}}, {8, {3}}}}));

        QTemporaryDir dir;
        DefaultsStore defaults(dir.filePath(QStringLiteral("Kerplin.json")));
        VirtualClock clock;
        VirtualCalendar calendar;
        AppState state(defaults, clock, calendar);
        RecordingFriendPetDirector director(state);
        FriendPetDirector& asCalled = director;
        asCalled.petSizeChanged(PetSize::large);
        asCalled.visit(QStringLiteral("42"));
        asCalled.start();
        QCOMPARE(&asCalled.state(), &state);
        QCOMPARE(director.sizes, QList<PetSize> {PetSize::large});
        QCOMPARE(director.visits, QStringList {QStringLiteral("42")});
        QCOMPARE(director.starts, 1);
    }
};

KERPLIN_TEST(FriendServicesTest)
#include "FriendServicesTest.moc"
