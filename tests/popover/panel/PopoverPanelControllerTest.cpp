#include "popover/panel/PopoverPanelController.h"

#include "PopoverFixture.h"
#include "TestMain.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "popover/panel/PopoverPanel.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;
namespace names = kerplin::notifications;

namespace {

// Counts the popover notices, and whether the panel showed when the opening one came.
struct Notices : QObject
{
    explicit Notices(const PopoverPanelController& controller)
    {
        auto& center = NotificationCenter::shared();
        center.observe(names::popoverDidOpen, this, [this, &controller](const QVariantMap&) {
            ++opened;
            shownWhenOpened = controller.panel()->isVisible();
        });
        center.observe(names::popoverDidClose, this, [this](const QVariantMap&) { ++closed; });
        // What the application hands the heap back on.
        connect(&controller, &PopoverPanelController::closed, this, [this] { ++closedSignals; });
    }
    int opened = 0;
    int closed = 0;
    int closedSignals = 0;
    bool shownWhenOpened = false;
};

// Another application became active, as the platform tells it.
void otherApplicationActivated()
{
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
}

void post(const QString& name)
{
    NotificationCenter::shared().post(name);
}

const PopoverAnchor topItem {PopoverAnchor::Source::trayItem, QRect(400, 4, 24, 24)};

// A root on the panel that asks for it, with `page` as its home page.
auto rootWithHome(PopoverFixture& f, QWidget* page)
{
    return [&f, page](QWidget* panel) {
        auto* root = f.makeRoot(panel);
        root->setPage(PopoverPage::home, page);
        return root;
    };
}

} // namespace

