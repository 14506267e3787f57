/*
 * Tests PopoverNavigation's flags and the page they choose. `choosePage` is checked as a pure
 * priority function over four inputs: sign-in state, flags, whether there is a mate, and the
 * friend IDs. The setters are checked to close the tray without animation before an animated page
 * change, and to do nothing when a flag already holds. The popover's notices only reach a
 * navigation that called `observe` on the shared NotificationCenter, which `post` feeds. They are
 * checked for which flags they replace and which signals they emit.
 */
#include "popover/navigation/PopoverNavigation.h"

#include "TestMain.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"

#include <QSignalSpy>

using namespace kerplin;
using namespace kerplin::test;

namespace {

using Flags = PopoverNavigation::Flags;

// Every page flag is set, plus the tray, with friend ID "7". The `_data` rows below start from
// this and clear flags one at a time.
Flags everyFlag()
{
    Flags f;
    f.showingCustomize = true;
    f.showingInvite = true;
    f.showingProfile = true;
    f.profileFriendID = QStringLiteral("7");
    f.showingGlimmerby = true;
    f.trayOpen = true;
    return f;
}

// Notices go through the shared center, so only a navigation that called `observe` on it reacts.
void post(const QString& name, const QVariantMap& userInfo = {})
{
    NotificationCenter::shared().post(name, userInfo);
}

} // namespace

// These registrations let Flags and PopoverPage be used as QTest data columns.
Q_DECLARE_METATYPE(kerplin::PopoverNavigation::Flags)
Q_DECLARE_METATYPE(kerplin::PopoverPage)

