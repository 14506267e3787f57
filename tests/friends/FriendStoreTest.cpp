/*
 * Tests that the friends store reads its hidden friends and own invite code from a settings file
 * in a fresh temporary folder, and that it turns invite links into a waiting code. Each test
 * builds its own store with makeStore over the fixture's fake keyring, virtual clock, scheduler
 * and calendar, and sets the shared signedIn value that the store watches. A handler registered in
 * init counts every invite-page notification in invitePages. Several tests call start and pump the
 * event loop, because the store opens the page on sign-in only after queued work runs.
 */
#include "friends/FriendStore.h"

#include "FakeSecretBackend.h"
#include "TestMain.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "core/AppInfo.h"
#include "friends/FriendSourceFactory.h"
#include "friends/InviteLinks.h"

#include <QTemporaryDir>

using namespace kerplin;
using namespace kerplin::test;

// The friends store's creation from the settings, its own invite link, the invite links it is
// handed and what sign-in does to a waiting invite code.
class FriendStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Rebuilt in init over a new temporary folder, so no setting carries from one test into the
    // next.
    std::unique_ptr<DefaultsStore> defaults;
    // The sign-in state handed to the store; tests assign it directly to sign in or out while a
    // store is running.
    Published<bool> signedIn {false};
    // How many invite-page notifications have arrived since init reset it.
    int invitePages = 0;
    // Nothing here reaches a service.
    FakeSecretBackend keyring;
    TokenStore tokenStore {keyring};
    VirtualClock clock;
    VirtualScheduler scheduler {&clock};
    VirtualCalendar calendar;
    // The store needs a client, but none of these tests expects a request to succeed.
    APIClient api {QUrl(QStringLiteral("http://127.0.0.1:9")), tokenStore, clock};

    std::unique_ptr<FriendStore> makeStore()
    {
        // The friend source comes from the same settings, so a sample switch set before this call
        // decides which source the store gets.
        return std::make_unique<FriendStore>(
            FriendStore::Services {*defaults, signedIn, api, scheduler, clock, calendar, {}},
            createFriendSource(*defaults));
    }

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        defaults = std::make_unique<DefaultsStore>(dir->filePath(QStringLiteral("Kerplin.json")));
        signedIn = false;
        invitePages = 0;
        // Every invite-page notification in these tests must carry an empty payload; the handler
        // fails the test otherwise.
        NotificationCenter::shared().observe(
            notifications::showInvite, this, [this](const QVariantMap& info) {
                QVERIFY(info.isEmpty());
                ++invitePages;
            });
    }
    // Drops the handler from init, so a later test's notifications never reach a finished test's
    // counter.
    void cleanup() { disconnect(&NotificationCenter::shared(), nullptr, this, nullptr); }

    void createdFromTheSettings()
    {
        defaults->setStringList(
            QStringLiteral("hiddenFriendIDs"), {QStringLiteral("7"), QStringLiteral("9007199254740993")});
        defaults->setString(QStringLiteral("profile.inviteCode"), QStringLiteral("K7PQ2M"));
        // An older key for the own code, set alongside the newer profile key to show which one
        // wins.
        defaults->setString(QStringLiteral("inviteCode"), QStringLiteral("OLDONE"));
        const auto store = makeStore();
        QCOMPARE(
            store->hiddenIDs(), QSet<QString>({QStringLiteral("7"), QStringLiteral("9007199254740993")}));
        QCOMPARE(store->inviteCode(), QStringLiteral("K7PQ2M"));
        // After the store is built, the older key is gone from the settings, although the newer
        // key supplied the code.
        QVERIFY(!defaults->contains(QStringLiteral("inviteCode")));
        // The shared-days count is not stored, so it starts at zero.
        QCOMPARE(store->serverTogetherDays(), 0);
        QCOMPARE(store->pendingInviteCode(), std::nullopt);
    }

    void createdWithNothingStored()
    {
        // A plain string where a list is expected is read as no hidden friends at all.
        defaults->setString(QStringLiteral("hiddenFriendIDs"), QStringLiteral("7"));
        const auto store = makeStore();
        QVERIFY(store->hiddenIDs().isEmpty());
        QCOMPARE(store->inviteCode(), QString());
        QVERIFY(store->friends().isEmpty());
        // The sample switch is read once, when the store is built: turned on later, it changes
        // nothing (signed out, a link still waits for sign-in).
        defaults->setBool(QStringLiteral("KerplinSampleFriends"), true);
        // Signed out, so the link only leaves a waiting code behind and the counter stays at zero.
        store->openInviteLink(QUrl("kerplin://invite/abc"));
        QCOMPARE(invitePages, 0);
        QVERIFY(store->friends().isEmpty());
    }

    void openInviteLink_data()
    {
        QTest::addColumn<QString>("url");
        // Whether openInviteLink claims the URL; only the invite host is claimed.
        QTest::addColumn<bool>("taken");
        // The waiting code afterwards: the first path segment, unescaped, trimmed and upper-cased,
        // or none when that leaves nothing.
        QTest::addColumn<std::optional<QString>>("pending");
        const std::optional<QString> none;
        const std::optional<QString> code = QStringLiteral("AB12CD");

        QTest::newRow("code") << "kerplin://invite/ab12cd" << true << code;
        QTest::newRow("capitals") << "kerplin://invite/AB12CD" << true << code;
        QTest::newRow("query, fragment, more segments")
            << "kerplin://invite/ab12cd/extra?x=1#top" << true << code;
        QTest::newRow("escaped white space") << "kerplin://invite/%20ab12cd%0A" << true << code;
        // A claimed link with no code still returns true, yet it sets no waiting code.
        QTest::newRow("no path") << "kerplin://invite" << true << none;
        QTest::newRow("root only") << "kerplin://invite/" << true << none;
        QTest::newRow("only white space") << "kerplin://invite/%20%09" << true << none;
        // A sign-in callback with a code parameter is left to other handlers and leaves no waiting
        // code.
        QTest::newRow("sign-in callback") << "kerplin://auth/callback?code=ab12cd" << false << none;
        QTest::newRow("other host") << "kerplin://friends/ab12cd" << false << none;
        QTest::newRow("web link") << "https://kerplin.app/invite/ab12cd" << false << none;
        QTest::newRow("no host") << "kerplin:invite/ab12cd" << false << none;
    }
    void openInviteLink()
    {
        QFETCH(QString, url);
        QFETCH(bool, taken);
        QFETCH(std::optional<QString>, pending);
        const auto store = makeStore();
        QCOMPARE(store->openInviteLink(QUrl(url)), taken);
        QCOMPARE(store->pendingInviteCode(), pending);
        // The store is signed out in every row, so no row opens the invite page.
        QCOMPARE(invitePages, 0);
    }

    void theOwnCodeAndItsLink()
    {
        const auto store = makeStore();
        // With no code, the shown text is six placeholder dots rather than an empty string.
        QCOMPARE(InviteLinks::codeText(store->inviteCode()), QStringLiteral("······"));
        // The link with no code still ends in the invite path with an empty last segment.
        QCOMPARE(store->inviteLink(), AppInfo::siteURL().toString() + QStringLiteral("/invite/"));

        // The own code can be assigned directly, and both the shown text and the link follow the
        // new value.
        store->inviteCode = QStringLiteral("K7PQ2M");
        QCOMPARE(InviteLinks::codeText(store->inviteCode()), QStringLiteral("K7PQ2M"));
        QCOMPARE(store->inviteLink(), InviteLinks::link(AppInfo::siteURL(), QStringLiteral("K7PQ2M")));
        QVERIFY(store->inviteLink().endsWith(QStringLiteral("/invite/K7PQ2M")));
    }

    void aNewerLinkReplacesTheWaitingCode()
    {
        const auto store = makeStore();
        store->openInviteLink(QUrl("kerplin://invite/first"));
        // An empty link keeps the earlier code instead of clearing it.
        store->openInviteLink(QUrl("kerplin://invite/"));
        QCOMPARE(store->pendingInviteCode(), std::optional<QString>("FIRST"));
        store->openInviteLink(QUrl("kerplin://invite/second"));
        QCOMPARE(store->pendingInviteCode(), std::optional<QString>("SECOND"));
    }

    void signedInTheInvitePageOpensAtOnce()
    {
        signedIn = true;
        const auto store = makeStore();
        store->openInviteLink(QUrl("kerplin://invite/abc"));
        QCOMPARE(invitePages, 1);
        // Signed in, a link with no code opens nothing.
        store->openInviteLink(QUrl("kerplin://invite"));
        QCOMPARE(invitePages, 1);
    }

    void aCodeWaitsForSignIn()
    {
        const auto store = makeStore();
        // Starting the store makes it watch sign-in changes, which the later steps depend on.
        store->start();
        store->openInviteLink(QUrl("kerplin://invite/abc"));
        QCOMPARE(invitePages, 0);

        signedIn = true;
        QCOMPARE(invitePages, 0); // after the sign-in's own work
        QCoreApplication::processEvents();
        QCOMPARE(invitePages, 1);
        // Assigning the same signed-in value again triggers no second page.
        signedIn = true;
        QCoreApplication::processEvents();
        QCOMPARE(invitePages, 1);

        // Signing out keeps the codes; the invite page has not taken this one yet.
        store->serverTogetherDays = 3;
        signedIn = false;
        QCOMPARE(store->pendingInviteCode(), std::optional<QString>("ABC"));
        QCOMPARE(store->serverTogetherDays(), 3);
        signedIn = true;
        QCoreApplication::processEvents();
        // The code is still waiting, so signing in again opens the page a second time.
        QCOMPARE(invitePages, 2);

        // Once the waiting code is cleared, the next sign-in finds nothing to open.
        store->pendingInviteCode = std::nullopt;
        signedIn = false;
        signedIn = true;
        QCoreApplication::processEvents();
        QCOMPARE(invitePages, 2);
    }

    // The sample friends count as signed in: a link opens the invite page at once, also after a
    // sign-out.
    void inTheSampleModeTheInvitePageOpensAtOnce()
    {
        defaults->setBool(QStringLiteral("KerplinSampleFriends"), true);
        signedIn = true;
        const auto store = makeStore();
        store->start();
        // The sign-out is applied and its queued work has run before the link arrives.
        signedIn = false;
        QCoreApplication::processEvents();
        store->openInviteLink(QUrl("kerplin://invite/abc"));
        QCOMPARE(invitePages, 1);
        // The page opens at once, yet the code stays waiting.
        QCOMPARE(store->pendingInviteCode(), std::optional<QString>("ABC"));
    }

    void startingSignedInWithAWaitingCode()
    {
        const auto store = makeStore();
        store->openInviteLink(QUrl("kerplin://invite/abc"));
        signedIn = true;
        store->start();
        // A second start adds no second sign-in handler, so the page still opens only once.
        store->start();
        QCoreApplication::processEvents();
        QCOMPARE(invitePages, 1);
    }
};

KERPLIN_TEST(FriendStoreTest)
#include "FriendStoreTest.moc"