// Opening and closing the panel, and the notices that go with it.
class PopoverPanelControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensUnderTheItemAndNoticesAfterShowing()
    {
        PopoverFixture f;
        PopoverPanelController controller(rootWithHome(f, new SizedPage(164)), nullptr, f.scheduler);
        PopoverView* root = controller.root();
        Notices notices(controller);
        PopoverPanel* panel = controller.panel();
        QVERIFY(!controller.isOpen());
        QVERIFY(
            panel->windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
        QVERIFY(!panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(panel->testAttribute(Qt::WA_TranslucentBackground));

        controller.toggle(topItem);
        QVERIFY(controller.isOpen());
        QCOMPARE(notices.opened, 1);
        QVERIFY(notices.shownWhenOpened);
        QCOMPARE(panel->geometry(), QRect(412 - 180, 4 + 24 + 6, 360, 200));
        QCOMPARE(root->geometry(), QRect(0, 0, 360, 200));
        // No compositor here: the window is cut to its rounded outline.
        QCOMPARE(panel->mask(), PopoverPanel::roundedRegion(QSize(360, 200)));
        QVERIFY(!panel->mask().contains(QPoint(1, 1)));
        QVERIFY(panel->mask().contains(QPoint(180, 1)));

        // Asked to open while open: it stays where it is, and nothing is posted.
        controller.open({PopoverAnchor::Source::pointer, QRect(100, 300, 1, 1)});
        QCOMPARE(notices.opened, 1);
        QCOMPARE(panel->geometry().topLeft(), QPoint(232, 34));
        QCOMPARE(notices.closed, 0);
    }

    void everyCloseIsNoticedOnce()
    {
        PopoverFixture f;
        PopoverPanelController controller(f.onPanel(), nullptr, f.scheduler);
        Notices notices(controller);

        controller.toggle(topItem);
        controller.toggle(topItem);
        QVERIFY(!controller.isOpen());
        QCOMPARE(notices.closed, 1);
        controller.close();
        QCOMPARE(notices.closed, 1);

        // Another application became active; the close it asks for comes after a closing by click.
        controller.toggle(topItem);
        otherApplicationActivated();
        QVERIFY(controller.isOpen());
        controller.toggle(topItem);
        QCoreApplication::processEvents();
        QCOMPARE(notices.closed, 2);

        // ... or after the panel was closed and opened again: the new opening stays.
        controller.toggle(topItem);
        otherApplicationActivated();
        controller.close();
        controller.open(topItem);
        QCoreApplication::processEvents();
        QVERIFY(controller.isOpen());
        QCOMPARE(notices.closed, 3);
        QCOMPARE(notices.opened, 4);

        // The plain case.
        otherApplicationActivated();
        QCoreApplication::processEvents();
        QVERIFY(!controller.isOpen());
        QCOMPARE(notices.closed, 4);
        // The window manager's close goes the same way.
        controller.open(topItem);
        controller.panel()->close();
        QVERIFY(!controller.isOpen());
        QCOMPARE(notices.closed, 5);
        QCOMPARE(notices.closedSignals, 5);
    }

    void theSharePickerKeepsThePanelOpen()
    {
        PopoverFixture f;
        PopoverPanelController controller(f.onPanel(), nullptr, f.scheduler);
        Notices notices(controller);
        controller.open(topItem);

        post(names::sharePickerWillShow);
        QVERIFY(controller.isSharing());
        otherApplicationActivated();
        QCoreApplication::processEvents();
        QVERIFY(controller.isOpen());

        post(names::sharePickerDidEnd);
        QVERIFY(!controller.isSharing());
        otherApplicationActivated();
        QCoreApplication::processEvents();
        QVERIFY(!controller.isOpen());
        QCOMPARE(notices.closed, 1);

        // The picker's notice may come just after the application lost the keyboard to it.
        controller.open(topItem);
        otherApplicationActivated();
        post(names::sharePickerWillShow);
        QCoreApplication::processEvents();
        QVERIFY(controller.isOpen());

        // Closing ends the sharing state.
        controller.close();
        QVERIFY(!controller.isSharing());
    }

    // The panel asked to open while it shows (a second start), or a share ending that showed a
    // dialog of its own: the panel takes the keyboard back, where it stands, with no second notice.
    void anOpenPanelTakesTheKeyboardBack()
    {
        PopoverFixture f;
        PopoverPanelController controller(f.onPanel(), nullptr, f.scheduler);
        Notices notices(controller);
        controller.open(topItem);
        QVERIFY(QTest::qWaitForWindowActive(controller.panel()));
        const QRect placed = controller.panel()->geometry();
        QWidget dialog;
        dialog.resize(200, 100);

        post(names::sharePickerWillShow);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.hide();
        post(names::sharePickerDidEnd);
        QVERIFY(QTest::qWaitForWindowActive(controller.panel()));

        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        controller.open(topItem);
        QVERIFY(QTest::qWaitForWindowActive(controller.panel()));
        QCOMPARE(controller.panel()->geometry(), placed);
        QCOMPARE(notices.opened, 1);
    }

    void aClickRightAfterLosingTheDesktopDoesNotReopen()
    {
        PopoverFixture f;
        PopoverPanelController controller(f.onPanel(), nullptr, f.scheduler);
        Notices notices(controller);

        // The press on the tray activated the desktop's panel, and its click follows.
        controller.toggle(topItem);
        otherApplicationActivated();
        QCoreApplication::processEvents();
        QVERIFY(!controller.isOpen());
        controller.toggle(topItem);
        QVERIFY(!controller.isOpen());
        // The next click opens.
        controller.toggle(topItem);
        QVERIFY(controller.isOpen());

        // Later clicks are clicks again.
        otherApplicationActivated();
        QCoreApplication::processEvents();
        f.scheduler.advance(PopoverPanelController::reopenGuard);
        controller.toggle(topItem);
        QVERIFY(controller.isOpen());
        QCOMPARE(notices.opened, 3);
        QCOMPARE(notices.closed, 2);
    }

    void requestsFromOtherPartsOpenTheHiddenPanel()
    {
        PopoverFixture f;
        PopoverPanelController controller(f.onPanel(), nullptr, f.scheduler);
        Notices notices(controller);

        post(names::showInvite);
        QVERIFY(controller.isOpen());
        QCOMPARE(notices.opened, 1);
        // Without a tray item the panel takes the top right corner.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(
            controller.panel()->geometry().topRight(), QPoint(available.right() - 8, available.top() + 6));

        NotificationCenter::shared().post(
            names::showFriendProfile, {{names::friendIDKey, QStringLiteral("7")}});
        QCOMPARE(notices.opened, 1);
        controller.close();
        post(names::showFriendProfile);
        QVERIFY(controller.isOpen());
        QCOMPARE(notices.opened, 2);
    }

    void escapeClosesAlsoFromATextField()
    {
        PopoverFixture f;
        auto* page = new QWidget;
        auto* field = new QLineEdit(page);
        (new QVBoxLayout(page))->addWidget(field);
        PopoverPanelController controller(rootWithHome(f, page), nullptr, f.scheduler);
        Notices notices(controller);
        EscapeCounter escapes;
        field->installEventFilter(&escapes);

        controller.open(topItem);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("ab"));
        QCOMPARE(field->text(), QStringLiteral("ab"));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!controller.isOpen());
        QCOMPARE(notices.closed, 1);
        QCOMPARE(escapes.count, 0);

        // A hidden panel leaves Escape to whoever has the keyboard.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(escapes.count, 1);
    }

    // A menu opened from the panel takes the first Escape; the next one closes the panel.
    void escapeClosesAMenuFirstThenThePanel()
    {
        PopoverFixture f;
        auto* page = new QWidget;
        auto* button = new QPushButton(QStringLiteral("설정"), page);
        (new QVBoxLayout(page))->addWidget(button);
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("포르미 사이트"));
        PopoverPanelController controller(rootWithHome(f, page), nullptr, f.scheduler);
        controller.open(topItem);
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(controller.isOpen());
        QTest::keyClick(button, Qt::Key_Escape);
        QVERIFY(!controller.isOpen());
    }

    void thePanelFollowsItsContent_data()
    {
        QTest::addColumn<PopoverAnchor>("anchor");
        QTest::addColumn<bool>("bottomFixed");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("under a top tray") << topItem << false;
        QTest::newRow("above a bottom tray")
            << PopoverAnchor {PopoverAnchor::Source::trayItem, QRect(400, screen.bottom() - 24, 24, 24)}
            << true;
    }
    void thePanelFollowsItsContent()
    {
        QFETCH(PopoverAnchor, anchor);
        QFETCH(bool, bottomFixed);
        PopoverFixture f;
        auto* page = new SizedPage(100);
        PopoverPanelController controller(rootWithHome(f, page), nullptr, f.scheduler);
        PopoverView* root = controller.root();
        controller.open(anchor);
        const QRect opened = controller.panel()->geometry();
        QCOMPARE(opened.height(), 136);

        page->setHeight(300);
        QTRY_COMPARE(controller.panel()->height(), 336);
        const QRect grown = controller.panel()->geometry();
        if (bottomFixed)
            QCOMPARE(grown.bottom(), opened.bottom());
        else
            QCOMPARE(grown.top(), opened.top());
        QCOMPARE(root->size(), QSize(360, 336));
    }
};

KERPLIN_TEST(PopoverPanelControllerTest)
#include "PopoverPanelControllerTest.moc"
