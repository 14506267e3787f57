#include "popover/navigation/PopoverPages.h"

#include "PopoverFixture.h"
#include "RecordingFriendStore.h"
#include "TestMain.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "popover/navigation/PopoverView.h"
#include "popover/panel/PopoverPanelController.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

namespace {

const QString ann = QStringLiteral("7");
const QString bo = QStringLiteral("8");

Friend friendCalled(const QString& id, const QString& name)
{
    Friend f;
    f.id = id;
    f.name = name;
    return f;
}

// A page stand-in that says what it was built for and has the page's back button.
class BuiltPage final : public SizedPage
{
public:
    BuiltPage(PopoverPage page, QString about, std::function<void()> onBack, QWidget* parent)
        : SizedPage(100 + 10 * int(page))
        , page(page)
        , about(std::move(about))
        , back(new QPushButton(QStringLiteral("뒤로"), this))
    {
        setParent(parent);
        connect(back, &QPushButton::clicked, this, std::move(onBack));
    }
    const PopoverPage page;
    const QString about;
    QPushButton* const back;
};

void post(const QString& name, const QVariantMap& userInfo = {})
{
    NotificationCenter::shared().post(name, userInfo);
}

// The real root and its pages over a friends store the test fills by hand; every page is a
// stand-in that records its building.
struct PagesFixture : PopoverFixture
{
    // `withRoot` false: the test makes the root (on a panel) with drivenRoot().
    explicit PagesFixture(bool seenPetPicker = true, bool withRoot = true)
        : hasSeenPetPicker(seenPetPicker)
    {
        PopoverPages::Factories factories;
        const auto make = [this](PopoverPage page, std::function<QString(PopoverNavigation&)> about,
                              std::function<void(PopoverNavigation&)> back) {
            return [this, page, about, back](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
                auto* built = new BuiltPage(
                    page, about ? about(nav) : QString(),
                    [back, &nav] {
                        if (back)
                            back(nav);
                    },
                    parent);
                builds.append(built);
                return built;
            };
        };
        factories.signIn = make(PopoverPage::signIn, {}, {});
        factories.customize = make(PopoverPage::customize, {}, [](auto& nav) { nav.setCustomize(false); });
        factories.profile = make(PopoverPage::profile, {}, [](auto& nav) { nav.setProfile(false); });
        factories.glimmerby = make(
            PopoverPage::glimmerby, [this](auto&) { return store.todayMate()->name; },
            [](auto& nav) { nav.setGlimmerby(false); });
        factories.friendProfile = make(
            PopoverPage::friendProfile, [](auto& nav) { return *nav.flags().profileFriendID; },
            [](auto& nav) { nav.setFriendProfile(std::nullopt); });
        factories.invite = make(PopoverPage::invite, {}, [](auto& nav) { nav.setInvite(false); });
        factories.home = [this, make](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
            auto* home = static_cast<BuiltPage*>(make(PopoverPage::home, {}, {})(nav, parent));
            // The home page's tray, as a home page hands it over.
            nav.followTray(home, [this](bool open, bool animated) { trayCalls.append({open, animated}); });
            return home;
        };
        pages = std::make_unique<PopoverPages>(store, hasSeenPetPicker, factories);
        if (withRoot) {
            ownRoot.reset(drivenRoot(nullptr));
            ownRoot->resize(PopoverView::frameWidth, 400);
        }
    }

    // A root on `parent` that builds its pages through the pages and follows their choice.
    PopoverView* drivenRoot(QWidget* parent)
    {
        root = makeRoot(parent, pages->builder());
        pages->drive(*root);
        return root;
    }

    PopoverNavigation& nav() { return pages->navigation(); }
    // The page on screen, as built.
    BuiltPage* shown() const { return static_cast<BuiltPage*>(root->page(root->currentPage())); }
    // How many pages of this kind still exist.
    int aliveOf(PopoverPage page) const
    {
        return int(std::count_if(builds.begin(), builds.end(),
            [page](const QPointer<BuiltPage>& p) { return p && p->page == page; }));
    }
    // Runs the slide to its end and lets the pages that left go.
    void settle()
    {
        scheduler.advance(300ms);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // How many built pages still exist.
    int alive() const
    {
        return int(std::count_if(
            builds.begin(), builds.end(), [](const QPointer<BuiltPage>& p) { return !p.isNull(); }));
    }

    QTemporaryDir dir;
    DefaultsStore defaults {dir.filePath(QStringLiteral("Kerplin.json"))};
    RecordingFriendStore store {defaults, signedIn};
    Published<bool> hasSeenPetPicker;
    QList<QPointer<BuiltPage>> builds;
    QList<QPair<bool, bool>> trayCalls;
    std::unique_ptr<PopoverPages> pages;
    QPointer<PopoverView> root;
    std::unique_ptr<PopoverView> ownRoot;
};

} // namespace

// The root driven by the navigation: pages built as they come, slides, and the data rules.
class PopoverPagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void customizeCoversTheProfileAndGoingBackRevealsIt()
    {
        PagesFixture f;
        f.root->show();
        QCOMPARE(f.root->currentPage(), PopoverPage::home);
        QPointer<BuiltPage> home = f.shown();

