/*
 * Tests that the tray face picks its ink from, in order, the desktop's preference, the tray's
 * announced foreground and the colour behind it, and hands the tray a new icon only when the drawn
 * pixels would change. The face emits pushed with an ink and a frame index; the local Tray turns
 * each push into an icon through StatusItemController::art(), so its icon count equals the number
 * of pushes. Frames are also rendered afresh with MenuBarIcon::render and compared at both scales,
 * apart from the face's own frame cache. A minute of animation, a table of ink choices and the
 * parsing of the tray's colour property are checked.
 */
#include "popover/panel/TrayFace.h"

#include "FacePixels.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/desktop/X11TrayManager.h"
#include "popover/panel/MenuBarIconAnimator.h"
#include "popover/panel/StatusItemController.h"
#include "ui/MenuBarIcon.h"

#include <map>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

namespace {

// A tray stand-in that keeps what it was handed.
struct Tray
{
    // One icon per push, in order, so its size is the push count.
    QList<QIcon> icons;
    void follow(TrayFace& face)
    {
        QObject::connect(&face, &TrayFace::pushed,
            [this](const QColor& ink, int frame) { icons << StatusItemController::art().icon(ink, frame); });
    }
    // Ratio 2 by default, giving the 44-pixel image that draw() returns as x2.
    QImage last(qreal ratio = 2) const { return icons.last().pixmap(QSize(22, 22), ratio).toImage(); }
};

// The face drawn afresh for a frame, both scales, to judge pixel changes independently of the
// frame cache.
struct Drawn
{
    // Both scales: a frame counts as changed if either the 1x or the 2x image differs.
    QImage x1, x2;
    bool operator==(const Drawn&) const = default;
};
Drawn draw(int index, bool blink, const QColor& ink)
{
    // The breath index matters only through its stretch, so indexes with equal stretch draw alike.
    const double stretch = MenuBarIconGeometry::breathStretch(index);
    return {MenuBarIcon::render(stretch, blink, ink, 1), MenuBarIcon::render(stretch, blink, ink, 2)};
}

} // namespace

class TrayFaceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pushesOnlyWhenThePixelsChange()
    {
        Published<DesktopColorScheme> scheme(DesktopColorScheme::PreferDark);
        Tray tray;
        TrayFace face(scheme);
        tray.follow(face);
        face.show(0, false);
        // Repeating the same frame pushes nothing.
        face.show(0, false);
        // Index 24 draws as index 0, so still one push.
        face.show(24, false);
        QCOMPARE(tray.icons.size(), 1);
        face.show(0, true);
        face.show(1, true);
        // Closing the eyes on frame 0 and then moving to frame 1 each change pixels: three pushes.
        QCOMPARE(tray.icons.size(), 3);
        // Phase 11 breathes as far as phase 1.
        face.show(11, true);
        QCOMPARE(tray.icons.size(), 3);
        QCOMPARE(face.pushCount(), 3);
    }

    void followsThePanelsColour()
    {
        Published<DesktopColorScheme> scheme(DesktopColorScheme::NoPreference);
        Tray tray;
        TrayFace face(scheme);
        tray.follow(face);
        // Nothing is shown before the first frame.
        scheme = DesktopColorScheme::PreferLight;
        QCOMPARE(tray.icons.size(), 0);
        face.show(3, false);
        // A light preference gives black ink.
        QCOMPARE(face.ink(), QColor(Qt::black));
        QVERIFY(inkPixels(tray.last(), Qt::black) > 100);

        scheme = DesktopColorScheme::PreferDark;
        // The ink change redraws the current frame 3 in white as a second push, with no new frame
        // asked for.
        QCOMPARE(tray.icons.size(), 2);
        QCOMPARE(tray.last(), draw(3, false, Qt::white).x2);
        // The desktop repeating its value changes nothing on the panel.
        scheme = DesktopColorScheme::PreferDark;
        // No preference with nothing else known also gives white, so the ink and the pixels stay
        // the same and nothing is pushed.
        scheme = DesktopColorScheme::NoPreference;
        QCOMPARE(tray.icons.size(), 2);
    }

    void aMinuteOfAnimationPushesOnlyChangedFrames()
    {
        Published<bool> reduceMotion(false);
        Published<DesktopColorScheme> scheme(DesktopColorScheme::NoPreference);
        VirtualScheduler scheduler;
        ScriptedRandom random({}, 0.3);
        Tray tray;
        TrayFace face(scheme);
        tray.follow(face);
        MenuBarIconAnimator animator(reduceMotion, scheduler, random);
        struct Asked
        {
            int index;
            bool blink;
            QColor ink;
        };
        QList<Asked> asked;
        // Connected before the face's own slot, so each frame is recorded together with the ink it
        // is drawn in.
        QObject::connect(&animator, &MenuBarIconAnimator::frameChanged, &face, [&](int index, bool blink) {
            asked.append({index, blink, face.ink()});
        });
        QObject::connect(&animator, &MenuBarIconAnimator::frameChanged, &face, &TrayFace::show);
        // The face starts at frame 0 unblinked, recorded here because the animator asks for
        // nothing before its first tick.
        asked.append({0, false, face.ink()});
        face.show(0, false);

        // Twenty seconds of breathing, ten still (asked twice), thirty breathing again with
        // the panel turning light on the way.
        scheduler.advance(20s);
        reduceMotion = true;
        scheduler.advance(5s);
        // The repeated value must not start a second timer or ask for another frame.
        reduceMotion = true;
        scheduler.advance(5s);
        reduceMotion = false;
        scheduler.advance(10s);
        scheme = DesktopColorScheme::PreferLight;
        // Turning the panel light redraws the current frame in the new ink without the animator
        // asking, so that push is recorded by hand.
        asked.append({asked.last().index, asked.last().blink, face.ink()});
        scheduler.advance(20s);

        // Keyed by index, blink and ink, so each distinct frame is rendered once however often the
        // minute asks for it.
        std::map<std::tuple<int, bool, QRgb>, Drawn> cache;
        const auto drawn = [&](const Asked& a) -> const Drawn& {
            auto key = std::make_tuple(a.index, a.blink, a.ink.rgba());
            auto it = cache.find(key);
            if (it == cache.end())
                it = cache.emplace(key, draw(a.index, a.blink, a.ink)).first;
            return it->second;
        };
        int changed = 0;
        const Drawn* previous = nullptr;
        for (const Asked& a : std::as_const(asked)) {
            const Drawn& d = drawn(a);
            // The first frame always counts as a change; after that only a frame whose pixels
            // differ from its predecessor's counts.
            if (!previous || !(d == *previous))
                ++changed;
            previous = &d;
        }
        QVERIFY(asked.size() > 700);
        QVERIFY(changed > 600);
        // At least one asked frame matched its predecessor, so the face must have skipped pushes
        // for the counts below to agree.
        QVERIFY(changed < asked.size());
        QCOMPARE(face.pushCount(), changed);
        QCOMPARE(tray.icons.size(), changed);
    }

    // The desktop's preference first, then the tray's own foreground, then the tray behind the
    // face, then the light face.
    void choosesItsInk_data()
    {
        QTest::addColumn<DesktopColorScheme>("scheme");
        QTest::addColumn<std::optional<QColor>>("tray");
        QTest::addColumn<std::optional<QColor>>("behind");
        QTest::addColumn<QColor>("ink");
        const std::optional<QColor> none;
        const std::optional<QColor> darkText = QColor(0x20, 0x20, 0x20);
        const std::optional<QColor> lightText = QColor(0xdf, 0xdb, 0xd2);
        // trayer's default panel, and a dark one.
        const std::optional<QColor> lightTray = QColor(0xdc, 0xda, 0xd5);
        const std::optional<QColor> darkTray = QColor(0x30, 0x30, 0x38);
        const auto black = QColor(Qt::black);
        const auto white = QColor(Qt::white);
        // With nothing known the light face is the fallback.
        QTest::newRow("nothing known") << DesktopColorScheme::NoPreference << none << none << white;
        QTest::newRow("dark tray text") << DesktopColorScheme::NoPreference << darkText << none << black;
        QTest::newRow("light tray text") << DesktopColorScheme::NoPreference << lightText << none << white;
        QTest::newRow("light desktop wins")
            << DesktopColorScheme::PreferLight << lightText << darkTray << black;
        QTest::newRow("dark desktop wins")
            << DesktopColorScheme::PreferDark << darkText << lightTray << white;
        QTest::newRow("light tray behind") << DesktopColorScheme::NoPreference << none << lightTray << black;
        QTest::newRow("dark tray behind") << DesktopColorScheme::NoPreference << none << darkTray << white;
        // The tray's announced foreground outranks the colour sampled behind the face.
        QTest::newRow("announcement before pixels")
            << DesktopColorScheme::NoPreference << lightText << lightTray << white;
        // Middle grey: black contrasts more (5.3:1 against 4.0:1).
        QTest::newRow("mid grey behind")
            << DesktopColorScheme::NoPreference << none << std::optional(QColor(0x80, 0x80, 0x80)) << black;
        // Saturated blue is dark to the eye though its lightness is one half.
        QTest::newRow("blue behind") << DesktopColorScheme::NoPreference << none
                                     << std::optional(QColor(0, 0, 0xff)) << white;
        QTest::newRow("yellow behind")
            << DesktopColorScheme::NoPreference << none << std::optional(QColor(0xff, 0xff, 0)) << black;
    }
    void choosesItsInk()
    {
        QFETCH(DesktopColorScheme, scheme);
        QFETCH(std::optional<QColor>, tray);
        QFETCH(std::optional<QColor>, behind);
        QFETCH(QColor, ink);
        // The pure choice first; the live face below must reach the same ink.
        QCOMPARE(TrayFace::inkFor(scheme, tray, behind), ink);

        // The same, reached live: the face starts with nothing and learns all three.
        Published<DesktopColorScheme> schemeField(DesktopColorScheme::NoPreference);
        Published<std::optional<QColor>> trayField;
        Published<std::optional<QColor>> behindField;
        Tray host;
        // The face starts knowing nothing; the three fields are then set from lowest to highest
        // precedence, so the final ink must not depend on the order they arrive in.
        TrayFace face(schemeField, trayField, behindField);
        host.follow(face);
        face.show(0, false);
        behindField = behind;
        trayField = tray;
        schemeField = scheme;
        QCOMPARE(face.ink(), ink);
        // Drawn at ratio 1, the pushed icon must hold more than 20 pixels of the chosen ink.
        QCOMPARE(inkPixels(host.last(1), ink) > 20, true);
    }

    // What the tray's colour property must hold: four RGB triplets of 16-bit values.
    void readsTheTraysForeground_data()
    {
        QTest::addColumn<QList<quint32>>("values");
        QTest::addColumn<std::optional<QColor>>("foreground");
        const QList<quint32> dark {0x2020, 0x2020, 0x2020, 0xffff, 0, 0, 0xffff, 0x8000, 0, 0, 0x8000, 0};
        // The first triplet is the foreground, scaled from 16 bits with full alpha.
        QTest::newRow("dark") << dark << std::optional(QColor::fromRgba64(0x2020, 0x2020, 0x2020));
        QTest::newRow("empty") << QList<quint32>() << std::optional<QColor>();
        // Anything but exactly twelve values is rejected: three or thirteen give no colour.
        QTest::newRow("foreground only") << dark.mid(0, 3) << std::optional<QColor>();
        QTest::newRow("too long") << (dark + QList<quint32> {0}) << std::optional<QColor>();
        QList<quint32> huge = dark;
        huge[1] = 0x10000;
        // A single value past 16 bits rejects the whole property.
        QTest::newRow("beyond 16 bits") << huge << std::optional<QColor>();
    }
    void readsTheTraysForeground()
    {
        QFETCH(QList<quint32>, values);
        QFETCH(std::optional<QColor>, foreground);
        QCOMPARE(X11TrayManager::foregroundFrom(values), foreground);
    }
};

KERPLIN_TEST(TrayFaceTest)
#include "TrayFaceTest.moc"
