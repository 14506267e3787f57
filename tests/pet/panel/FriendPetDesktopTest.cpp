#include "PetOnScreen.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "pet/FriendPetView.h"
#include "pet/FriendPetWindow.h"
#include "platform/desktop/CompositingManager.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/QtDesktopScreens.h"
#include "platform/desktop/X11BoundingShape.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>

// Xlib's macros clash with Qt names: include it last.
#include <X11/Xlib.h>

using namespace kerplin;
using namespace kerplin::test;

namespace {

Display* display()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

Window inputFocus()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    return focus;
}

// Where the X server has the window's top-left corner on the root window.
QPoint serverPosition(Window w)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display(), w, DefaultRootWindow(display()), 0, 0, &x, &y, &child);
    return {x, y};
}

void xdotool(const QStringList& args)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0);
    QTest::qWait(80);
}

// What is wrong with the screen around a medium choco pet whose panel has its top-left corner
// at `topLeft` (petPanelProblem). The good picture (the panel's square at `savedTopLeft`, with a
// margin) is kept under $KERPLIN_SCREENSHOT_DIR when that is set.
QString petProblem(QPoint topLeft, const QString& saveAs, std::optional<QPoint> savedTopLeft = std::nullopt)
{
    const QSize side(128, 128);
    return petPanelProblem(
        QRect(topLeft, side), saveAs, QRect(savedTopLeft.value_or(topLeft), side).adjusted(-24, -24, 24, 24));
}

// A window that counts the presses that reach it, and never takes the focus from the work.
class PressRecorder : public QWidget
{
public:
    PressRecorder() { setWindowFlag(Qt::WindowDoesNotAcceptFocus); }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// A friend's pet on a real panel, on an X server of its own (tests/support/own-display.sh)
// without a window manager; the compositor comes and goes within the test. Its walk runs in
// virtual time, so a picture can be taken at the top of a hop.
class FriendPetDesktopTest : public QObject
{
    Q_OBJECT

    // Walks a medium choco pet from (300, 200) to (440, 200), looking at it at the top of its
    // second hop and where it lands, and presses it: the work window keeps the focus all along.
    void walkAndPress(const QString& name)
    {
        QWidget work;
        work.setGeometry(40, 40, 200, 120);
        work.show();
        work.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&work));
        const Window workWindow = static_cast<Window>(work.winId());

        VirtualClock clock;
        VirtualScheduler scheduler {&clock};
        ScriptedRandom random;
        int squishes = 0;
        int arrivals = 0;
        FriendPetWindow pet(QStringLiteral("42"), PetKind::choco, std::nullopt, PetSize::medium,
            FriendPetWindow::Environment {QtDesktopScreens::system(),
                PetWanderer::Timing {scheduler, random, clock}, [] { return false; }, {}});
        connect(&pet, &FriendPetWindow::squished, [&] { ++squishes; });
        connect(&pet, &FriendPetWindow::arrived, [&] { ++arrivals; });
        FloatingPanel& panel = *pet.floatingPanel();
        const Window window = static_cast<Window>(panel.winId());
        pet.place({300, 200});
        panel.present();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::qWait(100);
        QCOMPARE(inputFocus(), workWindow);
        // Desktop y grows upwards from the bottom of the 800-point screen.
        QCOMPARE(serverPosition(window), QPoint(300, 800 - 200 - 128));

        pet.walk(440);
        // Fifteen ticks: 0.495 s on, near the top of the second hop.
        for (int tick = 0; tick < 15; ++tick)
            scheduler.advance(Scheduler::Ms(33));
        QTest::qWait(100);
        const QPoint hop = serverPosition(window);
        QCOMPARE(hop.x(), qRound(300 + 70 * 0.495));
        QVERIFY2(hop.y() >= 472 - 6 && hop.y() <= 472 - 5, qPrintable(QString::number(hop.y())));
        // Kept in the picture at the panel's place on the base line, so the hop shows.
        QString problem;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (problem = petProblem(hop, QStringLiteral("friend-hop-%1.png").arg(name), QPoint(hop.x(), 472)))
                .isEmpty(),
            qPrintable(problem), 5000);
        QCOMPARE(inputFocus(), workWindow);

        while (arrivals == 0 && scheduler.nowMs() < 5000) {
            scheduler.advance(Scheduler::Ms(33));
            QCoreApplication::processEvents();
        }
        QCOMPARE(arrivals, 1);
        QVERIFY(scheduler.nowMs() >= 1993 && scheduler.nowMs() <= 2033);
        QTest::qWait(100);
        QCOMPARE(panel.frame(), QRectF(440, 200, 128, 128));
        QCOMPARE(serverPosition(window), QPoint(440, 472));
        QTRY_VERIFY2_WITH_TIMEOUT(
            (problem = petProblem({440, 472}, QStringLiteral("friend-landed-%1.png").arg(name))).isEmpty(),
            qPrintable(problem), 5000);
        QCOMPARE(inputFocus(), workWindow);

        const auto* view = qobject_cast<FriendPetView*>(panel.content());
        const QPoint press = QPoint(440, 472) + view->petRect().center();
        xdotool({QStringLiteral("mousemove"), QString::number(press.x()), QString::number(press.y())});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTRY_COMPARE(squishes, 1);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QCOMPARE(inputFocus(), workWindow);
        QVERIFY(!panel.isActiveWindow());
        QVERIFY(work.isActiveWindow());

        // Presses beside the pet go through to the window beneath and squish nothing.
        QTRY_VERIFY(panel.inputArea().has_value());
        PressRecorder beneath;
        beneath.setGeometry(400, 440, 220, 200);
        beneath.show();
        QVERIFY(QTest::qWaitForWindowExposed(&beneath));
        panel.present();
        QTest::qWait(100);
        int expected = 0;
        for (const QPoint spot : {QPoint(6, 6), QPoint(120, 60), QPoint(4, 120)}) {
            const QPoint at = QPoint(440, 472) + spot;
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("1")});
            ++expected;
            QTRY_COMPARE(beneath.presses, expected);
        }
        QCOMPARE(squishes, 1);
        xdotool({QStringLiteral("mousemove"), QString::number(press.x()), QString::number(press.y()),
            QStringLiteral("click"), QStringLiteral("1")});
        QTRY_COMPARE(squishes, 2);
        QCOMPARE(beneath.presses, expected);

        pet.close();
        QVERIFY(!panel.isVisible());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(X11BoundingShape::isAvailable(), "these tests need an X display");
        QVERIFY2(!CompositingManager::isRunning(), "the display must start without a compositor");
    }

    void walksLandsAndTakesPressesWithoutACompositor() { walkAndPress(QStringLiteral("nocompositor")); }

    void walksLandsAndTakesPressesWithACompositor()
    {
        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), {QStringLiteral("-n")});
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(CompositingManager::isRunning(), 5000);
        walkAndPress(QStringLiteral("compositor"));
        compositor.terminate();
        QVERIFY(compositor.waitForFinished());
    }
};

KERPLIN_TEST(FriendPetDesktopTest)
#include "FriendPetDesktopTest.moc"
