/*
 * Checks that a router opening a list of addresses passes each one, in turn, either to the
 * signed-in session or to the friends store. The test then compares the order of the resulting
 * effects with the order of the list. The session and the store are both built from one sign-in
 * fixture, and each effect is seen through the value it publishes.
 */
#include "friends/URLRouter.h"

#include "FakeSecretBackend.h"
#include "SignInFixture.h"
#include "TestMain.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"

using namespace kerplin;
using namespace kerplin::test;

// Opened addresses go to sign-in first and to the friends store otherwise, one by one in order.
class URLRouterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void routedInOrder_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("effects");
        QTest::newRow("invite, then callback") << QStringList {"kerplin://invite/abc",
            "kerplin://auth/callback"} << QStringList {"invite", "sign-in"};
        QTest::newRow("callback, then invite") << QStringList {"kerplin://auth/callback",
            "kerplin://invite/abc"} << QStringList {"sign-in", "invite"};
        // Only exact custom-scheme addresses count. The web link, the empty string and the
        // callback with a trailing slash produce nothing, so the expected list is empty.
        QTest::newRow("neither, and no address") << QStringList {"https://kerplin.app/invite/abc", "",
            "kerplin://auth/callback/"} << QStringList {};
    }
    void routedInOrder()
    {
        QFETCH(QStringList, urls);
        QFETCH(QStringList, effects);
        FakeSecretBackend keyring;
        SignInFixture fixture(keyring, QUrl(QStringLiteral("http://127.0.0.1:9")));
        const auto session = fixture.makeSession();
        FriendStore friends({fixture.defaults, session->isSignedIn, fixture.client, fixture.scheduler,
                                fixture.clock, fixture.calendar, {}},
            createFriendSource(fixture.defaults));
        URLRouter router(*session, friends);

        // The session is signed in before anything subscribes. That way only what open itself
        // causes is recorded, each effect appended to seen as it is published.
        session->signIn(AuthProvider::google);
        QStringList seen;
        friends.pendingInviteCode.subscribe(this, [&](const auto&) { seen << "invite"; });
        session->message.subscribe(this, [&](const auto&) { seen << "sign-in"; });
        router.open(urls);
        QCOMPARE(seen, effects);
    }
};

KERPLIN_TEST(URLRouterTest)
#include "URLRouterTest.moc"
