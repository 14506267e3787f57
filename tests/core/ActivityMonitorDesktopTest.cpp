#include "StateFixture.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "core/ActivityMonitor.h"
#include "platform/IdleTimeSourceFactory.h"

#include <QProcess>

using namespace kerplin;
using namespace std::chrono_literals;

// The monitor on this session's own idle source, the X screen saver of the test display, with
// real input made through the X server. Only the ticks run in virtual time.
class ActivityMonitorDesktopTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run inside scripts/with-test-env");
    }

    void inputOnTheDisplayIsCreditedAsWork()
    {
        test::StateFixture f;
        auto state = f.makeState();
        test::VirtualScheduler scheduler(&f.clock);
        ActivityMonitor monitor(*state, createIdleTimeSource(QStringLiteral("x11")), scheduler, f.clock);
        std::optional<double> lastIdle;
        QObject::connect(&monitor, &ActivityMonitor::sampled,
            [&](std::optional<double> idle, const QDateTime&) { lastIdle = idle; });
        state->status = ActivityStatus::away;
        monitor.start();

        QCOMPARE(
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")}),
            0);
        scheduler.advance(1s);

        QVERIFY(lastIdle.has_value());
        QVERIFY2(*lastIdle < workingIdleLimit, qPrintable(QString::number(*lastIdle)));
        QCOMPARE(state->status(), ActivityStatus::working);
        QCOMPARE(state->day.todaySeconds(), 1);
    }
};

KERPLIN_TEST(ActivityMonitorDesktopTest)
#include "ActivityMonitorDesktopTest.moc"
