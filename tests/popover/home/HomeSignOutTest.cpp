/*
 * Drives a sign-out end to end. A local TestService creates a signed-in user, and its tokens are
 * stored through the sign-in fixture's client in the session's real keyring. An AuthSession and a
 * FriendStore are built over them, and a PopoverView holds both a LoginView and a HomePage.
 * Clicking the menu button and then the sign-out action must switch the view to the sign-in page
 * at once, while the logout POST and the keyring removal are awaited because they finish later.
 * init and cleanup remove the token item, so each run starts and ends without stored tokens.
 */
#include "HomePageFixture.h"
#include "PopoverFixture.h"
#include "TestMain.h"
#include "TestService.h"
#include "platform/SecretServiceBackend.h"
#include "popover/home/HomePage.h"
#include "popover/home/SettingsMenu.h"
#include "popover/home/SettingsMenuButton.h"
#include "popover/login/LoginView.h"
#include "ui/AuthProviderLogos.h"

#include <QMenu>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {
// The keyring item that holds the tokens; init, cleanup and the last wait in the test all address
// it.
const SecretQuery tokenItem {QStringLiteral("kerplin.auth"), QStringLiteral("tokens")};
const QString logoutPath = QStringLiteral("/api/v1/auth/logout");
} // namespace

// Signing out from the home page's menu, on a session signed in to the local test service with
// its tokens in the session's real keyring: the panel shows the sign-in page again.
class HomeSignOutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { SecretServiceBackend().remove(tokenItem); }
    void cleanup() { SecretServiceBackend().remove(tokenItem); }

    void signingOutFromTheMenuReturnsToTheSignInPage()
    {
        registerBundleFonts();
        TestService service;
        QVERIFY(service.start());
        SecretServiceBackend keyring;
        SignInFixture signIn(keyring, service.baseUrl());
        // Sets the service's time from the fixture's virtual clock before the user is created, so
        // the service and the session work in the same time.
        service.setNow(signIn.clock.now());
        const TestService::SignedInUser user = service.createSignedInUser();
        signIn.client.store({user.tokens.accessToken, user.tokens.refreshToken, user.tokens.expiresIn});
        std::unique_ptr<AuthSession> session = signIn.makeSession();
        // Fails early if the stored tokens did not give a signed-in session, since everything
        // after it checks a change away from that state.
        QVERIFY(session->isSignedIn());
        FriendStore friends({signIn.defaults, session->isSignedIn, signIn.client, signIn.scheduler,
                                signIn.clock, signIn.calendar, {}},
            createFriendSource(signIn.defaults));

        PopoverFixture popover(false);
        std::unique_ptr<PopoverView> root(
            new PopoverView(session->isSignedIn, popover.appearance, signIn.clock, signIn.scheduler));
        AuthProviderLogos logos([] { return std::optional<QUrl>(); });
        root->setPage(PopoverPage::signIn,
            new LoginView(LoginView::Session::of(*session), signIn.state.petKind, logos));
        auto* page = new HomePage({signIn.state, friends, *session, signIn.clock, signIn.scheduler,
            [](PetKind) {}, [](const QUrl&) {}, QStringLiteral("1.4.0")});
        root->setPage(PopoverPage::home, page);
        root->show();
        // Lets the shown popover handle its pending events before the current page is checked.
        QCoreApplication::processEvents();
        QCOMPARE(root->currentPage(), PopoverPage::home);

        QTest::mouseClick(page->menuButton(), Qt::LeftButton);
        QMenu* menu = page->menu();
        // The click below aims at the sign-out action's rectangle inside the menu, so the menu
        // must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(
            menu, Qt::LeftButton, {}, menu->actionGeometry(page->menu()->signOutAction()).center());

        // Checked right after the click, with no waiting, unlike the logout request and the
        // keyring removal awaited below.
        QVERIFY(!session->isSignedIn());
        QCOMPARE(root->currentPage(), PopoverPage::signIn);
        // The session tells the service and lets the tokens go.
        QVERIFY(
            QTest::qWaitFor([&] { return !service.requests(QStringLiteral("POST"), logoutPath).isEmpty(); }));
        QVERIFY(
            QTest::qWaitFor([&] { return keyring.copy(tokenItem).status == SecretStatus::itemNotFound; }));
    }
};

KERPLIN_TEST(HomeSignOutTest)
#include "HomeSignOutTest.moc"
