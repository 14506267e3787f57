/*
 * Tests FriendPetWindow, a friend's pet on a panel of its own, against fake screens and a fake
 * window in virtual time. The FriendPet fixture builds the window over a FakeWindow on a single
 * 1440 by 900 screen and passes its VirtualScheduler, ScriptedRandom and VirtualClock in as the
 * wanderer's timing. It records the sounds, the squishes and the left edge at each arrival. Tests
 * drive the walk's ticks only by advancing the scheduler. They cover placing, hop walks that
 * arrive once, walks cut short, resizes during a walk, kind and decoration updates and which model
 * fields report them, presses, and last the real FloatingPanel with its FriendPetView.
 */
#include "pet/FriendPetWindow.h"

#include "FakeDesktop.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "pet/FriendPetModel.h"
#include "pet/FriendPetView.h"
#include "pet/SquishTimeline.h"
#include "pet/SquishyPet.h"
#include "platform/desktop/FloatingPanel.h"

#include <memory>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// The palette and the single row are fixed; only the id and the name vary, so a test can make two
// decorations that share an id but differ in name.
Decoration decoration(const QString& id, const QString& name = QStringLiteral("모자"))
{
    Decoration d;
    d.id = id;
    d.name = name;
    d.palette = {{QStringLiteral("r"), QStringLiteral("#E04040")}};
    d.rows = {QStringLiteral("......rrrr......")};
    return d;
}

// A friend's choco pet over a fake window on a 1440 x 900 screen, in virtual time, standing at
// (100, 29) once placed.
struct FriendPet
{
    // Nothing moves until the scheduler is advanced, so every position below is known exactly.
    VirtualClock clock;
    VirtualScheduler scheduler {&clock};
    ScriptedRandom random;
    FakeScreens screens;
    FakeWindow window;
    // The sound callback reads this at each press, so a test can turn sound off after
    // construction.
    bool soundOn = true;
    QList<PetKind> sounds;
    int squishes = 0;
    // The left edge at each arrival.
    QList<double> arrivals;
    // The window is built in the constructor body, after the screen list is filled, and its
    // callbacks capture `this`.
    std::unique_ptr<FriendPetWindow> pet;

    explicit FriendPet(PetSize size = PetSize::medium, std::optional<Decoration> worn = std::nullopt)
    {
        screens.list = {screen({0, 0, 1440, 900})};
        // The fake window's own screen is the only screen.
        window.own = screens.list.first();
        pet = std::make_unique<FriendPetWindow>(QStringLiteral("42"), PetKind::choco, std::move(worn), size,
            window,
            FriendPetWindow::Environment {screens, PetWanderer::Timing {scheduler, random, clock},
                [this] { return soundOn; }, [this](PetKind kind) { sounds << kind; }});
        QObject::connect(pet.get(), &FriendPetWindow::squished, [this] { ++squishes; });
        // The arrival record stores the pet's left edge at the moment it arrives.
        QObject::connect(pet.get(), &FriendPetWindow::arrived, [this] { arrivals << pet->currentX(); });
    }
    void place() { pet->place({100, 29}); }
};

} // namespace

class FriendPetWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsIdleAtItsSize()
    {
        FriendPet f(PetSize::large);
        // A large panel is 160 by 160 from construction, at the origin until placed, and not yet
        // presented.
        QCOMPARE(f.window.rect, QRectF(0, 0, 160, 160));
        QCOMPARE(f.pet->friendID(), QStringLiteral("42"));
        QVERIFY(!f.pet->isWalking());
        QVERIFY(!f.pet->isRoaming());
        QVERIFY(!f.window.presented);
        f.place();
        // place() moves the window and sets both the current edge and the base line.
        QCOMPARE(f.window.origin(), QPointF(100, 29));
        QCOMPARE(f.pet->currentX(), 100.0);
        QCOMPARE(f.pet->baseY(), 29.0);
    }

    void walksThereHoppingAndArrivesOnce()
    {
        FriendPet f;
        f.place();
        f.pet->walk(240);
        QVERIFY(f.pet->isWalking());
        // A walk asks for one 33 ms tick at a time, about 30 a second.
        QCOMPARE(f.scheduler.requestedDelays(), QList {Scheduler::Ms(33)});
        f.scheduler.advanceSeconds(1.0);
        QCOMPARE(f.arrivals, QList<double>());
        // At 70 points a second, 1 s from 100 towards 240 puts the edge near 170.
        QVERIFY(f.window.origin().x() > 160 && f.window.origin().x() < 180);
        // 2.1 s in all passes the 2 s that 140 points need, so the pet lands on 240 and arrives
        // once.
        f.scheduler.advanceSeconds(1.1);
        QCOMPARE(f.arrivals, QList<double> {240});
        QVERIFY(!f.pet->isWalking());
        QCOMPARE(f.window.origin(), QPointF(240, 29));
        // After the arrival no tick is left waiting.
        QCOMPARE(f.scheduler.pendingCount(), 0);
        double highest = 0;
        for (const QPointF& o : f.window.origins)
            highest = std::max(highest, o.y());
        // The base line is 29; the hops must rise above 34 but never above 35.
        QVERIFY(highest > 29 + 5 && highest <= 29 + 6);
        // More time must not bring a second arrival.
        f.scheduler.advanceSeconds(1);
        QCOMPARE(f.arrivals, QList<double> {240});
    }

    void aWalkWithinHalfAPointArrivesAtOnce()
    {
        FriendPet f;
        f.place();
        f.window.origins.clear();
        // 0.4 points is within half a point, so walk() arrives at once, without scheduling a tick
        // or moving the window.
        f.pet->walk(100.4);
        QCOMPARE(f.arrivals.size(), 1);
        QVERIFY(!f.pet->isWalking());
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QVERIFY(f.window.origins.isEmpty());
    }

    // Another walk, roaming or closing ends a walk without its arrival (only the walk that
    // replaced it arrives); a late tick of the old walk moves nothing.
    void aWalkCutShortNeverArrives_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QList<double>>("arrivals");
        // The second walk, to 0, is the only arrival.
        QTest::newRow("another walk") << QStringLiteral("walk") << QList<double> {0};
        QTest::newRow("roaming") << QStringLiteral("roam") << QList<double>();
        QTest::newRow("closing") << QStringLiteral("close") << QList<double>();
    }
    void aWalkCutShortNeverArrives()
    {
        QFETCH(QString, cut);
        QFETCH(QList<double>, arrivals);
        FriendPet f;
        f.place();
        // Marked presented so that close() can be seen to take the window down.
        f.window.presented = true;
        f.pet->walk(240);
        f.scheduler.advanceSeconds(0.5);
        if (cut == QStringLiteral("walk")) {
            // A new walk starts from wherever the pet is and replaces the target.
            f.pet->walk(0);
            QVERIFY(f.pet->isWalking());
            QCOMPARE(f.pet->targetX(), 0.0);
        } else if (cut == QStringLiteral("roam")) {
            f.pet->setRoaming(true);
            QVERIFY(f.pet->isRoaming());
            QVERIFY(!f.pet->isWalking());
        } else {
            f.pet->close();
            QVERIFY(!f.window.presented);
            QVERIFY(!f.pet->isWalking());
            QCOMPARE(f.scheduler.pendingCount(), 0);
        }
        // Ten seconds would finish any of these walks, yet the first walk's arrival at 240 must
        // never appear.
        f.scheduler.advanceSeconds(10);
        QCOMPARE(f.arrivals, arrivals);
    }

    void walkingEndsRoaming()
    {
        FriendPet f;
        f.place();
        f.pet->setRoaming(true);
        QVERIFY(f.pet->isRoaming());
        f.pet->walk(400);
        QVERIFY(!f.pet->isRoaming());
        f.scheduler.advanceSeconds(10);
        QCOMPARE(f.arrivals, QList<double> {400});
        QCOMPARE(f.window.origin(), QPointF(400, 29));
        // Roaming comes back only when asked: nothing else moves the pet.
        QCOMPARE(f.scheduler.pendingCount(), 0);
        // Turning roaming on and straight off again must cancel whatever it scheduled.
        f.pet->setRoaming(true);
        f.pet->setRoaming(false);
        QVERIFY(!f.pet->isRoaming());
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    // Resizing a pet 1 s into a walk from 100 to 240: the walk goes on to the same place
    // relative to the panel's new left edge.
    void resizeDuringAWalk_data()
    {
        // The columns are: the new size, the new left edge and base line passed to resize() (empty
        // means keep), the expected shift of both current and target edge, and the expected base
        // line.
        QTest::addColumn<PetSize>("size");
        QTest::addColumn<std::optional<double>>("x");
        QTest::addColumn<std::optional<double>>("baseY");
        QTest::addColumn<double>("shift");
        QTest::addColumn<double>("newBase");

        // From the 128-point medium panel to the 160-point large one, keeping the centre moves the
        // edge by (128 − 160) / 2 = −16.
        QTest::newRow("medium to large keeps the centre")
            << PetSize::large << std::optional<double>() << std::optional<double>() << -16.0 << 29.0;
        QTest::newRow("large to small keeps the centre")
            << PetSize::small << std::optional<double>() << std::optional<double>() << 16.0 << 29.0;
        QTest::newRow("to a given edge and base line")
            << PetSize::large << std::optional(100.0) << std::optional(40.0) << -69.3 << 40.0;
        // At the same size the given edge and base line are ignored: no shift, the base stays 29,
        // and no frame is sent.
        QTest::newRow("the same size changes nothing")
            << PetSize::medium << std::optional(500.0) << std::optional(90.0) << 0.0 << 29.0;
    }
    void resizeDuringAWalk()
    {
        QFETCH(PetSize, size);
        QFETCH(std::optional<double>, x);
        QFETCH(std::optional<double>, baseY);
        QFETCH(double, shift);
        QFETCH(double, newBase);

        FriendPet f;
        f.place();
        f.pet->walk(240);
        // 30 ticks of 33 ms, at 70 points a second.
        f.scheduler.advance(Scheduler::Ms(33 * 30)); // 0.99 s: 69.3 points on
        const double currentX = f.pet->currentX();
        QVERIFY(qFuzzyCompare(currentX, 169.3));
        // The frame count and rect are kept so the same-size row can show that resize() sent
        // nothing.
        const qsizetype frames = f.window.frames.size();
        const QRectF before = f.window.rect;

        f.pet->resize(size, x, baseY);
        // Current and target edges move by the same amount, so the rest of the walk keeps its
        // length.
        QVERIFY(qFuzzyCompare(f.pet->currentX(), currentX + shift));
        QVERIFY(qFuzzyCompare(f.pet->targetX(), 240 + shift));
        QCOMPARE(f.pet->baseY(), newBase);
        QVERIFY(f.pet->isWalking());
        if (shift == 0) {
            QCOMPARE(f.window.frames.size(), frames);
            QCOMPARE(f.window.rect, before);
        } else {
            const double side = panelSide(size);
            QCOMPARE(f.window.frames.last().size(), QSizeF(side, side));
            QVERIFY(qFuzzyCompare(f.window.frames.last().x(), before.x() + shift));
            QCOMPARE(f.window.frames.last().y(), newBase);
            QCOMPARE(f.pet->model().size(), size);
        }

        // The walk goes on and arrives once, at the shifted target and on the new base line.
        f.scheduler.advanceSeconds(5);
        QCOMPARE(f.arrivals.size(), 1);
        QVERIFY(qFuzzyCompare(f.window.origin().x(), 240 + shift));
        QCOMPARE(f.window.origin().y(), newBase);
    }

    void resizeWhileIdleSetsTheCurrentEdge()
    {
        FriendPet f;
        f.place();
        f.pet->resize(PetSize::huge, std::nullopt, 10);
        QCOMPARE(f.window.rect, QRectF(68, 10, 192, 192));
        QCOMPARE(f.pet->currentX(), 68.0);
        QVERIFY(!f.pet->isWalking());
    }

    void roamingGoesOnAcrossAResize()
    {
        FriendPet f;
        f.place();
        f.pet->setRoaming(true);
        f.pet->resize(PetSize::large);
        QVERIFY(f.pet->isRoaming());
        // It rests, then wanders off on its own on the new panel.
        f.scheduler.advanceSeconds(6.1);
        QVERIFY(f.window.origins.size() > 1);
        QCOMPARE(f.window.rect.size(), QSizeF(160, 160));
    }

    // Each row: the new kind and decoration, whether the model's kind and decoration are told.
    void update_data()
    {
        // Each row gives the decoration worn at construction, then the kind and decoration passed
        // to update(), then whether the model's kind and decoration fields report a change.
        QTest::addColumn<std::optional<Decoration>>("worn");
        QTest::addColumn<PetKind>("kind");
        QTest::addColumn<std::optional<Decoration>>("decoration");
        QTest::addColumn<bool>("kindTold");
        QTest::addColumn<bool>("decorationTold");

        const Decoration hat = decoration(QStringLiteral("hat"));
        // A decoration with the same id but another name counts as unchanged.
        QTest::newRow("the same kind, the same id with other contents")
            << std::optional(hat) << PetKind::choco
            << std::optional(decoration(QStringLiteral("hat"), QStringLiteral("다른 모자"))) << false
            << false;
        QTest::newRow("none and none")
            << std::optional<Decoration>() << PetKind::choco << std::optional<Decoration>() << false << false;
        QTest::newRow("another kind")
            << std::optional(hat) << PetKind::butter << std::optional(hat) << true << false;
        QTest::newRow("another decoration")
            << std::optional(hat) << PetKind::choco << std::optional(decoration(QStringLiteral("scarf")))
            << false << true;
        QTest::newRow("none to one") << std::optional<Decoration>() << PetKind::choco << std::optional(hat)
                                     << false << true;
        QTest::newRow("one to none") << std::optional(hat) << PetKind::choco << std::optional<Decoration>()
                                     << false << true;
    }
    void update()
    {
        QFETCH(std::optional<Decoration>, worn);
        QFETCH(PetKind, kind);
        QFETCH(std::optional<Decoration>, decoration);
        QFETCH(bool, kindTold);
        QFETCH(bool, decorationTold);

        FriendPet f(PetSize::medium, worn);
        // model() is const, and subscribing needs a mutable model.
        auto& model = const_cast<FriendPetModel&>(f.pet->model());
        // The observer is the subscriptions' context, living only for this test.
        QObject observer;
        int kinds = 0;
        int decorations = 0;
        model.kind.subscribe(&observer, [&](PetKind) { ++kinds; });
        model.decoration.subscribe(&observer, [&](const std::optional<Decoration>&) { ++decorations; });
        f.pet->update(kind, decoration);
        QCOMPARE(kinds, kindTold ? 1 : 0);
        QCOMPARE(decorations, decorationTold ? 1 : 0);
        QCOMPARE(f.pet->kind(), kind);
        // When no change is reported, the model keeps the decoration worn from construction.
        QCOMPARE(model.decoration().has_value(), decorationTold ? decoration.has_value() : worn.has_value());
    }

    // A press sounds like the kind the window was made with, while sound is on; the squish goes
    // out either way.
    void press_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<bool>("kindChanged");
        QTest::newRow("sound on") << true << false;
        QTest::newRow("sound off") << false << false;
        QTest::newRow("sound on, after another kind") << true << true;
        QTest::newRow("sound off, after another kind") << false << true;
    }
    void press()
    {
        QFETCH(bool, soundOn);
        QFETCH(bool, kindChanged);
        FriendPet f;
        f.soundOn = soundOn;
        if (kindChanged)
            f.pet->update(PetKind::sherbet, std::nullopt);
        f.pet->press();
        QCOMPARE(f.sounds, soundOn ? QList {PetKind::choco} : QList<PetKind>());
        // The squish goes out whether or not a sound plays.
        QCOMPARE(f.squishes, 1);
    }

    // The real panel and view: a press on the pet's square squishes the friend, one beside it
    // does not; a new kind or size makes a fresh pet at its scale, a new decoration does not.
    void theRealPanelShowsAPressablePet()
    {
        VirtualClock clock;
        VirtualScheduler scheduler {&clock};
        ScriptedRandom random;
        FakeScreens screens;
        int squishes = 0;
        QList<PetKind> sounds;
        // This constructor takes no window, so floatingPanel() gives a real panel with a
        // FriendPetView as its content.
        FriendPetWindow pet(QStringLiteral("7"), PetKind::choco, std::nullopt, PetSize::medium,
            FriendPetWindow::Environment {screens, PetWanderer::Timing {scheduler, random, clock},
                [] { return true; }, [&](PetKind kind) { sounds << kind; }});
        connect(&pet, &FriendPetWindow::squished, [&] { ++squishes; });
        FloatingPanel& panel = *pet.floatingPanel();
        auto* view = qobject_cast<FriendPetView*>(panel.content());
        QVERIFY(view);
        QCOMPARE(panel.size(), QSize(128, 128));
        panel.present();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The 64-point pet is centred across the 128-point panel at x 32, with its top at 52.
        QCOMPARE(view->petRect(), QRect(32, 52, 64, 64));

        QPointer<SquishyPet> squishy = view->pet();
        // Scale 4 turns the 16-cell pet into the 64-point square.
        QCOMPARE(squishy->inputs().scale, 4);
        QVERIFY(!squishy->inputs().keepsFloor);
        QCOMPARE(squishy->inputs().receivedPulse, 0);
        // x 30 lies left of the pet's square, which starts at 32, so nothing squishes.
        QTest::mousePress(squishy, Qt::LeftButton, {}, squishy->mapFrom(view, QPoint(30, 30)));
        QCOMPARE(squishes, 0);
        QTest::mousePress(squishy, Qt::LeftButton, {}, squishy->mapFrom(view, view->petRect().center()));
        QCOMPARE(squishes, 1);
        QCOMPARE(sounds, QList {PetKind::choco});
        QVERIFY(squishy->timeline().isPressing());
        // The release ends the press before the updates below.
        QTest::mouseRelease(squishy, Qt::LeftButton, {}, squishy->mapFrom(view, view->petRect().center()));

        pet.update(PetKind::choco, decoration(QStringLiteral("hat")));
        // A new decoration alone keeps the same SquishyPet and hands it the hat.
        QCOMPARE(view->pet(), squishy.data());
        QCOMPARE(squishy->inputs().decoration->id, QStringLiteral("hat"));
        pet.update(PetKind::butter, decoration(QStringLiteral("hat")));
        // A new kind destroys the SquishyPet, which empties the QPointer; the fresh pet keeps the
        // hat.
        QVERIFY(!squishy);
        QCOMPARE(view->pet()->inputs().kind, PetKind::butter);
        QCOMPARE(view->pet()->inputs().decoration->id, QStringLiteral("hat"));
        pet.resize(PetSize::huge);
        QCOMPARE(panel.size(), QSize(192, 192));
        QCOMPARE(view->pet()->inputs().scale, 6);
        // At scale 6 the pet is 96 points, centred at x (192 − 96) / 2 = 48, with its top at 78.
        QCOMPARE(view->petRect(), QRect(48, 78, 96, 96));
        pet.close();
        QVERIFY(!panel.isVisible());
    }
};

KERPLIN_TEST(FriendPetWindowTest)
#include "FriendPetWindowTest.moc"
