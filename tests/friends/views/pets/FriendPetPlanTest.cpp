/*
 * Checks the window-free rules for friends' pets: where each place in the line-up falls, which
 * side pets enter and leave by, which screen is used, which friends stay, how long a visitor stays
 * and when a revisit is due. Each test builds plain values and compares the results of
 * FriendPetLineUp and FriendPetRoster, with no windows, scheduler or store. Times count from a
 * fixed 9:00 UTC, so presence and arrival instants are exact.
 */
#include "TestMain.h"
#include "friends/FriendPetRoster.h"
#include "friends/views/FriendPetLineUp.h"

#include <QtTest>

using namespace kerplin;

namespace {
const QDateTime nine(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

// A friend working since the given minute after 9:00, or away since 9:00 when no minute is given;
// a negative minute means working since before nine.
Friend person(const QString& id, std::optional<int> workingSinceMinute)
{
    Friend f;
    f.id = id;
    f.presence = workingSinceMinute ? Friend::Presence::working(nine.addSecs(*workingSinceMinute * 60))
                                    : Friend::Presence::away(nine);
    return f;
}
} // namespace

// Where friends' pets stand, which of them stay and how long a visitor stays: the rules apart
// from any window.
class FriendPetPlanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slots_data()
    {
        QTest::addColumn<PetSize>("size");
        QTest::addColumn<double>("ownOffset"); // own minX − visible minX
        QTest::addColumn<int>("fit");
        QTest::addColumn<QList<double>>("offsets"); // slot x − own minX for positions 0 to 3
        // Medium places are 56 apart: with own at 100 points in, the places at 44 and −12 points
        // past visible minX fit, but the next, at −68, does not, so positions 2 and 3 go right of
        // the own pet.
        QTest::newRow("medium, 100 points from the left")
            << PetSize::medium << 100.0 << 2 << QList<double> {-56, -112, 56, 112};
        QTest::newRow("medium, far left")
            << PetSize::medium << -32.0 << 0 << QList<double> {56, 112, 168, 224};
        QTest::newRow("medium, just short of a place")
            << PetSize::medium << 23.9 << 0 << QList<double> {56, 112, 168, 224};
        // Here the first place lands 32 points left of visible minX (24 − 56) and still counts,
        // while at 23.9 it lands just past that and none fit.
        QTest::newRow("medium, exactly one place")
            << PetSize::medium << 24.0 << 1 << QList<double> {-56, 56, 112, 168};
        QTest::newRow("small at the edge") << PetSize::small << 0.0 << 0 << QList<double> {42, 84, 126, 168};
        QTest::newRow("huge, 200 points in")
            << PetSize::huge << 200.0 << 2 << QList<double> {-84, -168, 84, 168};
        // With 70-point spacing, place 17 would land at 1200 − 1190 = 10 points in, but only 17
        // places fit; every listed position stays on the left.
        QTest::newRow("large, far right")
            << PetSize::large << 1200.0 << 17 << QList<double> {-70, -140, -210, -280};
    }
    void slots()
    {
        QFETCH(PetSize, size);
        QFETCH(double, ownOffset);
        QFETCH(int, fit);
        QFETCH(QList<double>, offsets);
        const QRectF visible(-500, 40, 1440, 860);
        const double side = FriendPetLineUp::side(size);
        // Places share the own pet's y, whatever the visible frame's top.
        const QRectF own(visible.left() + ownOffset, 300, side, side);
        const FriendPetLineUp lineUp(visible, own, size);
        QCOMPARE(lineUp.fit(), fit);
        for (int k = 0; k < offsets.size(); ++k)
            QCOMPARE(lineUp.slotX(k), own.left() + offsets.at(k));
        QCOMPARE(lineUp.baseY(), 300.0);
    }

