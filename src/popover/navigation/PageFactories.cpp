/*
 * Turns the application's services into one factory per popover page. Each factory builds its page
 * under the given parent, connects the page's requests to the navigation's setters, and names the
 * page for a screen reader. The service objects are captured by reference and must outlive every
 * factory. The sounds, quit action, decorations and backdrop shelf are copied out or pointed to
 * once, so that each lambda holds only what it uses.
 */
#include "PageFactories.h"

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "base/UserCalendar.h"
#include "core/AppResources.h"
#include "core/AppState.h"
#include "core/AuthSession.h"
#include "customize/CustomizeView.h"
#include "customize/GlimmerbyLook.h"
#include "customize/GlimmerbyView.h"
#include "friends/FriendProfileLook.h"
#include "friends/FriendStore.h"
#include "friends/views/FriendProfileView.h"
#include "friends/views/FriendsSection.h"
#include "friends/views/InviteView.h"
#include "popover/home/HomePage.h"
#include "popover/login/LoginLook.h"
#include "popover/login/LoginView.h"
#include "popover/myprofile/MyProfileLook.h"
#include "popover/myprofile/MyProfileView.h"
#include "popover/navigation/PopoverView.h"
#include "ui/AuthProviderLogos.h"

#include <QWidget>

#include <memory>

