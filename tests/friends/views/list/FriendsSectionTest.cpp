#include "FocusInLog.h"
#include "FriendsListFixture.h"
#include "PaintCounter.h"
#include "TestMain.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "friends/SampleFriends.h"
#include "friends/views/EmptyFriendsCard.h"
#include "friends/views/FoldToggle.h"
#include "friends/views/FriendRow.h"
#include "friends/views/FriendsInviteButton.h"
#include "friends/views/HiddenFriendRow.h"
#include "friends/views/InviteActions.h"
#include "friends/views/ScrollIndicator.h"
#include "friends/views/SectionTitle.h"
#include "ui/FocusHandOver.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/RoundedTextButton.h"
#include "ui/StatusBadge.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

using namespace kerplin;
using namespace kerplin::test;

Q_DECLARE_METATYPE(Appearance)

namespace {

QString tooltipText(const QWidget* widget)
{
    QTextDocument document;
    document.setHtml(widget->toolTip());
    return document.toPlainText();
}

// Pixels of `area` that are not transparent.
int inked(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

// The friends "1w 2r": an id each, at work (w) or resting (r).
QList<Friend> friendsOf(const QString& list)
{
    QList<Friend> friends;
    for (const QString& one : list.split(u' ', Qt::SkipEmptyParts))
        friends << listFriend(one.chopped(1), QStringLiteral("친구") + one.chopped(1), one.endsWith(u'w'));
    return friends;
}

// The home page as far as the friends go: the section with its empty card, in a page of its own.
struct ListPage
{
    ListPage(FriendsListFixture& f)
        : section(new FriendsSection(*f.store, f.clock, f.scheduler, &page))
        , card(new EmptyFriendsCard(*f.store, pet, f.scheduler, section->emptyCardParent()))
    {
        section->setEmptyCard(card);
        page.resize(FriendsListFixture::sectionWidth, 600);
        section->resize(FriendsListFixture::sectionWidth, 600);
        page.show();
    }
    // The control of the list with the return key `key`.
    QWidget* withKey(const QString& key) const
    {
        if (key.startsWith(QStringLiteral("friend:")))
            return section->row(key.mid(7));
        if (key == QStringLiteral("friends:resting"))
            return section->restingToggle();
        if (key == QStringLiteral("friends:hidden"))
            return section->hiddenToggle();
        if (key == QStringLiteral("friends:card"))
            return card->actions()->copyButton();
        return section->inviteButton();
    }

    Published<PetKind> pet {PetKind::choco};
    QWidget page;
    FriendsSection* section;
    EmptyFriendsCard* card;
};

} // namespace

// The friends list on a real store: its heights and scrolling, the folds, the squish pill's
// cooldown in virtual time, badges, plain-text names, clicks, kept rows and grabs.
class FriendsSectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FriendsListFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<FriendsListFixture>(); }
    void cleanup() { f.reset(); }

    void listTakesItsHeightAndScrollsBeyondTheCap_data()
    {
        QTest::addColumn<int>("working");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("3 working") << 3 << 0 << 188 << false;
        QTest::newRow("4 working") << 4 << 0 << 208 << true;
        QTest::newRow("2 working + 1 hidden") << 2 << 1 << 168 << false;
    }
    void listTakesItsHeightAndScrollsBeyondTheCap()
    {
        QFETCH(int, working);
        QFETCH(int, hidden);
        QFETCH(int, frame);
        QFETCH(bool, scrolls);
        f->store->friends = workingFriends(working);
        f->store->hiddenCount = hidden;
        FriendsSection& section = f->makeSection();
        QScrollArea* scroll = section.scrollArea();
        QCOMPARE(scroll->height(), frame);
        QCOMPARE(section.scrollIndicator()->isVisible(), scrolls);
        QCOMPARE(section.hiddenToggle()->isVisible(), hidden > 0);
        QCOMPARE(section.hiddenToggle()->title(), QStringLiteral("숨긴 친구 %1").arg(hidden));
        QScrollBar* bar = scroll->verticalScrollBar();
        QCOMPARE(bar->maximum() > 0, scrolls);
        if (scrolls) {
            // 4 × 44 + 48 and the bottom padding, seen through 208.
            QCOMPARE(bar->maximum(), 224 + 8 - 208);
            QWheelEvent wheel(QPointF(50, 50), scroll->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &wheel);
            QVERIFY(bar->value() > 0);
            QVERIFY(section.scrollIndicator()->thumbRect().top() > 0);
        }
        // Every working friend has a row in the store's order, under the working title.
        for (int i = 1; i <= working; ++i) {
            FriendRow* row = section.row(QString::number(i));
            QVERIFY(row && row->isVisible());
            QCOMPARE(row->y(), 24 + (i - 1) * 44);
        }
    }

    void restingGroupFoldsAndKeepsItsStateWhenThePopoverCloses()
    {
        f->store->friends = {listFriend("1", QStringLiteral("일"), true),
            listFriend("2", QStringLiteral("이"), false, StatusIcon::study),
            listFriend("3", QStringLiteral("삼"), false)};
        FriendsSection& section = f->makeSection();
        QCOMPARE(section.workingTitle()->text(), QStringLiteral("작업 중 1"));
        FoldToggle* toggle = section.restingToggle();
        QVERIFY(toggle->isVisible());
        QCOMPARE(toggle->title(), QStringLiteral("쉬는 중 2"));
        QCOMPARE(toggle->foldText(), QStringLiteral("펼치기 ▾"));
        QVERIFY(!section.row("2")->isVisible());
        QCOMPARE(section.scrollArea()->height(), 44 + 48 + 8);

        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QVERIFY(section.isRestingOpen());
        QCOMPARE(toggle->foldText(), QStringLiteral("접기 ▴"));
        f->settleMotion();
        QVERIFY(section.row("2")->isVisible());
        QCOMPARE(section.row("2")->look().expression, PetExpression::sleepy);
        QCOMPARE(section.row("2")->look().petOpacity, 0.55);
        // A resting friend's icon shows no badge.
        QVERIFY(!section.row("2")->badge() || !section.row("2")->badge()->isVisible());
        QCOMPARE(section.scrollArea()->height(), 3 * 44 + 48 + 8);

        NotificationCenter::shared().post(notifications::popoverDidClose);
        QVERIFY(section.isRestingOpen());

        // Everybody working: no resting toggle.
        f->store->friends = workingFriends(2);
        QVERIFY(!toggle->isVisible());
        QCOMPARE(section.scrollArea()->height(), 2 * 44 + 48 + 8);
    }

    void hiddenSectionFoldsOnPopoverCloseAndWhenNobodyIsHidden()
    {
        // Two sample friends hidden through the store, as the user would.
        const QList<Friend> sample = SampleFriends::friends(f->clock.now(), {});
        f->store->friends = sample;
        f->store->hide(sample[0]);
        f->store->hide(sample[2]);
        FriendsSection& section = f->makeSection();
        FoldToggle* toggle = section.hiddenToggle();
        QCOMPARE(toggle->title(), QStringLiteral("숨긴 친구 2"));
        QVERIFY(!section.isHiddenOpen());

        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QVERIFY(section.isHiddenOpen());
        QVERIFY(QTest::qWaitFor([&] { return section.hiddenRow(sample[2].id) != nullptr; }));
        f->settleMotion();
        HiddenFriendRow* row = section.hiddenRow(sample[0].id);
        QVERIFY(row && row->isVisible());
        QCOMPARE(row->accessibleName(), QStringLiteral("숨긴 친구 ") + sample[0].name);

        NotificationCenter::shared().post(notifications::popoverDidClose);
        QVERIFY(!section.isHiddenOpen());
        QCOMPARE(toggle->foldText(), QStringLiteral("펼치기 ▾"));

        // Showing both again through their pills: the count reaching 0 folds the section.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        for (const Friend& hidden : {sample[0], sample[2]}) {
            QVERIFY(QTest::qWaitFor([&] { return section.hiddenRow(hidden.id) != nullptr; }));
            HiddenFriendRow* shown = section.hiddenRow(hidden.id);
            shown->setHovering(true);
            RoundedTextButton* pill = shown->unhideButton();
            QCOMPARE(tooltipText(pill), QStringLiteral("친구 목록에 다시 보여요"));
            QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        }
        QCOMPARE(f->store->hiddenCount(), 0);
        QVERIFY(!section.isHiddenOpen());
        QVERIFY(!toggle->isVisible());
        QVERIFY(section.row(sample[0].id));
        // Clicking a hidden row itself opened nothing.
        QVERIFY(f->opened.isEmpty());
    }

    void coolingPillIsDimmedDisabledAndFreedWhenTheCooldownEnds()
    {
        f->store->friends = {listFriend("1", QStringLiteral("지우"), true)};
        FriendsSection& section = f->makeSection();
        FriendRow* row = section.row("1");
        row->setHovering(true);
        f->settleMotion();
        RoundedTextButton* pill = row->squishButton();
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->text(), QStringLiteral("꾹"));
        QCOMPARE(tooltipText(pill), QStringLiteral("지우에게 꾹 보내기"));

        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        QVERIFY(f->store->isCooling("1"));
        QCOMPARE(pill->text(), QStringLiteral("보냈어요"));
        // Unavailable, saying what it shows; it keeps a focus it has (see below).
        QVERIFY(pill->isConfirming());
        QVERIFY(QAccessible::queryAccessibleInterface(pill)->state().disabled);
        QCOMPARE(pill->accessibleDescription(), QStringLiteral("보냈어요"));
        QCOMPARE(pill->fillOpacity(), 0.45);
        // The dimmed capsule: ink at 0.45 at its leading edge, away from the text.
        const QImage image = grabbed(*pill);
        const QColor fill = image.pixelColor(6, image.height() / 2);
        QVERIFY2(near(
                     fill,
                     [&] {
                         QColor c = Palette::ink().current(pill);
                         c.setAlphaF(c.alphaF() * 0.45);
                         return c;
                     }(),
                     3),
            qPrintable(fill.name(QColor::HexArgb)));
        // A press on the cooling pill neither squishes again nor opens the friend.
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        QTest::mouseClick(row, Qt::LeftButton, {}, pill->geometry().center());
        row->squishIfReady();
        QVERIFY(f->opened.isEmpty());

        f->scheduler.advanceSeconds(9.9);
        QCOMPARE(pill->text(), QStringLiteral("보냈어요"));
        f->scheduler.advanceSeconds(0.2);
        QVERIFY(!f->store->isCooling("1"));
        QCOMPARE(pill->text(), QStringLiteral("꾹"));
        QVERIFY(!pill->isConfirming());
        QCOMPARE(pill->accessibleDescription(), QStringLiteral("지우에게 꾹 보내기"));
        QCOMPARE(pill->fillOpacity(), 1.0);
    }

    // Space on the focused pill sends a squish and leaves the focus on the pill, through no other
    // control; a second Space, and a Return, act on nothing while it cools.
    void aSquishByKeysKeepsTheFocusOnThePill()
    {
        f->store->friends = {listFriend("1", QStringLiteral("지우"), true)};
        FriendsSection& section = f->makeSection();
        section.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&section));
        FriendRow* row = section.row("1");
        row->setFocus(Qt::TabFocusReason);
        f->settleMotion();
        RoundedTextButton* pill = row->squishButton();
        pill->setFocus(Qt::TabFocusReason);
        f->settleMotion();
        FocusInLog log;
        QTest::keyClick(pill, Qt::Key_Space);
        QVERIFY(f->store->isCooling("1"));
        QCOMPARE(QApplication::focusWidget(), pill);
        QTest::keyClick(pill, Qt::Key_Space);
        QTest::keyClick(pill, Qt::Key_Return);
        f->settleMotion();
        QCOMPARE(QApplication::focusWidget(), pill);
        QVERIFY(pill->isVisible());
        QVERIFY(f->opened.isEmpty());
        QVERIFY(log.take().isEmpty());
    }

    void badgeOnlyForAWorkingFriendWithAnIcon()
    {
        f->store->friends = {listFriend("1", QStringLiteral("지우"), true, StatusIcon::study),
            listFriend("2", QStringLiteral("서연"), true),
            listFriend("3", QStringLiteral("민준"), false, StatusIcon::code)};
        FriendsSection& section = f->makeSection();
        StatusBadge* badge = section.row("1")->badge();
        QVERIFY(badge && badge->isVisible());
        QCOMPARE(badge->icon(), std::optional(StatusIcon::study));
        QCOMPARE(badge->badgeSize(), 24);
        QVERIFY(!badge->showsBackground());
        QCOMPARE(badge->accessibleName(), QStringLiteral("지우 상태: ") + label(StatusIcon::study));
        // At the pet's bottom trailing corner, moved by (10, 6).
        const QRect pet = section.row("1")->petRect();
        QCOMPARE(badge->geometry().bottomRight(), pet.bottomRight() + QPoint(10, 6));
        QVERIFY(!section.row("2")->badge());
        QVERIFY(!section.row("3")->badge());

        // The friend stops working: the badge goes.
        f->store->friends = {listFriend("1", QStringLiteral("지우"), false, StatusIcon::study)};
        QVERIFY(!section.row("1")->badge()->isVisible());
    }

    void namesArePlainText()
    {
        const QString markup = QStringLiteral("<b>x</b>");
        f->store->friends = {listFriend("1", markup, true), listFriend("2", QStringLiteral("x"), true)};
        FriendsSection& section = f->makeSection();
        FriendRow* row = section.row("1");
        QCOMPARE(row->shownName(), markup);
        row->setHovering(true);
        QCOMPARE(tooltipText(row->squishButton()), markup + QStringLiteral("에게 꾹 보내기"));
        QCOMPARE(row->accessibleName(), markup + QStringLiteral(", ") + row->look().statusText);
        // Drawn as its characters: far more ink than the single x of the other row.
        const QImage marked = grabbed(*row);
        const QImage plain = grabbed(*section.row("2"));
        const QRect names(54, 0, 80, 22);
        QVERIFY(inked(marked, names) > 3 * inked(plain, names));

        HiddenFriendRow hidden(listFriend("9", markup, false));
        hidden.resize(340, 44);
        QCOMPARE(hidden.shownName(), markup);
        QCOMPARE(hidden.accessibleName(), QStringLiteral("숨긴 친구 ") + markup);
    }

    void clicksOpenTheFriendAndTheInvitePage()
    {
        f->store->friends
            = {listFriend("1", QStringLiteral("지우"), true), listFriend("2", QStringLiteral("서연"), true)};
        FriendsSection& section = f->makeSection();
        FriendRow* row = section.row("2");
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(f->opened, QStringList {"2"});
        // The pill squishes without opening.
        row->setHovering(true);
        QTest::mouseClick(row->squishButton(), Qt::LeftButton, {}, row->squishButton()->rect().center());
        QCOMPARE(f->opened, QStringList {"2"});
        QVERIFY(f->store->isCooling("2"));

        QVERIFY(section.inviteButton()->isVisible());
        QCOMPARE(tooltipText(section.inviteButton()), QStringLiteral("친구 초대"));
        QTest::mouseClick(section.inviteButton(), Qt::LeftButton);
        QCOMPARE(f->invites, 1);
        QCOMPARE(section.countLabel()->text(), QStringLiteral("2명"));
    }

    void emptyListShowsTheSuppliedCardAndTheHiddenToggle()
    {
        FriendsSection& section = f->makeSection();
        auto* card = new QWidget(section.emptyCardParent());
        card->setFixedHeight(120);
        section.setEmptyCard(card);
        f->fit();
        QCOMPARE(section.countLabel()->text(), QStringLiteral("아직 없음"));
        QVERIFY(!section.inviteButton()->isVisible());
        QVERIFY(!section.scrollArea()->isVisible());
        QVERIFY(card->isVisible());
        QVERIFY(!section.hiddenToggle()->isVisible());

        f->store->hiddenCount = 3;
        f->fit();
        QVERIFY(section.hiddenToggle()->isVisible());
        QCOMPARE(section.hiddenToggle()->title(), QStringLiteral("숨긴 친구 3"));
        QVERIFY(section.hiddenToggle()->mapTo(&section, QPoint()).y() > card->mapTo(&section, QPoint()).y());

        // A friend arrives: the list replaces the card, and the hidden toggle moves into it.
        f->store->friends = workingFriends(1);
        QVERIFY(!card->isVisible());
        QVERIFY(section.scrollArea()->isVisible());
        QVERIFY(section.hiddenToggle()->isVisible());
        QCOMPARE(section.hiddenToggle()->parentWidget(), section.scrollArea()->widget());
    }

    void rowsAreKeptAndOnlyChangedOnesRedraw()
    {
        QList<Friend> friends;
        for (int i = 0; i < 200; ++i)
            friends << listFriend(QString::number(i), QStringLiteral("친구%1").arg(i), i % 2 == 0);
        f->store->friends = friends;
        FriendsSection& section = f->makeSection();
        QCOMPARE(section.rowsMade(), 200);
        FriendRow* changed = section.row("0");
        FriendRow* untouched = section.row("2");
        QCoreApplication::processEvents();
        PaintCounter changedPaints(changed);
        PaintCounter untouchedPaints(untouched);
        section.scrollArea()->widget()->grab();
        const int untouchedBefore = untouchedPaints.count;

        friends[0].statusIcon = StatusIcon::music;
        f->store->friends = friends;
        QCOMPARE(section.rowsMade(), 200);
        QCOMPARE(section.row("0"), changed);
        QVERIFY(changed->badge() && changed->badge()->isVisible());
        // The store publishing again with nothing new asks no row to redraw.
        f->store->friends = friends;
        QCoreApplication::processEvents();
        QCOMPARE(untouchedPaints.count, untouchedBefore);
        Q_UNUSED(changedPaints);

        // A friend who leaves takes only their row.
        friends.removeAt(1);
        f->store->friends = friends;
        QVERIFY(!section.row("1"));
        QCOMPARE(section.rowsMade(), 200);
    }

    void presenceTextsAreForTheMomentOfPublishing()
    {
        f->store->friends = {listFriend("1", QStringLiteral("지우"), true)};
        FriendsSection& section = f->makeSection();
        QCOMPARE(section.row("1")->look().statusText, f->store->friends()[0].statusText(listNow));
        f->clock.advance(125 * 60);
        f->store->friends = f->store->friends();
        QCOMPARE(section.row("1")->look().statusText, f->store->friends()[0].statusText(f->clock.now()));
        QVERIFY(section.row("1")->look().statusText != f->store->friends()[0].statusText(listNow));
    }

    // A visible friend is one button for accessibility: its name, presence and icon in the
    // name, the profile hint, a press that opens as a click does, and the squish action that
    // runs the pill's code (nothing while cooling).
    void aRowIsOneButtonWithOpenAndSquishActions()
    {
        f->store->friends = {listFriend("1", QStringLiteral("지우"), true, StatusIcon::study),
            listFriend("2", QStringLiteral("서연"), false)};
        FriendsSection& section = f->makeSection();
        FriendRow* row = section.row("1");
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(row);
        QVERIFY(node && node->actionInterface());
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->childCount(), 0);
        const QString presence = row->look().statusText;
        QVERIFY(presence.startsWith(QStringLiteral("작업 중 · ")));
        QCOMPARE(node->text(QAccessible::Name),
            QStringLiteral("지우, ") + presence + QStringLiteral(", 지우 상태: ") + label(StatusIcon::study));
        QCOMPARE(node->text(QAccessible::Description), QStringLiteral("친구 프로필 보기"));
        const QString squish = QStringLiteral("지우에게 꾹 보내기");
        QVERIFY(node->actionInterface()->actionNames().contains(squish));
        // While the pill shows (the keyboard's stop after the row), it is the row's one child.
        row->setHovering(true);
        f->settleMotion();
        QCOMPARE(node->childCount(), 1);
        QCOMPARE(node->child(0)->object(), row->squishButton());
        QCOMPARE(node->child(0)->text(QAccessible::Name), squish);
        QCOMPARE(node->child(0)->parent(), node);
        row->setHovering(false);
        f->settleMotion();
        QCOMPARE(node->childCount(), 0);

        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f->opened, QStringList {"1"});
        node->actionInterface()->doAction(squish);
        QVERIFY(f->store->isCooling("1"));
        QCOMPARE(f->opened, QStringList {"1"});
        // The resting friend's row says where they are too.
        QVERIFY(QAccessible::queryAccessibleInterface(section.row("2"))
                    ->text(QAccessible::Name)
                    .startsWith(QStringLiteral("서연, ") + section.row("2")->look().statusText));

        // While cooling the action does nothing, as the pill.
        int squishes = 0;
        FriendRow cooling(FriendRowLook::make(listFriend("3", QStringLiteral("민준"), true), true, listNow));
        connect(&cooling, &FriendRow::squishRequested, this, [&] { ++squishes; });
        QAccessibleInterface* coolingNode = QAccessible::queryAccessibleInterface(&cooling);
        coolingNode->actionInterface()->doAction(QStringLiteral("민준에게 꾹 보내기"));
        QCOMPARE(squishes, 0);
        cooling.apply(FriendRowLook::make(listFriend("3", QStringLiteral("민준"), true), false, listNow));
        coolingNode->actionInterface()->doAction(QStringLiteral("민준에게 꾹 보내기"));
        QCOMPARE(squishes, 1);
    }

    // The keyboard: Tab reaches the row, which then shows its pill; Return and Space open the
    // friend as a click does, and the pill is the next stop.
    void aRowOpensByKeyAndShowsItsPillWhileFocused()
    {
        f->store->friends = {listFriend("1", QStringLiteral("지우"), true)};
        FriendsSection& section = f->makeSection();
        section.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&section));
        FriendRow* row = section.row("1");
        QVERIFY(row->focusPolicy() & Qt::TabFocus);
        row->setFocus(Qt::TabFocusReason);
        f->settleMotion();
        QVERIFY(row->squishButton() && row->squishButton()->isVisible());
        QCOMPARE(row->hoverStrength(), 1.0);
        QTest::keyClick(row, Qt::Key_Return);
        QTest::keyClick(row, Qt::Key_Space);
        QCOMPARE(f->opened, (QStringList {"1", "1"}));
        QVERIFY(row->squishButton()->focusPolicy() & Qt::TabFocus);
        row->squishButton()->setFocus(Qt::TabFocusReason);
        f->settleMotion();
        QVERIFY(row->squishButton()->isVisible());
        QTest::keyClick(row->squishButton(), Qt::Key_Space);
        QVERIFY(f->store->isCooling("1"));
        section.inviteButton()->setFocus(Qt::TabFocusReason);
        f->settleMotion();
        QVERIFY(!row->squishButton()->isVisible());
        QCOMPARE(row->hoverStrength(), 0.0);
    }

    // A hidden friend: one element with the show-again action, reachable by Tab, whose focus
    // shows the pill and whose Return shows the friend again.
    void aHiddenRowShowsTheFriendAgainByActionAndByKey()
    {
        const QList<Friend> sample = SampleFriends::friends(f->clock.now(), {});
        f->store->friends = sample;
        f->store->hide(sample[0]);
        f->store->hide(sample[2]);
        FriendsSection& section = f->makeSection();
        section.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&section));
        section.toggleHidden();
        QVERIFY(QTest::qWaitFor([&] { return section.hiddenRow(sample[2].id) != nullptr; }));
        f->settleMotion();

        HiddenFriendRow* first = section.hiddenRow(sample[0].id);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(first);
        QVERIFY(node && node->actionInterface());
        QCOMPARE(node->childCount(), 0);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("숨긴 친구 ") + sample[0].name);
        const QString again = sample[0].name + QStringLiteral(" 다시 보기");
        QVERIFY(node->actionInterface()->actionNames().contains(again));
        node->actionInterface()->doAction(again);
        QCOMPARE(f->store->hiddenCount(), 1);
        QVERIFY(!f->store->hiddenIDs().contains(sample[0].id));

        HiddenFriendRow* second = section.hiddenRow(sample[2].id);
        QVERIFY(second->focusPolicy() & Qt::TabFocus);
        QVERIFY(!second->unhideButton()->isVisible());
        second->setFocus(Qt::TabFocusReason);
        f->settleMotion();
        QVERIFY(second->unhideButton()->isVisible());
        QTest::keyClick(second, Qt::Key_Return);
        QCOMPARE(f->store->hiddenCount(), 0);
        QVERIFY(f->opened.isEmpty());
    }

    // The home page left for a friend's profile with the friend's row focused, and comes back
    // built anew after a change: the focus comes back to the row, else to where it stood (the
    // next row, else the one before, else the title of the group that took its place), never to
    // the top of the page.
    void theFocusComesBackWhereTheRowStood_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("opened");
        // What happened to friends meanwhile: "hide" or "unfriend" the friend opened, "rest" (it
        // stopped working), or "unfriend" followed by more ids gone with it.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("lands");
        QTest::newRow("still listed") << "1w 2w 3w"
                                      << "2"
                                      << ""
                                      << "friend:2";
        QTest::newRow("hidden: the next row") << "1w 2w 3w"
                                              << "2"
                                              << "hide"
                                              << "friend:3";
        QTest::newRow("unfriended, the last: the row before") << "1w 2w 3w"
                                                              << "3"
                                                              << "unfriend"
                                                              << "friend:2";
        QTest::newRow("the next row folded away: its group's title") << "1w 2w 3r"
                                                                     << "2"
                                                                     << "unfriend"
                                                                     << "friends:resting";
        QTest::newRow("gone resting: its folded group's title") << "1w 2w"
                                                                << "1"
                                                                << "rest"
                                                                << "friends:resting";
        QTest::newRow("hidden, the only one: the hidden friends' title") << "1w"
                                                                         << "1"
                                                                         << "hide"
                                                                         << "friends:hidden";
        QTest::newRow("unfriended, the only one: the invite card") << "1w"
                                                                   << "1"
                                                                   << "unfriend"
                                                                   << "friends:card";
        QTest::newRow("neighbours gone too: the one after them") << "1w 2w 3w 4w"
                                                                 << "2"
                                                                 << "unfriend 1 3"
                                                                 << "friend:4";
    }
    void theFocusComesBackWhereTheRowStood()
    {
        QFETCH(QString, list);
        QFETCH(QString, opened);
        QFETCH(QString, change);
        QFETCH(QString, lands);
        f->store->friends = friendsOf(list);
        QString key;
        {
            ListPage before(*f);
            before.section->row(opened)->setFocus(Qt::TabFocusReason);
            key = FocusHandOver::returnKeyIn(&before.page);
        }
        QVERIFY(key.startsWith(QStringLiteral("friend:") + opened));
        const QStringList words = change.split(u' ', Qt::SkipEmptyParts);
        const auto listed = [&](const QString& id) {
            for (const Friend& each : f->store->friends()) {
                if (each.id == id)
                    return each;
            }
            return Friend();
        };
        if (words.value(0) == QLatin1String("hide"))
            f->store->hide(listed(opened));
        if (words.value(0) == QLatin1String("unfriend")) {
            for (const QString& id : QStringList {opened} + words.mid(1))
                f->store->unfriend(listed(id));
        }
        if (words.value(0) == QLatin1String("rest")) {
            QList<Friend> friends = f->store->friends();
            for (Friend& each : friends) {
                if (each.id == opened)
                    each.presence = Friend::Presence::away(listNow);
            }
            f->store->friends = friends;
        }
        ListPage after(*f);
        QWidget* expected = after.withKey(lands);
        QVERIFY(expected && expected->isVisible());
        QCOMPARE(FocusHandOver::withReturnKey(&after.page, key), expected);
    }

    // A join that named the new friend's row as where the page that comes back lands: the row,
    // or the title of the folded group it is in; while no such friend is listed, the control that
    // opened the page. Only while the join lasts.
    void aJoinLandsOnTheNewFriend_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("lands");
        QTest::newRow("at work: the row") << "1w 5w"
                                          << "friend:5";
        QTest::newRow("resting: the folded group's title") << "1w 5r"
                                                           << "friends:resting";
        QTest::newRow("not listed: the invite button") << "1w"
                                                       << "invite";
    }
    void aJoinLandsOnTheNewFriend()
    {
        QFETCH(QString, list);
        QFETCH(QString, lands);
        f->store->friends = friendsOf(list);
        ListPage page(*f);
        {
            FocusHandOver::Landing landing(page.section, QStringLiteral("friend:5"));
            QCOMPARE(FocusHandOver::withReturnKey(&page.page, QStringLiteral("invite")), page.withKey(lands));
        }
        QCOMPARE(
            FocusHandOver::withReturnKey(&page.page, QStringLiteral("invite")), page.section->inviteButton());
    }

    // The list replacing the invite card while the keyboard is in the card (a code joined there):
    // the focus goes straight to the new friend's row, or to the title of the folded group it is
    // in, through no other control ("친구 초대").
    void theListReplacingTheCardHandsTheFocusToTheNewFriend_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("lands");
        QTest::newRow("at work") << "5w"
                                 << "friend:5";
        QTest::newRow("resting") << "5r"
                                 << "friends:resting";
    }
    void theListReplacingTheCardHandsTheFocusToTheNewFriend()
    {
        QFETCH(QString, list);
        QFETCH(QString, lands);
        ListPage page(*f);
        page.page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page.page));
        QVERIFY(page.card->isVisible());
        QWidget* field = page.card->actions()->enterCodeButton();
        field->setFocus(Qt::TabFocusReason);
        FocusInLog log;
        f->store->friends = friendsOf(list);
        QVERIFY(!page.card->isVisible());
        QCOMPARE(QApplication::focusWidget(), page.withKey(lands));
        QCOMPARE(log.take(), QList<QWidget*> {page.withKey(lands)});
    }

    // A hidden friend shown again by a key on their row: the focus goes to the friend's row, or to
    // the title of the folded group the friend is in, through no other control; unfolding that
    // group later leaves the focus on its title.
    void aFriendShownAgainTakesTheFocusStraightToTheirPlace_data()
    {
        QTest::addColumn<bool>("restingOpen");
        QTest::newRow("resting open: the row") << true;
        QTest::newRow("resting folded: the group's title") << false;
    }
    void aFriendShownAgainTakesTheFocusStraightToTheirPlace()
    {
        QFETCH(bool, restingOpen);
        const QList<Friend> sample = SampleFriends::friends(f->clock.now(), {});
        // A resting one hidden.
        qsizetype resting = 0;
        while (sample.at(resting).presence.isWorking())
            ++resting;
        f->store->friends = sample;
        f->store->hide(sample.at(resting));
        FriendsSection& section = f->makeSection();
        section.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&section));
        if (restingOpen)
            section.toggleResting();
        section.toggleHidden();
        QVERIFY(QTest::qWaitFor([&] { return section.hiddenRow(sample.at(resting).id) != nullptr; }));
        f->settleMotion();
        f->fit();
        HiddenFriendRow* hidden = section.hiddenRow(sample.at(resting).id);
        hidden->setFocus(Qt::TabFocusReason);
        FocusInLog log;
        QTest::keyClick(hidden, Qt::Key_Space);
        QWidget* place = restingOpen ? static_cast<QWidget*>(section.row(sample.at(resting).id))
                                     : section.restingToggle();
        QCOMPARE(QApplication::focusWidget(), place);
        QCOMPARE(log.take(), QList<QWidget*> {place});
        if (restingOpen)
            return;
        QTest::keyClick(section.restingToggle(), Qt::Key_Space);
        f->settleMotion();
        QVERIFY(section.isRestingOpen());
        QCOMPARE(QApplication::focusWidget(), section.restingToggle());
        QVERIFY(log.take().isEmpty());
    }

    // The hover look eases out over 0.12 s on the section's scheduler, in and out.
    void theHoverLookFadesInAndOut()
    {
        f->store->friends = {listFriend("1", QStringLiteral("지우"), true)};
        FriendsSection& section = f->makeSection();
        FriendRow* row = section.row("1");
        row->setHovering(true);
        RoundedTextButton* pill = row->squishButton();
        QVERIFY(pill->isVisible());
        QCOMPARE(row->hoverStrength(), 0.0);
        f->scheduler.advance(std::chrono::milliseconds(48));
        const double part = row->hoverStrength();
        // Ease-out: well past 40 % of the way after 40 % of the time.
        QVERIFY2(part > 0.5 && part < 1, qPrintable(QString::number(part)));
        QCOMPARE(pill->opacity(), part);
        f->scheduler.advance(std::chrono::milliseconds(80));
        QCOMPARE(row->hoverStrength(), 1.0);
        QCOMPARE(pill->opacity(), 1.0);
        const QImage shown = grabbed(*row);
        QVERIFY(near(shown.pixelColor(shown.width() / 2, 2), Palette::stage().current(row), 3));

        row->setHovering(false);
        f->scheduler.advance(std::chrono::milliseconds(48));
        QVERIFY(row->hoverStrength() > 0 && row->hoverStrength() < 0.5);
        QVERIFY(pill->isVisible()); // still fading out
        f->scheduler.advance(std::chrono::milliseconds(80));
        QCOMPARE(row->hoverStrength(), 0.0);
        QVERIFY(!pill->isVisible());
        QCOMPARE(f->scheduler.pendingCount(), 0);
    }

    // Unfolding eases in and out over 0.2 s: the list's height follows, the rows are uncovered
    // from the top; folding covers them again before they go.
    void foldingEasesTheListsHeight()
    {
        f->store->friends = {listFriend("1", QStringLiteral("일"), true),
            listFriend("2", QStringLiteral("이"), false), listFriend("3", QStringLiteral("삼"), false)};
        FriendsSection& section = f->makeSection();
        const int folded = 44 + 48 + 8;
        const int open = 3 * 44 + 48 + 8;
        QCOMPARE(section.scrollArea()->height(), folded);
        section.toggleResting();
        QVERIFY(section.isFolding());
        QCOMPARE(section.scrollArea()->height(), folded);
        QVERIFY(!section.row("2")->isVisible());
        f->scheduler.advance(std::chrono::milliseconds(96));
        const int middle = section.scrollArea()->height();
        QVERIFY2(middle > folded + 30 && middle < open - 30, qPrintable(QString::number(middle)));
        // The first resting row is partly uncovered; what lies under it is cut off.
        QVERIFY(section.row("2")->isVisible());
        QVERIFY(!section.row("2")->mask().isEmpty());
        f->scheduler.advance(std::chrono::milliseconds(124));
        QVERIFY(!section.isFolding());
        QCOMPARE(section.scrollArea()->height(), open);
        QVERIFY(section.row("3")->isVisible());
        QVERIFY(section.row("3")->mask().isEmpty());

        section.toggleResting();
        f->scheduler.advance(std::chrono::milliseconds(96));
        QVERIFY(section.row("2")->isVisible());
        QVERIFY(section.scrollArea()->height() < open);
        f->scheduler.advance(std::chrono::milliseconds(124));
        QCOMPARE(section.scrollArea()->height(), folded);
        QVERIFY(!section.row("2")->isVisible());
        QCOMPARE(f->scheduler.pendingCount(), 0);
    }

    // The trailing "펼치기 ▾" stands on the title's baseline.
    void theFoldTextSitsOnTheTitlesBaseline()
    {
        f->store->friends
            = {listFriend("1", QStringLiteral("일"), true), listFriend("2", QStringLiteral("이"), false)};
        FriendsSection& section = f->makeSection();
        FoldToggle* toggle = section.restingToggle();
        const QImage image = grabbed(*toggle);
        const int half = image.width() / 2;
        // The rows holding ink in the leading half (title) and the trailing half (fold text).
        const auto inkRows = [&](int from, int to) {
            int top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                if (inked(image, QRect(from, y, to - from, 1)) > 0) {
                    top = std::min(top, y);
                    bottom = y;
                }
            }
            return std::pair(top, bottom);
        };
        const auto [titleTop, titleBottom] = inkRows(0, half);
        const auto [foldTop, foldBottom] = inkRows(half, image.width());
        QVERIFY(titleBottom > 0 && foldBottom > 0);
        // Hangul of one font: tops and bottoms within a point or two of each other.
        QVERIFY2(
            qAbs(titleTop - foldTop) <= 2, qPrintable(QStringLiteral("%1 %2").arg(titleTop).arg(foldTop)));
        QVERIFY2(qAbs(titleBottom - foldBottom) <= 2,
            qPrintable(QStringLiteral("%1 %2").arg(titleBottom).arg(foldBottom)));
    }

    void grabInBothAppearances_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void grabInBothAppearances()
    {
        QFETCH(Appearance, appearance);
        f->appearance.set(appearance);
        // The sample friends (working and resting, icons, a scarf), two of them hidden.
        const QList<Friend> sample = SampleFriends::friends(f->clock.now(), {});
        f->store->friends = sample;
        f->store->hide(sample[6]);
        f->store->hide(sample[9]);
        f->store->sendSquish(sample[1]);
        FriendsSection& section = f->makeSection();
        section.toggleResting();
        section.toggleHidden();
        QVERIFY(QTest::qWaitFor([&] { return section.hiddenRow(sample[9].id) != nullptr; }));
        section.row(sample[1].id)->setHovering(true);
        section.hiddenRow(sample[6].id)->setHovering(true);
        f->settleMotion();
        f->fit();
        // Scrolled to show the resting and hidden friends too: the list is taller than its cap.
        QVERIFY(section.scrollIndicator()->isVisible());
        QWidget* content = section.scrollArea()->widget();
        const QColor ground = Palette::background().current(&section);
        // Through the widget's own grab, so texts are measured and drawn at the screen's resolution.
        keepShot(onGround(section.grab().toImage(), ground),
            QStringLiteral("friends-list-%1").arg(appearance == Appearance::dark ? "dark" : "light"));
        keepShot(onGround(grabbed(*content), ground),
            QStringLiteral("friends-list-content-%1").arg(appearance == Appearance::dark ? "dark" : "light"));

        // The hovered row's ground and the dimmed pill are drawn.
        FriendRow* hovered = section.row(sample[1].id);
        const QImage row = grabbed(*hovered);
        QVERIFY(near(row.pixelColor(row.width() / 2, 2), Palette::stage().current(hovered), 3));
        // A resting pet is faded, a working one is not.
        QVERIFY(hovered->look().petOpacity == 1.0);
    }
};

KERPLIN_TEST(FriendsSectionTest)
#include "FriendsSectionTest.moc"
