#include "FakeSecretBackend.h"
#include "PetOnScreen.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "core/AppState.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"
#include "friends/views/DesktopFriendPetDirector.h"
#include "friends/views/FriendPetLineUp.h"
#include "friends/views/FriendPetWindowOnScreen.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/QtDesktopScreens.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace kerplin;
using namespace kerplin::test;

namespace {

Friend working(const QString& id, const QDateTime& since)
{
    Friend f;
    f.id = id;
    f.name = id;
    f.petKind = PetKind::choco;
    f.presence = Friend::Presence::working(since);
    return f;
}

} // namespace

// Friends' pets on real panels, on an X server of its own (tests/support/own-display.sh): two
// stayers enter, line up beside where the own pet stands and leave when their friend stops
// working. Time is virtual, so every step of a walk is seen exactly.
class FriendPetsDesktopTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    DefaultsStore defaults {dir.filePath(QStringLiteral("Kerplin.json"))};
    FakeSecretBackend keyring;
    TokenStore tokenStore {keyring};
    VirtualClock clock;
    VirtualScheduler scheduler {&clock};
    VirtualCalendar calendar;
    ScriptedRandom random;
    APIClient api {QUrl(QStringLiteral("http://127.0.0.1:9")), tokenStore, clock};
    Published<bool> signedIn {false};

    // Runs virtual time in frame-sized steps, letting the X server see every move.
    void play(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            scheduler.advanceSeconds(1.0 / 30);
            QCoreApplication::processEvents();
        }
        QTest::qWait(150);
    }

    static FloatingPanel* panelOf(DesktopFriendPetDirector& director, const QString& id)
    {
        auto* pet = dynamic_cast<FriendPetWindowOnScreen*>(director.pet(id));
        return pet ? pet->window().floatingPanel() : nullptr;
    }

private Q_SLOTS:
    void stayersEnterLineUpAndLeave()
    {
        AppState state(defaults, clock, calendar);
        state.showPet = true;
        state.keepFriendsNearby = true;
        state.wander = false;
        state.petSize = PetSize::medium;
        state.soundOn = false;
        FriendStore store(
            {defaults, signedIn, api, scheduler, clock, calendar, {}}, createFriendSource(defaults));
        const QDateTime now = clock.now();
        store.friends = QList<Friend> {working("1", now.addSecs(-600)), working("2", now.addSecs(-300))};

        const FriendPetWindow::Environment environment {
            QtDesktopScreens::system(), {scheduler, random, clock}, [] { return false; }, {}};
        // The own pet stands right of the screen's centre.
        const QRectF visible = QtDesktopScreens::system().mainScreen()->visibleFrame;
        const QRectF own(visible.right() - 400, visible.top() + 100, 128, 128);
        DesktopFriendPetDirector director({state, store, QtDesktopScreens::system(), scheduler, clock, random,
            FriendPetWindowOnScreen::factory([environment] { return environment; }),
            [own] { return std::optional(own); }});
        director.start();
        scheduler.runDue();

        // The first one comes in at the right edge, off the screen.
        FloatingPanel* second = panelOf(director, "2");
        QVERIFY(second);
        QVERIFY(second->isVisible());
        QVERIFY(!panelOf(director, "1"));
        const ScreenCoordinates coordinates = QtDesktopScreens::coordinates();
        QCOMPARE(second->geometry().topLeft(),
            coordinates.toQt(QPointF(visible.right(), own.top()), 128).toPoint());

        // Both walk in and stand in their places left of the own pet.
        play(10);
        FloatingPanel* first = panelOf(director, "1");
        QVERIFY(first);
        const FriendPetLineUp lineUp(visible, own, PetSize::medium);
        for (const auto& [panel, k] : {std::pair {first, 0}, std::pair {second, 1}}) {
            QVERIFY(panel->isVisible());
            QCOMPARE(panel->geometry().topLeft(),
                coordinates.toQt(QPointF(lineUp.slotX(k), lineUp.baseY()), 128).toPoint());
        }
        const QImage shot = importedScreen();
        QVERIFY(!shot.isNull());
        for (FloatingPanel* panel : {first, second}) {
            const QString problem = petCellsProblem(shot, panel->geometry().topLeft());
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        const QString folder = qEnvironmentVariable("KERPLIN_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            shot.copy(first->geometry().united(second->geometry()).adjusted(-24, -24, 24, 24))
                .save(QDir(folder).filePath(QStringLiteral("friend-pets-lined-up.png")));
        }

        // Friend 1 stops working: its pet walks off to the nearer (right) edge and closes; the
        // other walks up to the first place.
        const QPointer<FloatingPanel> leaving = first;
        Friend stopped = working("1", now.addSecs(-600));
        stopped.presence = Friend::Presence::away(clock.now());
        store.friends = QList<Friend> {stopped, working("2", now.addSecs(-300))};
        scheduler.runDue();
        play(1);
        QVERIFY(leaving && leaving->isVisible());
        play(12);
        QVERIFY(!director.pet("1"));
        QVERIFY(!leaving || !leaving->isVisible());
        QCOMPARE(second->geometry().topLeft(),
            coordinates.toQt(QPointF(lineUp.slotX(0), lineUp.baseY()), 128).toPoint());
    }
};

KERPLIN_TEST(FriendPetsDesktopTest)
#include "FriendPetsDesktopTest.moc"
