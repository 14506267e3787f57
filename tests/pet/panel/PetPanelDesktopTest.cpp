#include "OwnCompositor.h"
#include "PetOnScreen.h"
#include "StateFixture.h"
#include "TestMain.h"
#include "pet/PetView.h"
#include "pet/PetWindowController.h"
#include "pet/SquishTimeline.h"
#include "pet/SquishyPet.h"
#include "platform/desktop/CompositingManager.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/QtDesktopScreens.h"
#include "platform/desktop/QtPointerLocation.h"
#include "platform/desktop/X11BoundingShape.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QWindow>

// Xlib's macros clash with Qt names: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// How long the X server, the tray host or a compositor may take to answer on a busy 2-core
// machine; waited on only until the condition holds.
constexpr int displayMs = 15'000;

Display* display()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

QStringList netWmStates(Window w)
{
    Display* dpy = display();
    QStringList names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
        &format, &count, &remaining, &data);
    if (data) {
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(dpy, reinterpret_cast<Atom*>(data)[i]);
            names << QString::fromLatin1(name);
            XFree(name);
        }
        XFree(data);
    }
    return names;
}

std::optional<unsigned long> cardinal(Window w, const char* property)
{
    Display* dpy = display();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 1, False, XA_CARDINAL, &type, &format,
        &count, &remaining, &data);
    std::optional<unsigned long> value;
    // Xlib hands 32-bit items out as longs, sign-extended.
    if (data && count == 1)
        value = *reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFUL;
    if (data)
        XFree(data);
    return value;
}

Window inputFocus()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    return focus;
}

// The extents of the window's bounding shape, or nothing when it is not shaped.
std::optional<QRect> boundingShape(Window w)
{
    int bounding = 0;
    int clip = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    XShapeQueryExtents(display(), w, &bounding, &x, &y, &w1, &h1, &clip, &cx, &cy, &w2, &h2);
    if (!bounding)
        return std::nullopt;
    return QRect(x, y, int(w1), int(h1));
}

bool hasBoundingShape(Window w)
{
    return boundingShape(w).has_value();
}

void xdotool(const QStringList& args)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0);
    // Let the pointer events arrive and be handled before the next step.
    QTest::qWait(80);
}

// A plain window that counts the presses it gets.
class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// The real panel on an X server of its own (tests/support/own-display.sh), without a window
// manager; the compositor comes and goes within the test.
class PetPanelDesktopTest : public QObject
{
    Q_OBJECT

    struct DesktopPet
    {
        StateFixture fixture;
        std::unique_ptr<AppState> state = fixture.makeState();
        Published<bool> signedIn;
        std::unique_ptr<PetWindowController> controller;

        // The real screens, pointer and timers; no sign-in session.
        DesktopPet()
        {
            state->petSize = PetSize::medium;
            state->petKind = PetKind::choco;
            controller = std::make_unique<PetWindowController>(*state,
                PetWindowController::Environment {QtDesktopScreens::system(), QtPointerLocation::system(),
                    signedIn, PetWanderer::Timing::system(), {}});
        }
        FloatingPanel& panel() const { return *controller->floatingPanel(); }
        Window window() const { return static_cast<Window>(panel().winId()); }
        bool present() const
        {
            panel().present();
            const bool exposed = QTest::qWaitForWindowExposed(&panel());
            QTest::qWait(100);
            return exposed;
        }
    };

    // What is wrong with the panel on screen (petPanelProblem); the good picture is kept with a
    // margin around the panel.
    static QString blackBoxProblem(const DesktopPet& pet, const QString& saveAs)
    {
        const QRect panel = pet.panel().geometry();
        return petPanelProblem(panel, saveAs, panel.adjusted(-16, -16, 16, 16));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(X11BoundingShape::isAvailable(), "these tests need an X display");
        QVERIFY2(!CompositingManager::isRunning(), "the display must start without a compositor");
    }

