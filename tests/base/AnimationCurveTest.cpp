/*
 * Checks that the ease and spring curves map elapsed seconds to a progress running from 0 at the
 * start to exactly 1 at and after their duration. It also checks that AnimatedValue, given a new
 * target, starts from where the value currently stands. Every time is passed in explicitly, so the
 * tests read no clock.
 */
#include "base/AnimationCurve.h"

#include "TestMain.h"
#include "base/AnimatedValue.h"

#include <QPointF>

using namespace kerplin;

class AnimationCurveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void beziersRunFromStartToEnd()
    {
        const auto out = AnimationCurve::easeOut(0.2);
        const auto inOut = AnimationCurve::easeInOut(0.2);
        for (const auto& curve : {out, inOut}) {
            QCOMPARE(curve.duration(), 0.2);
            QCOMPARE(curve.progress(0), 0.0);
            QCOMPARE(curve.progress(0.2), 1.0);
            // Past the duration, progress stays at 1 rather than running on.
            QCOMPARE(curve.progress(5), 1.0);
            QVERIFY(curve.progress(0.05) < curve.progress(0.1));
        }
        // Ease-out is quick at first; ease-in-out is symmetric about its middle.
        QVERIFY(out.progress(0.1) > 0.6);
        // At 0.1 s, the middle of a 0.2 s symmetric curve, progress is one half.
        QVERIFY(qAbs(inOut.progress(0.1) - 0.5) < 1e-3);
        QVERIFY(inOut.progress(0.02) < 0.05);
    }

    void springOvershootsThenRests()
    {
        const auto spring = AnimationCurve::spring(0.25, 0.6);
        // The swing dies to a thousandth in ln(1000) / (0.6 * 2 pi / 0.25) seconds.
        QVERIFY(qAbs(spring.duration() - 0.458) < 0.001);
        double highest = 0;
        // Samples every 5 ms up to 460 ms, just past the 0.458 s duration, to catch the overshoot
        // peak.
        for (int ms = 0; ms <= 460; ms += 5)
            highest = std::max(highest, spring.progress(ms / 1000.0));
        QVERIFY(highest > 1.05 && highest < 1.2);
        QVERIFY(qAbs(spring.progress(spring.duration() - 0.001) - 1) < 0.002);
        // Progress is exactly 1 at the duration, although just before it the spring may still be
        // off by up to 0.002.
        QCOMPARE(spring.progress(spring.duration()), 1.0);
    }

    void newTargetStartsFromWhereTheValueStands()
    {
        const QDateTime t0(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
        AnimatedValue<QPointF> value(QPointF(1, 1));
        QVERIFY(!value.isMoving(t0));
        value.animate(QPointF(2, 0), AnimationCurve::easeInOut(0.2), t0);
        QVERIFY(value.isMoving(t0.addMSecs(100)));
        const QPointF halfway = value.at(t0.addMSecs(100));
        // Halfway in time on a symmetric curve from x=1 to x=2 gives x=1.5.
        QVERIFY(qAbs(halfway.x() - 1.5) < 1e-3);

        value.animate(QPointF(1, 1), AnimationCurve::easeOut(0.1), t0.addMSecs(100));
        // The new motion starts at the current position, so the value does not jump when it is
        // retargeted.
        QCOMPARE(value.at(t0.addMSecs(100)), halfway);
        // The 0.1 s ease-out started at 100 ms ends at 200 ms.
        QCOMPARE(value.at(t0.addMSecs(200)), QPointF(1, 1));
        QVERIFY(!value.isMoving(t0.addMSecs(200)));

        // A clock set back ends the motion at its target.
        value.animate(QPointF(3, 3), AnimationCurve::easeOut(0.1), t0.addMSecs(300));
        QCOMPARE(value.at(t0), QPointF(3, 3));
        QVERIFY(!value.isMoving(t0));

        value.set(QPointF(1, 1));
        // set() leaves no motion behind, so any later time reads the value that was set.
        QCOMPARE(value.at(t0.addMSecs(301)), QPointF(1, 1));
    }
};

KERPLIN_TEST(AnimationCurveTest)
#include "AnimationCurveTest.moc"