    void hiddenOwnPetAndScreens()
    {
        // A hidden own pet stands at the bottom right of the visible frame, 4 points up.
        const QRectF visible(0, 30, 1440, 870);
        const FriendPetLineUp hidden(visible, std::nullopt, PetSize::large);
        QCOMPARE(hidden.ownFrame(), QRectF(1280, 34, 160, 160));
        QVERIFY(hidden.ownPetRightOfCentre());
        QCOMPARE(hidden.entranceX(), 1440.0);
        QCOMPARE(hidden.farExitX(), -160.0);
        // The exit is the edge nearer the given frame: x 100 leaves at −160 (one large side off
        // the left), x 900 at the right edge 1440.
        QCOMPARE(hidden.nearerExitX(QRectF(100, 34, 160, 160)), -160.0);
        QCOMPARE(hidden.nearerExitX(QRectF(900, 34, 160, 160)), 1440.0);

        // The screen holding the own pet's centre, else the main one, else the first.
        const ScreenInfo left {QRectF(-1920, 0, 1920, 1080), QRectF(-1920, 0, 1920, 1050)};
        const ScreenInfo right {QRectF(0, 0, 1440, 900), visible};
        const QList<ScreenInfo> both {left, right};
        QCOMPARE(FriendPetLineUp::currentScreen(QRectF(-200, 10, 128, 128), both, right), left);
        // The centre here is x 0, the left screen's right edge, and it falls to the right screen,
        // not the left.
        QCOMPARE(FriendPetLineUp::currentScreen(QRectF(-64, 10, 128, 128), both, left), right);
        QCOMPARE(FriendPetLineUp::currentScreen(QRectF(5000, 10, 128, 128), both, right), right);
        QCOMPARE(FriendPetLineUp::currentScreen(std::nullopt, both, std::nullopt), left);
        QCOMPARE(FriendPetLineUp::currentScreen(std::nullopt, {}, std::nullopt), std::nullopt);
    }

    void stayersAreTheFirstFourToStartWorking()
    {
        // In list order: 9:20, 9:05, away, 9:00, 9:15, 9:10.
        const QList<Friend> friends {person("920", 20), person("905", 5), person("away", std::nullopt),
            person("900", 0), person("915", 15), person("910", 10)};
        // Away friends are left out; the rest are taken earliest start first and cut to four, so
        // 9:20 is dropped.
        QCOMPARE(FriendPetRoster::chooseStayers(friends), (QStringList {"900", "905", "910", "915"}));
        // Equal instants keep the list's order.
        QCOMPARE(FriendPetRoster::chooseStayers({person("b", 3), person("a", 3), person("c", 1)}),
            (QStringList {"c", "b", "a"}));
        QCOMPARE(FriendPetRoster::chooseStayers({person("away", std::nullopt)}), QStringList());
    }

    void stayLengths_data()
    {
        QTest::addColumn<std::optional<int>>("workingSince"); // minutes after 9:00, none: away
        QTest::addColumn<double>("seconds");
        QTest::newRow("away") << std::optional<int>() << 20.0;
        QTest::newRow("just started") << std::optional(60) << 20.0;
        // Stays grow by a third of a second per minute worked, from 20 seconds: 30 minutes gives
        // 30, 45 gives 35. They stop at 40 and never drop below 20, even when the start is after
        // the arrival.
        QTest::newRow("30 minutes") << std::optional(30) << 30.0;
        QTest::newRow("45 minutes") << std::optional(15) << 35.0;
        QTest::newRow("60 minutes") << std::optional(0) << 40.0;
        QTest::newRow("three hours") << std::optional(-120) << 40.0;
        QTest::newRow("start after the arrival") << std::optional(90) << 20.0;
    }
    void stayLengths()
    {
        QFETCH(std::optional<int>, workingSince);
        QFETCH(double, seconds);
        const QDateTime arrival = nine.addSecs(3600); // 10:00
        QCOMPARE(FriendPetRoster::staySeconds(person("1", workingSince), arrival), seconds);
    }

    void revisitIsDueAfterAnHour()
    {
        QVERIFY(!FriendPetRoster::isRevisitDue(nine, nine.addSecs(3599)));
        // The hour is inclusive: due at exactly 3600 seconds after the last visit, not one second
        // before.
        QVERIFY(FriendPetRoster::isRevisitDue(nine, nine.addSecs(3600)));
    }
};

KERPLIN_TEST(FriendPetPlanTest)
#include "FriendPetPlanTest.moc"
