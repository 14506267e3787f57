/*
 * Tests DesktopSettings against fake settings portals on a private session bus. It checks the
 * colour scheme and reduce-motion values read at start, the single loaded signal, and how later
 * change signals update those values. Each test publishes the fake before constructing
 * DesktopSettings so that the first reads find it. Each then waits for loaded by spinning the
 * event loop, since the answers arrive asynchronously. Other tests cover a separate helper
 * process, a change that overtakes a held first read, and the defaults with no portal or no bus.
 */
#include "platform/DesktopSettings.h"

#include "FakeBusService.h"
#include "FakeSettingsPortal.h"
#include "TestMain.h"

#include <QProcess>
#include <QSignalSpy>

using namespace kerplin;
using test::FakeSettingsPortal;
using test::FakeSettingsPortalBase;

// Lets DesktopColorScheme serve as a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(kerplin::DesktopColorScheme)

namespace {
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString interface = QStringLiteral("org.gnome.desktop.interface");
// Ids join the settings namespace and key with a slash, the form used both as keys of the fake's
// values and in its recorded calls.
const QString colorSchemeId = appearance + QStringLiteral("/color-scheme");
const QString animationsId = interface + QStringLiteral("/enable-animations");
} // namespace

class DesktopSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows map the portal's numbers to schemes, 1u to PreferDark and 2u to PreferLight; animations
    // off means reduce motion on, so false expects true.
    void readsTheDesktopsValues_data()
    {
        QTest::addColumn<bool>("olderPortal");
        QTest::addColumn<QVariant>("colorScheme");
        QTest::addColumn<QVariant>("animations");
        QTest::addColumn<DesktopColorScheme>("expectedScheme");
        QTest::addColumn<bool>("expectedReduceMotion");
        QTest::addColumn<QString>("expectedMethod");
        QTest::newRow("dark, still") << false << QVariant(1u) << QVariant(false)
                                     << DesktopColorScheme::PreferDark << true << "ReadOne";
        QTest::newRow("light, animated") << false << QVariant(2u) << QVariant(true)
                                         << DesktopColorScheme::PreferLight << false << "ReadOne";
        QTest::newRow("older portal, value in two variants")
            << true << QVariant(1u) << QVariant(false) << DesktopColorScheme::PreferDark << true << "Read";
        // Out-of-range input falls back to defaults: 7u gives NoPreference, and the text "false"
        // is not read as a boolean, so reduce motion stays off.
        QTest::newRow("unknown scheme, odd animation value")
            << false << QVariant(7u) << QVariant(QStringLiteral("false")) << DesktopColorScheme::NoPreference
            << false << "ReadOne";
        QTest::newRow("keys missing")
            << false << QVariant() << QVariant() << DesktopColorScheme::NoPreference << false << "ReadOne";
    }
    void readsTheDesktopsValues()
    {
        QFETCH(bool, olderPortal);
        QFETCH(QVariant, colorScheme);
        QFETCH(QVariant, animations);
        QFETCH(DesktopColorScheme, expectedScheme);
        QFETCH(bool, expectedReduceMotion);
        QFETCH(QString, expectedMethod);
        // The base fake stands for an older portal; the rows expect it to be asked with Read and
        // the full fake with ReadOne.
        std::unique_ptr<FakeSettingsPortalBase> portal(
            olderPortal ? new FakeSettingsPortalBase : new FakeSettingsPortal);
        // An invalid QVariant leaves the key out of the fake, as in the "keys missing" row, which
        // expects the defaults.
        if (colorScheme.isValid())
            portal->values[colorSchemeId] = colorScheme;
        if (animations.isValid())
            portal->values[animationsId] = animations;
        test::FakeBusService bus;
        QVERIFY(bus.publish(FakeSettingsPortal::service, FakeSettingsPortal::path, portal.get()));

        DesktopSettings settings;
        QSignalSpy loaded(&settings, &DesktopSettings::loaded);
        QTRY_COMPARE(loaded.count(), 1);
        QVERIFY(settings.isLoaded());
        QCOMPARE(settings.colorScheme.value(), expectedScheme);
        QCOMPARE(settings.reduceMotion.value(), expectedReduceMotion);
        // Each call is recorded as method, space, id, e.g. "ReadOne
        // org.freedesktop.appearance/color-scheme"; a failure prints every recorded call.
        for (const QString& id : {colorSchemeId, animationsId})
            QVERIFY2(portal->calls.contains(expectedMethod + QLatin1Char(' ') + id),
                qPrintable(portal->calls.join(", ")));
    }

    void followsChanges()
    {
        FakeSettingsPortal portal;
        portal.values[colorSchemeId] = 2u;
        portal.values[animationsId] = true;
        test::FakeBusService bus;
        QVERIFY(bus.publish(FakeSettingsPortal::service, FakeSettingsPortal::path, &portal));
        DesktopSettings settings;
        QSignalSpy loaded(&settings, &DesktopSettings::loaded);
        QTRY_COMPARE(loaded.count(), 1);

        // Subscribing only after loaded keeps the first reads out of these lists, so they record
        // changes alone.
        QList<DesktopColorScheme> schemes;
        QList<bool> reduce;
        settings.colorScheme.subscribe(&settings, [&](DesktopColorScheme s) { schemes << s; });
        settings.reduceMotion.subscribe(&settings, [&](bool r) { reduce << r; });

        portal.change(appearance, QStringLiteral("color-scheme"), 1u);
        QTRY_COMPARE(schemes, QList<DesktopColorScheme> {DesktopColorScheme::PreferDark});
        portal.change(interface, QStringLiteral("enable-animations"), false);
        QTRY_COMPARE(reduce, QList<bool> {true});
        // A key of the same name elsewhere (GNOME's own colour-scheme text) is not ours; an
        // unchanged value is not a change.
        portal.change(interface, QStringLiteral("color-scheme"), QStringLiteral("prefer-light"));
        // Waiting for a second entry lets the last change through; the exact comparison then shows
        // that neither the other namespace's key nor the repeated 1u added one.
        portal.change(appearance, QStringLiteral("color-scheme"), 1u);
        portal.change(appearance, QStringLiteral("color-scheme"), 0u);
        QTRY_COMPARE(schemes.size(), 2);
        QCOMPARE(schemes,
            (QList<DesktopColorScheme> {DesktopColorScheme::PreferDark, DesktopColorScheme::NoPreference}));
        QCOMPARE(reduce, QList<bool> {true});
    }

    // Here the fake portal makes the bus's types known to the process; a process of its own
    // starts with none of them.
    void followsChangesInAProcessOfItsOwn()
    {
        FakeSettingsPortal portal;
        // Animations on, so the helper's first line should read "reduce motion off".
        portal.values[animationsId] = true;
        test::FakeBusService bus;
        QVERIFY(bus.publish(FakeSettingsPortal::service, FakeSettingsPortal::path, &portal));
        QProcess helper;
        helper.start(QStringLiteral(KERPLIN_DESKTOP_SETTINGS_HELPER));
        QByteArray out;
        // readAllStandardOutput returns only bytes not yet read, so they are gathered in out; the
        // long timeout leaves room for the process to start.
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += helper.readAllStandardOutput()).contains("reduce motion off"), 10000);
        portal.change(interface, QStringLiteral("enable-animations"), false);
        QTRY_VERIFY_WITH_TIMEOUT((out += helper.readAllStandardOutput()).contains("reduce motion on"), 10000);
        helper.kill();
        helper.waitForFinished();
    }

    void aChangeWinsOverALateFirstRead()
    {
        FakeSettingsPortal portal;
        portal.values[colorSchemeId] = 2u;
        portal.values[animationsId] = true;
        portal.holdAnswers = true;
        test::FakeBusService bus;
        QVERIFY(bus.publish(FakeSettingsPortal::service, FakeSettingsPortal::path, &portal));
        DesktopSettings settings;
        QSignalSpy loaded(&settings, &DesktopSettings::loaded);
        // Both first reads, one per key, have reached the fake and wait for their answers.
        QTRY_COMPARE(portal.calls.size(), 2);

        // The read was answered with light before the user switched to dark; the answer arrives
        // after the change.
        portal.change(appearance, QStringLiteral("color-scheme"), 1u);
        // The change takes effect although loaded has not been emitted yet.
        QTRY_COMPARE(settings.colorScheme.value(), DesktopColorScheme::PreferDark);
        // Setting light back before the release makes the late answer say light, the stale value
        // the change has to win over.
        portal.values[colorSchemeId] = 2u;
        portal.releaseAnswers();
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(settings.colorScheme.value(), DesktopColorScheme::PreferDark);
    }

    void defaultsWithoutAPortal_data()
    {
        QTest::addColumn<bool>("busConnected");
        QTest::newRow("no portal on the bus") << true;
        QTest::newRow("no session bus") << false;
    }
    void defaultsWithoutAPortal()
    {
        QFETCH(bool, busConnected);
        // Where the bus can start a real portal on demand, that portal would answer, so this row
        // could not reach the fallback.
        if (busConnected && test::FakeBusService::isActivatable(FakeSettingsPortal::service))
            QSKIP("this machine's session bus starts a real portal on demand");
        // Any warning at all fails the test: a missing portal or bus must be handled quietly.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        auto settings = busConnected
            ? std::make_unique<DesktopSettings>()
            : std::make_unique<DesktopSettings>(QDBusConnection(QStringLiteral("none")));
        QSignalSpy loaded(settings.get(), &DesktopSettings::loaded);
        // Defaults hold before loaded, and loaded is still emitted once with nothing to read.
        QCOMPARE(settings->colorScheme.value(), DesktopColorScheme::NoPreference);
        QCOMPARE(settings->reduceMotion.value(), false);
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(settings->colorScheme.value(), DesktopColorScheme::NoPreference);
        QCOMPARE(settings->reduceMotion.value(), false);
    }
};

KERPLIN_TEST(DesktopSettingsTest)
#include "DesktopSettingsTest.moc"
