/*
 * Tests the idle time source factory in two steps. chooseIdleTimeSource makes a pure choice from
 * the session type and whether the X screen saver extension is available. createIdleTimeSource
 * builds the source for a session type. The built sources are checked by their dynamic type and by
 * reading them against a fake GNOME idle monitor.
 */
#include "platform/IdleTimeSourceFactory.h"

#include "FakeBusService.h"
#include "FakeMutterIdleMonitor.h"
#include "TestMain.h"
#include "platform/MutterIdleTimeSource.h"
#include "platform/X11IdleTimeSource.h"

using namespace kerplin;
using test::FakeMutterIdleMonitor;

// Lets IdleTimeSourceKind be a QTest column.
Q_DECLARE_METATYPE(kerplin::IdleTimeSourceKind)

class IdleTimeSourceFactoryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<bool>("x11ScreenSaver");
        QTest::addColumn<IdleTimeSourceKind>("expected");
        // XWayland's screen saver sees only X clients' input: never used on Wayland.
        QTest::newRow("wayland, XWayland present")
            << "wayland" << true << IdleTimeSourceKind::MutterIdleMonitor;
        QTest::newRow("wayland, no X") << "wayland" << false << IdleTimeSourceKind::MutterIdleMonitor;
        QTest::newRow("x11") << "x11" << true << IdleTimeSourceKind::X11ScreenSaver;
        QTest::newRow("x11 without the extension") << "x11" << false << IdleTimeSourceKind::None;
        // An empty session type with the extension present is taken as X11.
        QTest::newRow("unset, display") << "" << true << IdleTimeSourceKind::X11ScreenSaver;
        QTest::newRow("tty") << "tty" << false << IdleTimeSourceKind::None;
    }
    void choice()
    {
        QFETCH(QString, sessionType);
        QFETCH(bool, x11ScreenSaver);
        QFETCH(IdleTimeSourceKind, expected);
        QCOMPARE(chooseIdleTimeSource(sessionType, x11ScreenSaver), expected);
    }

    // The real factory on this session (Xvfb, a private bus with a fake GNOME monitor).
    void madeSources()
    {
        test::FakeBusService bus;
        FakeMutterIdleMonitor monitor;
        monitor.idleMs = 2500;
        QVERIFY(bus.publish(FakeMutterIdleMonitor::service, FakeMutterIdleMonitor::path, &monitor));

        auto x11 = createIdleTimeSource(QStringLiteral("x11"));
        QVERIFY(dynamic_cast<X11IdleTimeSource*>(x11.get()));
        // The X11 source has a value on its first read, while the Mutter source below is read with
        // QTRY until its answer arrives.
        QVERIFY(x11->idleSeconds().has_value());

        auto wayland = createIdleTimeSource(QStringLiteral("wayland"));
        QVERIFY(dynamic_cast<MutterIdleTimeSource*>(wayland.get()));
        // The monitor's 2500 ms reads as 2.5 seconds.
        QTRY_COMPARE(wayland->idleSeconds(), std::optional<double>(2.5));

        // GNOME's monitor gone (another Wayland desktop): no source, the user counts as away.
        bus.withdraw();
        QTRY_COMPARE(wayland->idleSeconds(), std::optional<double>());
    }
};

KERPLIN_TEST(IdleTimeSourceFactoryTest)
#include "IdleTimeSourceFactoryTest.moc"
