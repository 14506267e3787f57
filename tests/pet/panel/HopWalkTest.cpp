#include "pet/HopWalk.h"

#include "TestMain.h"
#include "pet/FriendPetWindow.h"

using namespace kerplin;

namespace {

const QDateTime start(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
constexpr double base = 29;

} // namespace

class HopWalkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A friend's walk at 30 ticks a second: it lands exactly on the target after 2 s, about 5.7
    // hops, never beside the line between start and target and never above the hop's top.
    void walkLandsExactly_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("tickMs");
        QTest::newRow("140 points right") << 100.0 << 240.0 << 33;
        QTest::newRow("140 points left") << 240.0 << 100.0 << 33;
        QTest::newRow("140 points right, uneven ticks") << 100.0 << 240.0 << 47;
    }
    void walkLandsExactly()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, tickMs);

        HopWalk walk(FriendPetWindow::gait, from, to, base, start);
        QList<QPointF> origins;
        int ms = 0;
        HopWalk::Step step;
        while (!step.arrived && ms < 60'000) {
            ms += tickMs;
            step = walk.step(start.addMSecs(ms));
            origins << step.origin;
        }
        QVERIFY(step.arrived);
        QCOMPARE(step.origin, QPointF(to, base));
        QCOMPARE(walk.currentX(), to);
        // 140 points at 70 a second, within the tick that gets there.
        QVERIFY2(ms >= 1993 && ms < 2000 + tickMs, qPrintable(QString::number(ms)));

        int apexes = 0;
        for (qsizetype i = 0; i < origins.size(); ++i) {
            const QPointF o = origins.at(i);
            QVERIFY(std::min(from, to) <= o.x() && o.x() <= std::max(from, to));
            if (i > 0)
                QVERIFY(std::abs(to - o.x()) <= std::abs(to - origins.at(i - 1).x()));
            QVERIFY(o.y() >= base && o.y() <= base + FriendPetWindow::hopHeight);
            if (i > 0 && i + 1 < origins.size() && o.y() > origins.at(i - 1).y()
                && o.y() >= origins.at(i + 1).y())
                ++apexes;
        }
        // 2 s of 0.35 s hops: five whole hops and most of a sixth.
        QCOMPARE(apexes, 6);
    }

    // Each row: ticks (ms after the start) and the left edge after each; the walk goes from 100
    // to 240 on the friend's gait unless the speed is given.
    void steps_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<int>("arrivesAt"); // index of the arriving tick, -1 for none

        QTest::newRow("a late tick takes a long stride, never past the target")
            << 70.0 << QList {1000, 10'000} << QList {170.0, 240.0} << 1;
        QTest::newRow("within half a point lands on the target")
            << 70.0 << QList {1993} << QList {240.0} << 0;
        QTest::newRow("just beyond half a point walks on")
            << 70.0 << QList {1990, 2100} << QList {239.3, 240.0} << 1;
        QTest::newRow("a clock set back stands still")
            << 70.0 << QList {1000, 500, 1200} << QList {170.0, 170.0, 219.0} << -1;
        QTest::newRow("no speed lands at once") << 0.0 << QList {33} << QList {240.0} << 0;
        QTest::newRow("a negative speed lands at once") << -5.0 << QList {33} << QList {240.0} << 0;
    }
    void steps()
    {
        QFETCH(double, speed);
        QFETCH(QList<int>, ticks);
        QFETCH(QList<double>, xs);
        QFETCH(int, arrivesAt);

        HopWalk walk({speed, 0.35, 6}, 100, 240, base, start);
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            const HopWalk::Step step = walk.step(start.addMSecs(ticks.at(i)));
            QVERIFY2(qFuzzyCompare(step.origin.x(), xs.at(i)), qPrintable(QString::number(step.origin.x())));
            QCOMPARE(step.arrived, i == arrivesAt);
            if (step.arrived)
                QCOMPARE(step.origin, QPointF(240, base));
        }
    }

    void aTargetThatIsNoNumberIsWhereTheWalkBegan()
    {
        HopWalk walk(FriendPetWindow::gait, 100, std::numeric_limits<double>::quiet_NaN(), base, start);
        QVERIFY(HopWalk::isThere(walk.currentX(), walk.targetX()));
        const HopWalk::Step step = walk.step(start.addMSecs(33));
        QVERIFY(step.arrived);
        QCOMPARE(step.origin, QPointF(100, base));
    }

    void shiftMovesCurrentAndTarget()
    {
        HopWalk walk(FriendPetWindow::gait, 100, 240, base, start);
        walk.step(start.addMSecs(1000));
        walk.shift(-16);
        QCOMPARE(walk.currentX(), 154.0);
        QCOMPARE(walk.targetX(), 224.0);
        QCOMPARE(walk.step(start.addMSecs(5000)).origin, QPointF(224, base));
    }
};

KERPLIN_TEST(HopWalkTest)
#include "HopWalkTest.moc"
