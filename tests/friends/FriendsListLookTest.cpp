/*
 * Tests the pure function that turns a list input (friends, which groups are unfolded, hidden
 * count and loaded hidden friends, the current time) into the list's layout and texts.
 * FriendsListLook::make splits friends into working and resting groups in store order and works
 * out content and frame heights, titles and visibility flags. FriendRowLook::make gives one
 * friend's row its pet expression and opacity, status badge and squish pill, with a cooling flag
 * changing the pill. The list helpers build friends whose working flag and status icon decide the
 * group and the badge.
 */
#include "friends/FriendsListLook.h"

#include "ListFriends.h"
#include "TestMain.h"

using namespace kerplin;
using namespace kerplin::test;

// Lets an optional status icon travel through a data table as a column type.
Q_DECLARE_METATYPE(std::optional<kerplin::StatusIcon>)

// The list's look worked out from the store's state and the folds: heights, groups, titles and
// each row's pet, badge and pill.
class FriendsListLookTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void heightsFollowTheUnfoldedRows_data()
    {
        QTest::addColumn<int>("working");
        QTest::addColumn<int>("resting");
        QTest::addColumn<bool>("restingOpen");
        QTest::addColumn<int>("hiddenCount");
        QTest::addColumn<int>("hiddenLoaded");
        QTest::addColumn<bool>("hiddenOpen");
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("frame");
        // The expected values fit 48 plus 44 for each shown friend row, plus 24 for the hidden
        // heading whenever the hidden count is above zero. The frame is the content capped at 200,
        // plus 8, and scroll indicators appear only above that cap.
        QTest::addColumn<bool>("indicators");

        QTest::newRow("3 working") << 3 << 0 << false << 0 << 0 << false << 180 << 188 << false;
        // Four working rows: 48 + 4 × 44 = 224, over the cap, so the frame is 200 + 8 = 208 and
        // the list scrolls.
        QTest::newRow("4 working scroll") << 4 << 0 << false << 0 << 0 << false << 224 << 208 << true;
        QTest::newRow("2 working, 1 hidden") << 2 << 0 << false << 1 << 0 << false << 160 << 168 << false;
        // Folded resting friends add no height: 48 + 44 for the one working row gives 92.
        QTest::newRow("resting folded") << 1 << 3 << false << 0 << 0 << false << 92 << 100 << false;
        QTest::newRow("resting unfolded") << 1 << 3 << true << 0 << 0 << false << 224 << 208 << true;
        QTest::newRow("all resting folded") << 0 << 2 << false << 0 << 0 << false << 48 << 56 << false;
        // 48 + 44 + 24 + 2 × 44 = 204, just over the cap, so it scrolls at frame 208.
        QTest::newRow("hidden open, loaded") << 1 << 0 << false << 2 << 2 << true << 204 << 208 << true;
        // Open but not yet loaded, only the heading counts: 92 + 24 = 116.
        QTest::newRow("hidden open, not loaded") << 1 << 0 << false << 2 << 0 << true << 116 << 124 << false;
        // With a hidden count of zero the loaded hidden friends are ignored and there is no
        // heading.
        QTest::newRow("hidden list but none counted")
            << 1 << 0 << false << 0 << 2 << true << 92 << 100 << false;
    }
    void heightsFollowTheUnfoldedRows()
    {
        QFETCH(int, working);
        QFETCH(int, resting);
        QFETCH(bool, restingOpen);
        QFETCH(int, hiddenCount);
        QFETCH(int, hiddenLoaded);
        QFETCH(bool, hiddenOpen);
        FriendsListLook::Input input;
        // Each resting friend gets an id that differs from those of the working helper's friends.
        input.friends = workingFriends(working);
        for (int i = 0; i < resting; ++i)
            input.friends << listFriend(QStringLiteral("r%1").arg(i), QStringLiteral("쉼"), false);
        input.restingOpen = restingOpen;
        input.hiddenCount = hiddenCount;
        for (int i = 0; i < hiddenLoaded; ++i)
            input.hiddenFriends << listFriend(QStringLiteral("h%1").arg(i), QStringLiteral("숨김"), true);
        input.hiddenOpen = hiddenOpen;
        input.now = listNow;
        const FriendsListLook look = FriendsListLook::make(input);
        QTEST(look.contentHeight, "content");
        QTEST(look.frameHeight, "frame");
        QTEST(look.showsIndicators, "indicators");
        // The working and resting groups hold every friend of their kind, whether folded or not.
        QCOMPARE(look.working.size(), working);
        QCOMPARE(look.resting.size(), resting);
    }

    void theCapItselfDoesNotScroll()
    {
        // Exactly at the cap the frame is 200 + 8, and indicators start one point above it.
        QCOMPARE(FriendsListLook::frameHeightFor(200), 208);
        QVERIFY(!FriendsListLook::showsIndicatorsFor(200));
        QVERIFY(FriendsListLook::showsIndicatorsFor(201));
    }

    void textsCountVisibleFriendsOnly()
    {
        FriendsListLook::Input input;
        input.now = listNow;
        input.hiddenCount = 4;
        FriendsListLook empty = FriendsListLook::make(input);
        // With no visible friends the count shows a placeholder text and the list is hidden. The
        // hidden section still shows because the hidden count is four.
        QCOMPARE(empty.countText, QStringLiteral("아직 없음"));
        QVERIFY(!empty.showsList);
        QVERIFY(empty.showsHidden);
        QCOMPARE(empty.hiddenTitle, QStringLiteral("숨긴 친구 4"));

        input.friends
            = {listFriend("1", "a", false), listFriend("2", "b", false), listFriend("3", "c", true)};
        const FriendsListLook look = FriendsListLook::make(input);
        // The count covers visible friends only, not the four hidden ones.
        QCOMPARE(look.countText, QStringLiteral("3명"));
        QCOMPARE(look.workingTitle, QStringLiteral("작업 중 1"));
        QCOMPARE(look.restingTitle, QStringLiteral("쉬는 중 2"));
        // The store's order within each group.
        QCOMPARE(look.resting[0].id, QStringLiteral("1"));
        QCOMPARE(look.resting[1].id, QStringLiteral("2"));

        input.friends = {listFriend("1", "a", false)};
        // A group with no members keeps its title, with a count of zero.
        QCOMPARE(FriendsListLook::make(input).workingTitle, QStringLiteral("작업 중 0"));
    }

    void rowShowsPetBadgeAndPill_data()
    {
        QTest::addColumn<bool>("working");
        QTest::addColumn<std::optional<StatusIcon>>("icon");
        QTest::addColumn<bool>("cooling");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<int>("expression");
        QTest::addColumn<double>("petOpacity");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<double>("pillOpacity");

        const int normal = int(PetExpression::normal);
        const int sleepy = int(PetExpression::sleepy);
        // A badge needs both a working friend and an icon.
        QTest::newRow("working with icon") << true << std::optional(StatusIcon::study) << false << true
                                           << normal << 1.0 << QStringLiteral("꾹") << 1.0;
        QTest::newRow("working without icon") << true << std::optional<StatusIcon>() << false << false
                                              << normal << 1.0 << QStringLiteral("꾹") << 1.0;
        // A resting friend's icon gives no badge, and the pet looks sleepy at lowered opacity.
        QTest::newRow("resting with icon") << false << std::optional(StatusIcon::music) << false << false
                                           << sleepy << 0.55 << QStringLiteral("꾹") << 1.0;
        // While cooling, the pill shows the sent text at lowered opacity, and the pet is
        // unchanged.
        QTest::newRow("cooling") << true << std::optional<StatusIcon>() << true << false << normal << 1.0
                                 << QStringLiteral("보냈어요") << 0.45;
    }
    void rowShowsPetBadgeAndPill()
    {
        QFETCH(bool, working);
        QFETCH(std::optional<StatusIcon>, icon);
        QFETCH(bool, cooling);
        const FriendRowLook look
            = FriendRowLook::make(listFriend("7", QStringLiteral("지우"), working, icon), cooling, listNow);
        QTEST(look.badge.has_value(), "badge");
        QTEST(int(look.expression), "expression");
        QTEST(look.petOpacity, "petOpacity");
        QTEST(look.pillText, "pill");
        QTEST(look.pillOpacity, "pillOpacity");
        QCOMPARE(look.squishName, QStringLiteral("지우에게 꾹 보내기"));
        // Checked only with a badge; in this table a badge always comes with an icon, so
        // dereferencing it is defined.
        if (look.badge)
            QCOMPARE(look.badgeAccessibleName, QStringLiteral("지우 상태: ") + label(*icon));
        // The row's status text is the friend's own status text for the same time.
        QCOMPARE(look.statusText, listFriend("7", QStringLiteral("지우"), working, icon).statusText(listNow));
    }
};

KERPLIN_TEST(FriendsListLookTest)
#include "FriendsListLookTest.moc"