        f.nav().setProfile(true);
        QCOMPARE(f.root->currentPage(), PopoverPage::profile);
        QVERIFY(f.root->isSliding());
        // The page going cannot be pressed while it fades, and goes once the slide ends.
        QVERIFY(home->testAttribute(Qt::WA_TransparentForMouseEvents));
        f.settle();
        QVERIFY(!home);
        QPointer<BuiltPage> profile = f.shown();

        // The profile's change-pet button: the customize page covers the profile.
        f.nav().setCustomize(true);
        f.settle();
        QCOMPARE(f.root->currentPage(), PopoverPage::customize);
        QVERIFY(!profile);

        // Its back button reveals a profile built afresh; only the page on screen is left.
        f.shown()->back->click();
        QCOMPARE(f.root->currentPage(), PopoverPage::profile);
        QVERIFY(f.root->isSliding());
        f.settle();
        QCOMPARE(f.aliveOf(PopoverPage::profile), 1);
        QCOMPARE(f.alive(), 1);
        QVERIFY(f.nav().flags().showingProfile);
        QVERIFY(!f.nav().flags().showingCustomize);

        f.shown()->back->click();
        f.settle();
        QCOMPARE(f.root->currentPage(), PopoverPage::home);
        QCOMPARE(f.alive(), 1);
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    void aPageGoingBackInTheMiddleOfASlide()
    {
        PagesFixture f;
        f.root->show();
        f.nav().setInvite(true);
        f.scheduler.advance(100ms);
        QPointer<BuiltPage> invite = f.shown();
        // Back on the invite page before it has settled: home comes again, built afresh, and the
        // invite page, whose button asked, stays until the event loop lets it go.
        invite->back->click();
        QVERIFY(invite);
        QCOMPARE(f.root->currentPage(), PopoverPage::home);
        f.settle();
        QVERIFY(!invite);
        QCOMPARE(f.alive(), 1);
        QCOMPARE(f.aliveOf(PopoverPage::home), 1);
    }

    void noticesChooseThePageAndOpenAHiddenPanelOnIt()
    {
        PagesFixture f(true, false);
        PopoverPanelController controller(
            [&](QWidget* panel) { return f.drivenRoot(panel); }, nullptr, f.scheduler);
        f.store.friends = {friendCalled(ann, QStringLiteral("안나"))};
        QTRY_COMPARE(f.store.friends().size(), 1);

        // While the panel is hidden the page changes at once.
        post(notifications::showInvite);
        QVERIFY(controller.isOpen());
        QCOMPARE(f.root->currentPage(), PopoverPage::invite);
        QVERIFY(!f.root->isSliding());

        // A squish notification clicked on the invite page: that friend's profile.
        post(notifications::showFriendProfile, {{notifications::friendIDKey, ann}});
        QCOMPARE(f.root->currentPage(), PopoverPage::friendProfile);
        QCOMPARE(f.shown()->about, ann);
        QVERIFY(!f.nav().flags().showingInvite);
        f.settle();

        // Another friend's notification while the profile shows: the page is built for them.
        f.store.friends
            = {friendCalled(ann, QStringLiteral("안나")), friendCalled(bo, QStringLiteral("보라"))};
        QCoreApplication::processEvents();
        post(notifications::showFriendProfile, {{notifications::friendIDKey, bo}});
        QCOMPARE(f.shown()->about, bo);
        QVERIFY(!f.root->isSliding());
        f.settle();
        QCOMPARE(f.alive(), 1);
        controller.close();
    }

