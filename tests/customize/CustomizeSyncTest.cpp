/*
 * Runs the customize page against a local test service, with a real sign-in, friend store and
 * profile sync, and reads which PATCH requests reach the service. init() signs a user in, starts
 * the sync, waits for it to settle and clears the request log, so each test sees only the PATCHes
 * its own clicks cause. The page gets an empty sound and only assigns to the shared state; the
 * sync turns those assignments into requests.
 */
#include "CustomizeFixture.h"
#include "FakeSecretBackend.h"
#include "SignInFixture.h"
#include "TestMain.h"
#include "TestService.h"
#include "core/ProfileSync.h"
#include "customize/CustomizeView.h"
#include "customize/DecorationCarousel.h"
#include "customize/LineupButton.h"
#include "customize/PetChooser.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"
#include "ui/RoundedTextButton.h"

#include <QJsonDocument>

#include <memory>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

// The page's choices reach the local test service through the profile sync that follows the
// state: the page only assigns.
class CustomizeSyncTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestService> service;
    // Outlives each fx, which init() builds over it.
    FakeSecretBackend keyring;
    std::unique_ptr<SignInFixture> fx;
    // Held true throughout, so the friend store and the sync both act as signed in.
    Published<bool> signedIn {true};
    std::unique_ptr<FriendStore> friends;
    std::unique_ptr<ProfileSync> sync;
    // The service's id for the user made in init(), used to read the stored profile back.
    qint64 userID = 0;

    // Each PATCH body in log order, re-serialized as compact JSON so tests can compare exact
    // strings whatever formatting was sent.
    QStringList patches() const
    {
        QStringList list;
        for (const LoggedRequest& request : service->requests()) {
            if (request.method == u"PATCH")
                list << QString::fromUtf8(QJsonDocument(request.json()).toJson(QJsonDocument::Compact));
        }
        return list;
    }
    // False means the sync was still running when qWaitFor's default timeout ran out.
    bool settle()
    {
        return QTest::qWaitFor([this] { return !sync->isSyncing(); });
    }
    // Sized to its height at 324 wide and shown, so its children are laid out before clicks land
    // on them.
    std::unique_ptr<CustomizeView> makePage(CustomizeTab tab, QList<Decoration> catalog = {})
    {
        auto page = std::make_unique<CustomizeView>(
            CustomizeView::Services {fx->state, {}, std::move(catalog), fx->scheduler, fx->clock}, tab);
        page->resize(324, page->heightForWidth(324));
        page->show();
        return page;
    }

private Q_SLOTS:
    void init()
    {
        service = std::make_unique<TestService>();
        QVERIFY(service->start());
        fx = std::make_unique<SignInFixture>(keyring, service->baseUrl());
        fx->calendar.setTimeZone(QTimeZone("Asia/Seoul"));
        const auto user = service->createSignedInUser(
            {QStringLiteral("모찌"), QStringLiteral("CHOCO"), QStringLiteral("Asia/Seoul")});
        userID = user.userId;
        // Tokens go into the client before the sync starts, so its first pass runs signed in.
        fx->client.store({user.tokens.accessToken, user.tokens.refreshToken, user.tokens.expiresIn});
        friends = std::make_unique<FriendStore>(FriendStore::Services {fx->defaults, signedIn, fx->client,
                                                    fx->scheduler, fx->clock, fx->calendar, {}},
            createFriendSource(fx->defaults));
        sync = std::make_unique<ProfileSync>(fx->state, signedIn, fx->client);
        connect(sync.get(), &ProfileSync::inviteCodeChanged, friends.get(), &FriendStore::takeInviteCode);
        sync->start();
        QVERIFY(settle());
        // The first sync's requests are cleared, so patches() starts empty in every test.
        service->clearRequests();
    }
    void cleanup()
    {
        QVERIFY(settle());
        // The sync goes first, before the fixture whose state and client it was built on.
        sync.reset();
        friends.reset();
        fx.reset();
        service.reset();
    }

    // Picking in the lineup only previews. The confirm button assigns the kind and causes the
    // single PATCH, and after settling the service holds SHERBET.
    void choosingAKindReachesTheService()
    {
        auto page = makePage(CustomizeTab::pet);
        QTest::mouseClick(page->petChooser()->lineupButton(PetKind::sherbet), Qt::LeftButton);
        QVERIFY(patches().isEmpty()); // looking is not choosing
        QTest::mouseClick(page->petChooser()->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(patches(), QStringList {R"({"petKind":"SHERBET"})"});
        QVERIFY(settle());
        QCOMPARE(service->state().user(userID)->petKind, QStringLiteral("SHERBET"));
    }

    void wearingADecorationReachesTheService()
    {
        // Owned before the page opens, so the carousel's action button acts on the beanie. One
        // PATCH naming it is enough, since its full body is not pinned.
        fx->state.ownedDecorationIDs = QSet<QString> {QStringLiteral("beanie")};
        auto page = makePage(CustomizeTab::decoration,
            {testDecoration(QStringLiteral("beanie"), QStringLiteral("winter"), QStringLiteral("12-1"),
                QStringLiteral("2-28"))});
        QTest::mouseClick(page->carousel()->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(patches().size(), 1);
        QVERIFY(patches().first().contains(QStringLiteral("beanie")));
    }
};

KERPLIN_TEST(CustomizeSyncTest)
#include "CustomizeSyncTest.moc"