    void floatsOnEveryWorkspaceOutOfTaskBars()
    {
        DesktopPet pet;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(pet.present());
            const QStringList states = netWmStates(pet.window());
            for (const char* s : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                     "_NET_WM_STATE_SKIP_PAGER"})
                QVERIFY2(states.contains(QLatin1String(s)), s);
            QCOMPARE(cardinal(pet.window(), "_NET_WM_DESKTOP"), std::optional(0xFFFFFFFFUL));
            pet.panel().dismiss();
        }
    }

    void aDragMovesThePanelWithoutActivatingIt()
    {
        // Another window has the focus, as the user's work would.
        QWidget work;
        work.setGeometry(100, 100, 300, 200);
        work.show();
        work.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&work));
        const Window workWindow = static_cast<Window>(work.winId());
        QCOMPARE(inputFocus(), workWindow);

        DesktopPet pet;
        QVERIFY(pet.present());
        QCOMPARE(inputFocus(), workWindow);
        const QRect start = pet.panel().geometry();
        const QRectF startFrame = pet.panel().frame();
        const PetView& view = *qobject_cast<PetView*>(pet.panel().content());
        const QPoint grab = start.topLeft() + view.petRect().center();
        const qint64 squishes = pet.state->day.squishCount();

        const auto verifyNotActive = [&] {
            QVERIFY(inputFocus() != pet.window());
            QVERIFY(QGuiApplication::focusWindow() != pet.panel().windowHandle());
            QVERIFY(!pet.panel().isActiveWindow());
            QVERIFY(work.isActiveWindow());
        };
        xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y())});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTRY_COMPARE(pet.state->day.squishCount(), squishes + 1);
        QVERIFY(view.pet()->timeline().isPressing());
        QCOMPARE(view.pet()->timeline().face(), PetExpression::squeeze);
        verifyNotActive();
        for (const QPoint step : {QPoint(3, 2), QPoint(20, -10), QPoint(40, -20), QPoint(60, -30)}) {
            xdotool({QStringLiteral("mousemove"), QString::number(grab.x() + step.x()),
                QString::number(grab.y() + step.y())});
            verifyNotActive();
        }
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_VERIFY(pet.fixture.defaults->contains(QStringLiteral("petX")));
        QVERIFY(!view.pet()->timeline().isPressing());
        verifyNotActive();

        QCOMPARE(pet.panel().geometry(), start.translated(60, -30));
        // Desktop y grows upwards.
        const QRectF frame = pet.panel().frame();
        QCOMPARE(frame, startFrame.translated(60, 30));
        QCOMPARE(pet.fixture.defaults->doubleValue(QStringLiteral("petX")), std::optional(frame.x()));
        QCOMPARE(pet.fixture.defaults->doubleValue(QStringLiteral("petY")), std::optional(frame.y()));
        QVERIFY(!pet.state->petIsMoving());
    }

    // Without a compositor the window's shape follows the pet as it squashes.
    void theShapeFollowsTheSquash()
    {
        DesktopPet pet;
        pet.panel().setOrigin({500, 300});
        QVERIFY(pet.present());
        QTRY_VERIFY(hasBoundingShape(pet.window()));
        const QRect resting = *boundingShape(pet.window());
        const PetView& view = *qobject_cast<PetView*>(pet.panel().content());
        const QPoint press = pet.panel().geometry().topLeft() + view.petRect().center();
        xdotool({QStringLiteral("mousemove"), QString::number(press.x()), QString::number(press.y())});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        // Squashed to 1.25 times its width: the 12-cell-wide choco spreads by 3 cells.
        QTRY_VERIFY2(boundingShape(pet.window())->width() >= resting.width() + 8,
            qPrintable(
                QStringLiteral("%1 -> %2").arg(resting.width()).arg(boundingShape(pet.window())->width())));
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    // Only the pet's square takes the pointer; a press on the rest of the panel, which draws
    // nothing there, reaches the window beneath it.
    void pressesBesideThePetGoThrough_data() { addCompositorRows(); }
    void pressesBesideThePetGoThrough()
    {
        QFETCH(QStringList, compositor);
        OwnCompositor running(compositor);
        QVERIFY(running.ready(!compositor.isEmpty()));

        PressRecorder beneath;
        beneath.setGeometry(400, 300, 400, 300);
        beneath.show();
        QVERIFY(QTest::qWaitForWindowExposed(&beneath));

        DesktopPet pet;
        pet.panel().move(450, 320);
        QVERIFY(pet.present());
        const PetView& view = *qobject_cast<PetView*>(pet.panel().content());
        QTRY_VERIFY(pet.panel().inputArea().has_value());
        QVERIFY(view.petRect().adjusted(-4, -4, 4, 4).contains(*pet.panel().inputArea()));
        const QRect panel = pet.panel().geometry();
        QVERIFY(QRect(beneath.geometry()).contains(panel));

        // The top left of the panel and the space beside the pet draw nothing.
        const qint64 squishes = pet.state->day.squishCount();
        int expected = 0;
        for (const QPoint spot : {QPoint(6, 6), QPoint(120, 60), QPoint(4, 120)}) {
            const QPoint at = panel.topLeft() + spot;
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("1")});
            ++expected;
            QTRY_COMPARE(beneath.presses, expected);
        }
        QCOMPARE(pet.state->day.squishCount(), squishes);
        // Nor does the panel show there, not even as a compositor's shadow.
        const QImage shot = kerplin::test::screenshot();
        const QRgb plain = shot.pixel(beneath.geometry().topLeft() + QPoint(4, 4));
        for (const QPoint spot : {QPoint(1, 1), QPoint(126, 1), QPoint(1, 126), QPoint(140, 60),
                 QPoint(60, 140), QPoint(-10, 60), QPoint(60, -10)})
            QVERIFY2(shot.pixel(panel.topLeft() + spot) == plain,
                qPrintable(QStringLiteral("(%1, %2)").arg(spot.x()).arg(spot.y())));
        const QString folder = qEnvironmentVariable("KERPLIN_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
            shot.copy(panel.adjusted(-16, -16, 16, 16))
                .save(QDir(folder).filePath(QStringLiteral("pet-passthrough-%1.png").arg(tag)));
        }

        // The pet still takes its presses, and squishes.
        const QPoint onPet = panel.topLeft() + view.petRect().center();
        xdotool({QStringLiteral("mousemove"), QString::number(onPet.x()), QString::number(onPet.y()),
            QStringLiteral("click"), QStringLiteral("1")});
        QTRY_COMPARE(pet.state->day.squishCount(), squishes + 1);
        QCOMPARE(beneath.presses, expected);
    }

    void showsThePetWithoutABlackBox()
    {
        DesktopPet pet;
        pet.panel().setOrigin({500, 300}); // clear of the screen's edges, for the pictures
        QVERIFY(pet.present());
        QVERIFY(pet.panel().isShaped());
        QVERIFY(hasBoundingShape(pet.window()));
        QString problem;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (problem = blackBoxProblem(pet, QStringLiteral("pet-nocompositor.png"))).isEmpty(),
            qPrintable(problem), displayMs);

        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), {QStringLiteral("-n")});
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(CompositingManager::isRunning(), displayMs);
        // The next repaint after the panel has seen the compositor gives the whole window back.
        QTRY_VERIFY_WITH_TIMEOUT((pet.panel().update(), !pet.panel().isShaped()), displayMs);
        QVERIFY(!hasBoundingShape(pet.window()));
        QTest::qWait(300);
        QTRY_VERIFY2_WITH_TIMEOUT(
            (problem = blackBoxProblem(pet, QStringLiteral("pet-compositor.png"))).isEmpty(),
            qPrintable(problem), displayMs);

        // Without the compositor again, the panel cuts itself to its pet once more.
        compositor.terminate();
        QVERIFY(compositor.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!CompositingManager::isRunning(), displayMs);
        QTRY_VERIFY_WITH_TIMEOUT((pet.panel().update(), pet.panel().isShaped()), displayMs);
        QTest::qWait(200);
        QTRY_VERIFY2_WITH_TIMEOUT(
            (problem = blackBoxProblem(pet, QStringLiteral("pet-nocompositor-again.png"))).isEmpty(),
            qPrintable(problem), displayMs);
    }
};

KERPLIN_TEST(PetPanelDesktopTest)
#include "PetPanelDesktopTest.moc"