    void aFriendLeavingTheListShowsTheNextPageAtOnce()
    {
        PagesFixture f;
        f.root->show();
        f.store.friends = {friendCalled(ann, QStringLiteral("안나"))};
        // An id not in the list yet: the page waits, home shows.
        f.nav().setInvite(true);
        f.settle();
        f.nav().setFriendProfile(bo);
        f.settle();
        QCOMPARE(f.root->currentPage(), PopoverPage::invite);
        f.store.friends
            = {friendCalled(ann, QStringLiteral("안나")), friendCalled(bo, QStringLiteral("보라"))};
        QTRY_COMPARE(f.root->currentPage(), PopoverPage::friendProfile);
        QVERIFY(!f.root->isSliding());

        // A refresh without the friend: the invite page at once, the id kept.
        f.store.friends = {friendCalled(ann, QStringLiteral("안나"))};
        QTRY_COMPARE(f.root->currentPage(), PopoverPage::invite);
        QVERIFY(!f.root->isSliding());
        QCOMPARE(f.nav().flags().profileFriendID, bo);
    }

    void todaysMateOnlyWhileThereIsOne()
    {
        PagesFixture f;
        f.root->show();
        f.nav().setGlimmerby(true);
        f.settle();
        QCOMPARE(f.root->currentPage(), PopoverPage::home);

        const Friend ann1 = friendCalled(ann, QStringLiteral("안나"));
        f.store.friends = {ann1};
        f.store.mate = ann1;
        QTRY_COMPARE(f.root->currentPage(), PopoverPage::glimmerby);
        QCOMPARE(f.shown()->about, QStringLiteral("안나"));
        QVERIFY(!f.root->isSliding());

        // Presence changes leave the page as it is; a new name builds it anew.
        QPointer<BuiltPage> page = f.shown();
        Friend working = ann1;
        working.presence = Friend::Presence::working(QDateTime::currentDateTimeUtc());
        f.store.friends = {working};
        QCoreApplication::processEvents();
        QCOMPARE(f.shown(), page.data());
        Friend renamed = working;
        renamed.name = QStringLiteral("안나벨");
        f.store.friends = {renamed};
        QTRY_COMPARE(f.shown()->about, QStringLiteral("안나벨"));

        // No mate any more: home, with the flag kept.
        f.store.mate = std::nullopt;
        QTRY_COMPARE(f.root->currentPage(), PopoverPage::home);
        QVERIFY(f.nav().flags().showingGlimmerby);
    }

    void aNewUserFindsTheCustomizePageWithoutASlide()
    {
        PagesFixture f(false);
        f.root->show();
        QCOMPARE(f.root->currentPage(), PopoverPage::customize);
        QVERIFY(!f.root->isSliding());
        QVERIFY(f.shown()->isVisible());
        f.settle();
        QCOMPARE(f.alive(), 1);
    }

    void reopeningAfterClosingOnCustomizeShowsItWithTheTrayClosed()
    {
        PagesFixture f(true, false);
        PopoverPanelController controller(
            [&](QWidget* panel) { return f.drivenRoot(panel); }, nullptr, f.scheduler);
        controller.open(PopoverAnchor::withoutPointer(QRect(), QRect(0, 0, 1280, 800)));
        f.nav().setTray(true);
        QCOMPARE(f.trayCalls, (QList<QPair<bool, bool>> {{true, true}}));
        // A page operation closes the home page's tray at once, before the slide.
        f.nav().setCustomize(true);
        QCOMPARE(f.trayCalls.last(), qMakePair(false, false));
        f.settle();

        f.nav().setTray(true); // as though a tray were open on this page
        controller.close();
        QVERIFY(!f.nav().flags().trayOpen);
        controller.open(PopoverAnchor::withoutPointer(QRect(), QRect(0, 0, 1280, 800)));
        QCOMPARE(f.root->currentPage(), PopoverPage::customize);
        QVERIFY(!f.nav().flags().trayOpen);
        controller.close();
    }

    void signingOutAndInSlidesAndKeepsTheFlags()
    {
        PagesFixture f;
        f.root->show();
        f.nav().setInvite(true);
        f.settle();
        f.signedIn = false;
        QCOMPARE(f.root->currentPage(), PopoverPage::signIn);
        QVERIFY(f.root->isSliding());
        f.settle();
        // Notices while signed out set the flags; the page shows after sign-in.
        post(notifications::showFriendProfile, {{notifications::friendIDKey, ann}});
        post(notifications::showInvite);
        QCOMPARE(f.root->currentPage(), PopoverPage::signIn);
        f.signedIn = true;
        QCOMPARE(f.root->currentPage(), PopoverPage::invite);
        QVERIFY(f.root->isSliding());
        f.settle();
        QCOMPARE(f.alive(), 1);
        QCOMPARE(f.aliveOf(PopoverPage::signIn), 0);
    }
};

KERPLIN_TEST(PopoverPagesTest)
#include "PopoverPagesTest.moc"