// The page choice and what the popover's notices and the pages' operations do to the flags.
class PopoverNavigationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the order: signed out always gives sign-in; then customize, profile, today's
    // mate (only with a mate), the friend (only if the ID is in the list), invite, and home. Each
    // row stores a copy of `f` as it is at that moment, so the later changes to `f` do not alter
    // earlier rows.
    void choosesTheFirstMatchingPage_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<Flags>("flags");
        QTest::addColumn<bool>("hasMate");
        QTest::addColumn<QStringList>("friendIDs");
        QTest::addColumn<PopoverPage>("page");

        const QStringList listed {QStringLiteral("3"), QStringLiteral("7")};
        const QStringList unlisted {QStringLiteral("3")};
        Flags f = everyFlag();
        QTest::newRow("signed out covers every flag") << false << f << true << listed << PopoverPage::signIn;
        QTest::newRow("customize before the rest") << true << f << true << listed << PopoverPage::customize;
        f.showingCustomize = false;
        QTest::newRow("then the own profile") << true << f << true << listed << PopoverPage::profile;
        f.showingProfile = false;
        QTest::newRow("then today's mate") << true << f << true << listed << PopoverPage::glimmerby;
        QTest::newRow("no mate: the friend") << true << f << false << listed << PopoverPage::friendProfile;
        QTest::newRow("friend not listed: invite") << true << f << false << unlisted << PopoverPage::invite;
        f.showingInvite = false;
        QTest::newRow("nothing left: home") << true << f << false << unlisted << PopoverPage::home;
        QTest::newRow("empty list: home") << true << f << false << QStringList() << PopoverPage::home;
        f.showingGlimmerby = false;
        QTest::newRow("friend listed") << true << f << true << listed << PopoverPage::friendProfile;
        f.showingInvite = true;
        QTest::newRow("friend before invite") << true << f << true << listed << PopoverPage::friendProfile;
        QTest::newRow("no flag at all") << true << Flags() << true << listed << PopoverPage::home;
        Flags trayOnly;
        trayOnly.trayOpen = true;
        QTest::newRow("the tray is no page") << true << trayOnly << true << listed << PopoverPage::home;
    }
    void choosesTheFirstMatchingPage()
    {
        QFETCH(bool, signedIn);
        QFETCH(Flags, flags);
        QFETCH(bool, hasMate);
        QFETCH(QStringList, friendIDs);
        QFETCH(PopoverPage, page);
        // The four values are passed in this order as one aggregate, so they must match the
        // input's field order.
        QCOMPARE(PopoverNavigation::choosePage({signedIn, flags, hasMate, friendIDs}), page);
    }

    void pageOperationsCloseTheTrayFirstThenSlide()
    {
        PopoverNavigation nav;
        QList<QString> order;
        connect(&nav, &PopoverNavigation::trayOpenChanged, this,
            [&](bool open, bool animated) { order << QStringLiteral("tray %1 %2").arg(open).arg(animated); });
        connect(&nav, &PopoverNavigation::pagesChanged, this,
            [&](bool animated) { order << QStringLiteral("pages %1").arg(animated); });

        // The first call opens the tray with animation ("tray 1 1") and the second is a no-op.
        // `setProfile` then closes the tray unanimated ("tray 0 0") before the animated page
        // change. `%1` prints the bools as 1 or 0.
        nav.setTray(true);
        nav.setTray(true);
        nav.setProfile(true);
        QCOMPARE(order, (QList<QString> {"tray 1 1", "tray 0 0", "pages 1"}));
        QVERIFY(nav.flags().showingProfile);
        QVERIFY(!nav.flags().trayOpen);

        // Setting a flag it already holds changes nothing.
        order.clear();
        nav.setProfile(true);
        QVERIFY(order.isEmpty());

        nav.setCustomize(true);
        nav.setGlimmerby(true);
        nav.setInvite(true);
        nav.setFriendProfile(QStringLiteral("12"));
        // The page setters leave every page flag set, and the friend ID is replaced by "12". The
        // tray stays closed because `setProfile` closed it and nothing reopened it.
        Flags expected = everyFlag();
        expected.profileFriendID = QStringLiteral("12");
        expected.trayOpen = false;
        QCOMPARE(nav.flags(), expected);
        nav.setFriendProfile(std::nullopt);
        QVERIFY(!nav.flags().profileFriendID);
    }

    void showInviteClearsTheOtherPages()
    {
        PopoverNavigation nav;
        nav.observe(NotificationCenter::shared());
        nav.setCustomize(true);
        nav.setProfile(true);
        nav.setGlimmerby(true);
        nav.setFriendProfile(QStringLiteral("7"));
        nav.setTray(true);
        QSignalSpy pages(&nav, &PopoverNavigation::pagesChanged);

        // `showInvite` clears the customize, profile, mate and friend flags and closes the tray,
        // leaving only `showingInvite`. It emits a single `pagesChanged` with `animated` true.
        post(notifications::showInvite);
        Flags expected;
        expected.showingInvite = true;
        QCOMPARE(nav.flags(), expected);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.first().first().toBool(), true);
    }

    // Only a QString stored under `friendIDKey` is accepted. A different key, a number, a byte
    // array or a null value are all ignored.
    void showFriendProfileTakesOnlyATextID_data()
    {
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<std::optional<QString>>("friendID");
        const QString key = notifications::friendIDKey;
        QTest::newRow("text") << QVariantMap {{key, QStringLiteral("42")}} << std::optional<QString>("42");
        QTest::newRow("missing") << QVariantMap() << std::optional<QString>();
        QTest::newRow("other key") << QVariantMap {{QStringLiteral("friendId"), QStringLiteral("42")}}
                                   << std::optional<QString>();
        QTest::newRow("number") << QVariantMap {{key, 42}} << std::optional<QString>();
        QTest::newRow("bytes") << QVariantMap {{key, QByteArray("42")}} << std::optional<QString>();
        QTest::newRow("null") << QVariantMap {{key, QVariant()}} << std::optional<QString>();
    }
    void showFriendProfileTakesOnlyATextID()
    {
        QFETCH(QVariantMap, userInfo);
        QFETCH(std::optional<QString>, friendID);
        PopoverNavigation nav;
        nav.observe(NotificationCenter::shared());
        nav.setInvite(true);
        nav.setCustomize(true);
        nav.setTray(true);
        const Flags before = nav.flags();

        post(notifications::showFriendProfile, userInfo);
        if (!friendID) {
            // Ignored outright: not even the tray closes.
            QCOMPARE(nav.flags(), before);
            return;
        }
        // An accepted ID clears every other flag, invite, customize and the tray alike, leaving
        // only the friend ID.
        Flags expected;
        expected.profileFriendID = friendID;
        QCOMPARE(nav.flags(), expected);
    }

    void popoverDidCloseOnlyClosesTheTray()
    {
        PopoverNavigation nav;
        nav.observe(NotificationCenter::shared());
        nav.setCustomize(true);
        nav.setFriendProfile(QStringLiteral("7"));
        nav.setTray(true);
        QSignalSpy pages(&nav, &PopoverNavigation::pagesChanged);
        QSignalSpy tray(&nav, &PopoverNavigation::trayOpenChanged);

        // Closing the popover shuts the tray unanimated (false, false) and leaves the page flags
        // and friend ID as they are. A second close emits nothing because the tray is already
        // shut.
        post(notifications::popoverDidClose);
        QVERIFY(!nav.flags().trayOpen);
        QVERIFY(nav.flags().showingCustomize);
        QCOMPARE(nav.flags().profileFriendID, QStringLiteral("7"));
        QCOMPARE(pages.count(), 0);
        QCOMPARE(tray.count(), 1);
        QCOMPARE(tray.first(), (QList<QVariant> {false, false}));
        post(notifications::popoverDidClose);
        QCOMPARE(tray.count(), 1);
    }

    void aNewUserStartsOnTheCustomizePageWithoutASlide()
    {
        PopoverNavigation nav;
        QSignalSpy pages(&nav, &PopoverNavigation::pagesChanged);
        // `appeared(true)` changes no page. `appeared(false)` sets `showingCustomize` and emits
        // exactly one `pagesChanged` with `animated` false.
        nav.appeared(true);
        QCOMPARE(pages.count(), 0);
        nav.appeared(false);
        QVERIFY(nav.flags().showingCustomize);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.first().first().toBool(), false);
    }
};

KERPLIN_TEST(PopoverNavigationTest)
#include "PopoverNavigationTest.moc"