namespace kerplin {

namespace {
// What a screen reader calls the home page, which shows no title of its own.
const QString homeTitle = QStringLiteral("홈");
// Like the home title, this is spoken only; the customize page shows no title text of its own.
const QString customizeTitle = QStringLiteral("꾸미기");

// The sign-in page is named with what its card says of the application, once, as the page comes.
QString signInTitle()
{
    // Line breaks in the description become spaces, so the spoken title reads as three sentences
    // on one line.
    return LoginLook::title + QStringLiteral(". ") + LoginLook::tagline + QStringLiteral(". ")
        + QString(LoginLook::description).replace(u'\n', u' ');
}

// `page`, named for a screen reader by `title`.
QWidget* titled(QWidget* page, const QString& title)
{
    // The title is stored on the page before it is returned, so every factory result leaves here
    // already named.
    PopoverView::setSpokenTitle(page, title);
    return page;
}
} // namespace

PopoverPages::Factories pageFactories(PageServices services)
{
    AppState& state = services.state;
    FriendStore& friends = services.friends;
    AuthSession& session = services.session;
    ProfileSync& profile = services.profile;
    ActivitySync& activity = services.activity;
    // The functions are moved out of the by-value `services` and then copied into each lambda that
    // uses them.
    const std::function<void(PetKind)> playSound = std::move(services.playSound);
    const std::function<void()> quit = std::move(services.quit);
    const QList<Decoration> decorations = services.decorations;
    // A pointer is taken so the lambda can capture the shelf by value; the shelf itself must
    // outlive the factories.
    const glimmerby::BackdropShelf* backdrops = &services.backdrops;
    PopoverPages::Factories pages;
    // The sign-in buttons' marks, read from the bundle when the page is first built and kept as
    // long as the pages can be built.
    auto logos = std::make_shared<AuthProviderLogos>(
        [resources = services.resources] { return resources.folderURL(u"Logos"); });
    pages.signIn = [&state, &session, logos, quit](PopoverNavigation&, QWidget* parent) -> QWidget* {
        auto* page = new LoginView(
            LoginView::Session::of(session), state.petKind, *logos, Scheduler::main(), parent);
        // The page is the connection's context, so the quit connection ends when the page is
        // destroyed.
        QObject::connect(page, &LoginView::quitRequested, page, quit);
        return titled(page, signInTitle());
    };
    pages.customize = [&state, playSound, decorations](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
        auto* page = new CustomizeView({state, playSound, decorations, Scheduler::main(), Clock::system()},
            CustomizeView::firstTab(state), parent);
        // The navigation is the context here, so the back handler is dropped if the navigation
        // goes first.
        QObject::connect(page, &CustomizeView::backRequested, &nav, [&nav] { nav.setCustomize(false); });
        return titled(page, customizeTitle);
    };
    // The page shares through a share anchor of its own, on the desktop's clipboard and dialog.
    pages.glimmerby = [&state, &friends, playSound, decorations, backdrops](
                          PopoverNavigation& nav, QWidget* parent) -> QWidget* {
        const std::optional<Friend> mate = friends.todayMate();
        // Without a mate, the result is a bare placeholder widget with no back connection and no
        // spoken title.
        if (!mate)
            return new QWidget(parent);
        GlimmerbyView::Environment environment;
        environment.playSound = playSound;
        environment.decorations = decorations;
        environment.backdrops = backdrops->backdrops();
        auto* page = new GlimmerbyView(state, friends, *mate, nullptr, parent, environment);
        QObject::connect(page, &GlimmerbyView::backRequested, &nav, [&nav] { nav.setGlimmerby(false); });
        return titled(page, GlimmerbyLook::title + u' ' + mate->name);
    };
    pages.friendProfile = [&friends](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
        // Without a friend id the page gets an empty id, and the title stays the bare profile
        // title.
        const QString id = nav.flags().profileFriendID.value_or(QString());
        QString title = FriendProfileLook::title;
        // The first listed friend with that id names the page; a friend not in the list leaves the
        // title without a name.
        for (const Friend& f : friends.friends()) {
            if (f.id == id) {
                title += u' ' + f.name;
                break;
            }
        }
        auto* page = new FriendProfileView(friends, id, parent);
        QObject::connect(
            page, &FriendProfileView::backRequested, &nav, [&nav] { nav.setFriendProfile(std::nullopt); });
        return titled(page, title);
    };
    // A successful join goes back too, so the popover returns home.
    pages.invite = [&state, &friends](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
        auto* page = new InviteView(friends, state.petKind, Scheduler::main(), parent);
        QObject::connect(page, &InviteView::backRequested, &nav, [&nav] { nav.setInvite(false); });
        return titled(page, InviteView::title);
    };
    pages.profile = [&state, &friends, &profile, &activity, decorations](
                        PopoverNavigation& nav, QWidget* parent) -> QWidget* {
        auto* page = new MyProfileView({state, friends, profile, activity, Clock::system(),
                                           UserCalendar::system(), Scheduler::main(), decorations},
            parent);
        QObject::connect(page, &MyProfileView::backRequested, &nav, [&nav] { nav.setProfile(false); });
        QObject::connect(page, &MyProfileView::changePetRequested, &nav, [&nav] { nav.setCustomize(true); });
        return titled(page, MyProfileLook::title);
    };
    // The home page's status tray is the navigation's: every page change and the panel closing
    // shut it, and the page's own badge and clicks open and close it.
    pages.home = [&state, &friends, &session, playSound, quit, decorations](
                     PopoverNavigation& nav, QWidget* parent) -> QWidget* {
        HomePage::Services homeServices {state, friends, session};
        homeServices.playSound = playSound;
        homeServices.decorations = decorations;
        auto* home = new HomePage(std::move(homeServices), parent);
        QObject::connect(home, &HomePage::profileRequested, &nav, [&nav] { nav.setProfile(true); });
        QObject::connect(home, &HomePage::customizeRequested, &nav, [&nav] { nav.setCustomize(true); });
        QObject::connect(home, &HomePage::inviteRequested, &nav, [&nav] { nav.setInvite(true); });
        QObject::connect(home, &HomePage::glimmerbyRequested, &nav, [&nav] { nav.setGlimmerby(true); });
        // The signal's optional id is passed straight on to setFriendProfile, so the page can open
        // or close a friend's profile.
        QObject::connect(home, &HomePage::friendProfileRequested, &nav, &PopoverNavigation::setFriendProfile);
        QObject::connect(home, &HomePage::quitRequested, home, quit);
        PopoverView::setBleed(home, FriendsSection::bleed);
        // The home page is the context, so the tray follower is disconnected when this page is
        // destroyed and rebuilt.
        nav.followTray(home, [home](bool on, bool animated) { home->setTrayOpen(on, animated); });
        // If the page echoes a change the navigation pushed, setTray finds the flag already equal
        // and emits nothing, so there is no loop.
        QObject::connect(home, &HomePage::trayOpenChanged, &nav, &PopoverNavigation::setTray);
        return titled(home, homeTitle);
    };
    return pages;
}

} // namespace kerplin
