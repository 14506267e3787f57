/*
 * Drives the invite page, its shared controls and the empty-friends card against a store on the
 * local test service, signed in with two other users whose invite codes are known. Each test
 * builds its own fixture, shows a widget laid out at the popover's page width, and then types,
 * clicks or opens invite links. It checks the requests the service logged, the control state,
 * focus and back requests. Joining, link codes waiting in the store, the timed copy confirmation
 * and the pixel colours in both appearances are each covered.
 */
#include "BundleFonts.h"
#include "FocusInLog.h"
#include "FriendStoreFixture.h"
#include "PopoverFixture.h"
#include "PopoverPictures.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "core/AppInfo.h"
#include "friends/views/EmptyFriendsCard.h"
#include "friends/views/InviteActions.h"
#include "friends/views/InviteStage.h"
#include "friends/views/InviteView.h"
#include "friends/views/PetTrio.h"
#include "pixel/PixelLayer.h"
#include "ui/FocusHandOver.h"
#include "ui/Palette.h"
#include "ui/RoundedTextButton.h"
#include "ui/WrappedText.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;
using namespace std::chrono_literals;

// Registered so that Appearance can be a column in QTest data tables.
Q_DECLARE_METATYPE(Appearance)

namespace {
constexpr int pageWidth = PopoverView::pageWidth;
const QString joinRoute = QStringLiteral("/api/v1/friends");

// The widget is sized to the height its layout wants at the page width, and the layout is
// activated. Children then have final geometry before clicks or pixel checks.
void fit(QWidget& widget)
{
    widget.resize(pageWidth, widget.heightForWidth(pageWidth));
    widget.layout()->activate();
}

// The store on the local service, signed in, with a friend-to-be whose code is known.
struct InviteFixture : FriendStoreFixture
{
    // Request logging is cleared last, so the counts and bodies the tests read start at zero and
    // exclude the setup's own calls.
    InviteFixture()
    {
        signIn();
        makeStore();
        mochi = service.createUser({QStringLiteral("모찌")});
        service.state().user(mochi)->inviteCode = QStringLiteral("ABC");
        dubu = service.createUser({QStringLiteral("두부")});
        service.state().user(dubu)->inviteCode = QStringLiteral("DUBU77");
        service.clearRequests();
    }

    // Shown on its own at the page width; `shown` false leaves it hidden, as a page that is not
    // the popover's current one.
    std::unique_ptr<InviteView> makePage(bool shown = true)
    {
        // The view reads the fixture's store, pet and scheduler by reference, so the fixture must
        // outlive the page.
        auto page = std::make_unique<InviteView>(*store, pet, scheduler);
        // Every back request increments backs. Tests read it to see whether a join completed and
        // left the page.
        QObject::connect(page.get(), &InviteView::backRequested, [this] { ++backs; });
        fit(*page);
        if (shown)
            page->show();
        return page;
    }
    // This counts only POSTs to the friends route, which is the join request.
    int joins() const { return count(QStringLiteral("POST"), joinRoute); }
    QList<QJsonObject> joinBodies() const
    {
        QList<QJsonObject> bodies;
        for (const LoggedRequest& request : service.requests(QStringLiteral("POST"), joinRoute))
            bodies << request.json();
        return bodies;
    }
    // The expected request body for a join with the given code.
    static QJsonObject body(const QString& code) { return {{QStringLiteral("inviteCode"), code}}; }

    Published<PetKind> pet {PetKind::hobbang};
    int backs = 0;
    qint64 mochi = 0;
    qint64 dubu = 0;
};

void openField(InviteActions& actions)
{
    // Clicking the enter-code button opens the field block. QVERIFY returns early from this helper
    // on failure, so callers carry on.
    QTest::mouseClick(actions.enterCodeButton(), Qt::LeftButton);
    QVERIFY(actions.fieldBlock()->isVisible());
}
} // namespace

// The invite controls, page and card: what joining shows, an invite link's code taken over, the
// copy confirmation, and the looks in both appearances.
class InvitePageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerBundleFonts(); }

    void aBlankFieldOrALinkWithoutACodeJoinsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
        QTest::newRow("a link without a code") << QStringLiteral("https://kerplin.app/invite/");
    }
    void aBlankFieldOrALinkWithoutACodeJoinsNothing()
    {
        QFETCH(QString, typed);
        InviteFixture f;
        const auto page = f.makePage();
        InviteActions& actions = *page->actions();
        QVERIFY(!actions.fieldBlock()->isVisible());
        openField(actions);
        QTest::keyClicks(actions.codeField(), typed);
        // The confirm button follows hasText, so it is disabled for empty or all-space text. For
        // the link without a code it is still enabled, yet submitting sends nothing.
        QCOMPARE(actions.confirmButton()->isEnabled(), InviteActionsLook::hasText(typed));
        QTest::keyClick(actions.codeField(), Qt::Key_Return);
        // After the event queue settles, no join was posted and the field still shows the text
        // exactly as typed, with no back.
        QVERIFY(f.settle());
        QCOMPARE(f.joins(), 0);
        QVERIFY(!actions.state().joining);
        QVERIFY(actions.fieldBlock()->isVisible());
        QCOMPARE(actions.codeField()->text(), typed);
        QCOMPARE(f.backs, 0);
    }

    void aFailedJoinKeepsTheTextAndASuccessfulOneGoesBack()
    {
        InviteFixture f;
        const auto page = f.makePage();
        InviteActions& actions = *page->actions();
        openField(actions);
        QTest::keyClicks(actions.codeField(), QStringLiteral(" nope42"));
        // The one join is held for 200 ms so that the busy state can be checked and a second
        // submit attempted during it.
        f.service.injectFault(QStringLiteral("POST"), joinRoute, Fault::delay(200).only(1));
        QTest::keyClick(actions.codeField(), Qt::Key_Return);
        // While the service thinks, a second submit does nothing.
        QVERIFY(actions.state().joining);
        QCOMPARE(actions.confirmButton()->text(), QStringLiteral("확인 중…"));
        QVERIFY(!actions.confirmButton()->isEnabled());
        actions.submit();
        QTRY_VERIFY(!actions.state().joining);
        // Only one body was sent, so the extra submit was ignored. The code in the body is trimmed
        // and upper-cased from " nope42".
        QCOMPARE(f.joinBodies(), QList<QJsonObject> {InviteFixture::body(QStringLiteral("NOPE42"))});
        // The service's message stands under the field, which keeps the text as typed.
        QVERIFY(actions.message()->isVisible());
        QCOMPARE(actions.message()->text(), QStringLiteral("초대 코드를 찾을 수 없어요. 다시 확인해 주세요"));
        // Said with the field and its button while it shows.
        QCOMPARE(actions.codeField()->accessibleDescription(), actions.message()->text());
        QCOMPARE(actions.confirmButton()->accessibleDescription(), actions.message()->text());
        QCOMPARE(actions.codeField()->text(), QStringLiteral(" nope42"));
        QCOMPARE(actions.confirmButton()->text(), QStringLiteral("확인"));
        QVERIFY(actions.confirmButton()->isEnabled());
        QCOMPARE(f.backs, 0);

        // The own code: the service's other message.
        actions.codeField()->selectAll();
        // Typing the user's own code gives a different service refusal, shown in the same place.
        QTest::keyClicks(actions.codeField(), f.service.user(f.me)->inviteCode);
        QTest::mouseClick(actions.confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(actions.message()->text(), QStringLiteral("내 초대 코드로는 친구를 추가할 수 없어요"));

        // Corrected: the friend joins, the field closes and empties, the page goes back.
        actions.codeField()->selectAll();
        // A pasted invite link is reduced to its code, upper-cased: "abc" is sent as "ABC". The
        // message and descriptions clear as soon as it is submitted.
        QTest::keyClicks(actions.codeField(), QStringLiteral("https://kerplin.app/invite/abc"));
        QTest::mouseClick(actions.confirmButton(), Qt::LeftButton);
        QVERIFY(!actions.message()->isVisible());
        QCOMPARE(actions.codeField()->accessibleDescription(), QString());
        QTRY_COMPARE(f.backs, 1);
        QCOMPARE(f.joinBodies().last(), InviteFixture::body(QStringLiteral("ABC")));
        QCOMPARE(f.names(), QStringList {QStringLiteral("모찌")});
        QVERIFY(!actions.fieldBlock()->isVisible());
        QCOMPARE(actions.codeField()->text(), QString());
        // The footnote now counts the one friend who joined.
        QCOMPARE(page->footnote()->text(), QStringLiteral("지금 친구 1명 · 초대는 몇 명이든 할 수 있어요"));
    }

    // A join typed and sent by keys closes the field and gives the keyboard back to the button
    // that opened it, straight from the field: it takes no other control on the way.
    void aJoinByKeysGivesTheFocusBackToItsButton()
    {
        InviteFixture f;
        const auto page = f.makePage();
        // The window must be active, or keyboard focus and focus-in events would not be delivered.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        InviteActions& actions = *page->actions();
        actions.enterCodeButton()->setFocus(Qt::TabFocusReason);
        // Space on the focused button opens the field and moves focus into it.
        QTest::keyClick(actions.enterCodeButton(), Qt::Key_Space);
        QTRY_COMPARE(QApplication::focusWidget(), actions.codeField());
        QTest::keyClicks(actions.codeField(), QStringLiteral("abc"));
        // The log is created after typing, so it records only focus-ins caused by the join. A
        // single entry proves that focus went straight back to the button.
        FocusInLog log;
        QTest::keyClick(actions.codeField(), Qt::Key_Return);
        QTRY_COMPARE(f.backs, 1);
        QVERIFY(!actions.fieldBlock()->isVisible());
        QCOMPARE(QApplication::focusWidget(), actions.enterCodeButton());
        QCOMPARE(log.take(), QList<QWidget*> {actions.enterCodeButton()});
    }

    // A join ends once the store lists the new friend, and the page goes back naming the friend's
    // row as where the page that comes back lands (the focus then passes through no control of
    // this page). Whose list load failed waits for a later one, still joining, at most a while;
    // then it goes back naming nothing.
    void aJoinGoesBackToTheNewFriendOnceListed_data()
    {
        QTest::addColumn<bool>("listedLater");
        QTest::addColumn<bool>("everListed");
        QTest::newRow("listed at once") << false << true;
        QTest::newRow("listed by a later load") << true << true;
        QTest::newRow("never listed") << true << false;
    }
    void aJoinGoesBackToTheNewFriendOnceListed()
    {
        QFETCH(bool, listedLater);
        QFETCH(bool, everListed);
        InviteFixture f;
        QList<QWidget*> landed;
        QWidget window;
        auto* page = new InviteView(*f.store, f.pet, f.scheduler, &window);
        QObject::connect(page, &InviteView::backRequested, &window,
            [&] { landed << FocusHandOver::withReturnKey(&window, QStringLiteral("invite")); });
        fit(*page);
        // What the page that comes back would show: the new friend's row, and "친구 초대".
        auto* row = new QPushButton(QStringLiteral("모찌"), &window);
        FocusHandOver::setReturnKey(row, QStringLiteral("friend:") + QString::number(f.mochi));
        auto* invite = new QPushButton(QStringLiteral("친구 초대"), &window);
        FocusHandOver::setReturnKey(invite, QStringLiteral("invite"));
        window.show();
        InviteActions& actions = *page->actions();
        openField(actions);
        QTest::keyClicks(actions.codeField(), QStringLiteral("abc"));
        // The first list load after the join fails with a 500, so the store does not yet list the
        // new friend and the join stays open.
        if (listedLater)
            f.service.injectFault(QStringLiteral("GET"), FriendStoreFixture::listRoute,
                Fault::error(500, QStringLiteral("INTERNAL")).only(1));
        QTest::keyClick(actions.codeField(), Qt::Key_Return);
        QVERIFY(f.settle());
        if (listedLater) {
            QVERIFY(landed.isEmpty());
            QVERIFY(actions.state().joining);
            // A later refresh lists the friend and ends the join. Otherwise, newFriendWait running
            // out ends it naming nothing, which lands on the invite button.
            if (everListed)
                f.store->refresh();
            else
                f.scheduler.advance(InviteActions::newFriendWait);
            QVERIFY(f.settle());
        }
        QCOMPARE(landed, QList<QWidget*> {everListed ? static_cast<QWidget*>(row) : invite});
        QVERIFY(!actions.state().joining);
        // The landing lasted as long as the join.
        QCOMPARE(FocusHandOver::withReturnKey(&window, QStringLiteral("invite")), invite);
    }

    void theEnterCodeButtonTogglesTheFieldAndShowingAnewStartsAfresh()
    {
        InviteFixture f;
        const auto page = f.makePage();
        InviteActions& actions = *page->actions();
        openField(actions);
        QTest::keyClicks(actions.codeField(), QStringLiteral("nope42"));
        QTest::keyClick(actions.codeField(), Qt::Key_Return);
        QTRY_VERIFY(actions.message()->isVisible());
        // Closing keeps the text for the next opening, and clears the message.
        QTest::mouseClick(actions.enterCodeButton(), Qt::LeftButton);
        // The same button closes the field; opening it again shows the earlier text but not the
        // refusal message.
        QVERIFY(!actions.fieldBlock()->isVisible());
        openField(actions);
        QCOMPARE(actions.codeField()->text(), QStringLiteral("nope42"));
        QVERIFY(!actions.message()->isVisible());

        // Hiding and showing the page closes the field and returns every control state to its
        // defaults.
        page->hide();
        page->show();
        QVERIFY(!actions.fieldBlock()->isVisible());
        QCOMPARE(actions.state(), InviteActions::State());
    }

    void anInviteLinksCodeIsTakenOverAndJoined()
    {
        InviteFixture f;
        // Waiting before the page is shown, as when the link opened the popover.
        f.store->openInviteLink(QUrl(QStringLiteral("kerplin://invite/abc")));
        // The page is created hidden, so the pending code stays in the store and no join is sent
        // yet.
        const auto page = f.makePage(false);
        QCoreApplication::processEvents();
        QCOMPARE(f.joins(), 0);
        QVERIFY(f.store->pendingInviteCode().has_value());
        // Showing the page takes the code out of the store, fills it upper-cased, and starts
        // joining at once.
        page->show();
        QCOMPARE(f.store->pendingInviteCode(), std::nullopt);
        QCOMPARE(page->actions()->codeField()->text(), QStringLiteral("ABC"));
        QVERIFY(page->actions()->state().joining);
        QTRY_COMPARE(f.backs, 1);
        QCOMPARE(f.joinBodies(), QList<QJsonObject> {InviteFixture::body(QStringLiteral("ABC"))});

        // Arriving while the page is shown; a refusal stays on the page.
        f.store->openInviteLink(QUrl(QStringLiteral("kerplin://invite/gone99")));
        // With the page already shown, the second link is joined straight away, which makes 2
        // joins. Its refusal stays on the page, so backs stays at 1.
        QTRY_COMPARE(f.joins(), 2);
        QTRY_VERIFY(page->actions()->message()->isVisible());
        QCOMPARE(page->actions()->codeField()->text(), QStringLiteral("GONE99"));
        QCOMPARE(f.backs, 1);
        QCOMPARE(f.store->pendingInviteCode(), std::nullopt);
    }

    void aCodeArrivingDuringAJoinWaitsInTheField()
    {
        InviteFixture f;
        const auto page = f.makePage();
        InviteActions& actions = *page->actions();
        openField(actions);
        QTest::keyClicks(actions.codeField(), QStringLiteral("abc"));
        // The first join is held for 300 ms so that the second link arrives during it.
        f.service.injectFault(QStringLiteral("POST"), joinRoute, Fault::delay(300).only(1));
        QTest::keyClick(actions.codeField(), Qt::Key_Return);
        f.store->openInviteLink(QUrl(QStringLiteral("kerplin://invite/dubu77")));
        // The new code replaces the field text and is cleared from the store while the first join
        // is still running.
        QTRY_COMPARE(actions.codeField()->text(), QStringLiteral("DUBU77"));
        QCOMPARE(f.store->pendingInviteCode(), std::nullopt);
        QVERIFY(actions.state().joining);

        // The first join succeeds; the code that came meanwhile is kept, not sent, and the page
        // stays so it can be confirmed.
        QTRY_VERIFY(!actions.state().joining);
        QVERIFY(f.settle());
        QCOMPARE(f.joins(), 1);
        QCOMPARE(actions.codeField()->text(), QStringLiteral("DUBU77"));
        QVERIFY(actions.fieldBlock()->isVisible());
        QCOMPARE(f.backs, 0);
        QTest::mouseClick(actions.confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(f.backs, 1);
        QCOMPARE(f.names().size(), 2);
    }

    void theCopyConfirmationOnlyAfterACopy()
    {
        InviteFixture f;
        const auto page = f.makePage();
        InviteActions& actions = *page->actions();
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("kept"));
        // Without a known code the label shows placeholder dots, and the copy button leaves the
        // clipboard and its own text untouched.
        QCOMPARE(page->stage()->codeLabel()->text(), QStringLiteral("······"));

        // No code known: nothing copied, nothing confirmed.
        QTest::mouseClick(actions.copyButton(), Qt::LeftButton);
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));
        QCOMPARE(actions.copyButton()->text(), QStringLiteral("초대 링크 복사"));
        QCOMPARE(actions.copyButton()->accessibleDescription(), QString());

        // Setting the store's code updates the label and the button's description without further
        // events.
        f.store->inviteCode = QStringLiteral("K7PQ2M");
        QCOMPARE(page->stage()->codeLabel()->text(), QStringLiteral("K7PQ2M"));
        // The copy button says the code the link carries.
        QTRY_COMPARE(actions.copyButton()->accessibleDescription(), QStringLiteral("내 초대 코드 K7PQ2M"));
        QTest::mouseClick(actions.copyButton(), Qt::LeftButton);
        // The copied text is the store's invite link, ending in the code. Where the platform has a
        // selection clipboard, it receives the same text.
        QCOMPARE(clipboard->text(), f.store->inviteLink());
        QVERIFY(clipboard->text().endsWith(QStringLiteral("/invite/K7PQ2M")));
        if (clipboard->supportsSelection())
            QCOMPARE(clipboard->text(QClipboard::Selection), clipboard->text());
        QCOMPARE(actions.copyButton()->text(), QStringLiteral("복사했어요"));
        QCOMPARE(actions.copyButton()->style().mark, RoundedTextButton::Mark::checkmark);
        // Meanwhile the button takes no clicks.
        clipboard->setText(QStringLiteral("other"));
        // While the confirmation shows, a click copies nothing, so the clipboard keeps the text
        // set just before.
        QTest::mouseClick(actions.copyButton(), Qt::LeftButton);
        QCOMPARE(clipboard->text(), QStringLiteral("other"));
        // The confirmation lasts exactly 1400 ms on the virtual scheduler: it is still on at 1399
        // ms and gone at 1400 ms, when the label and the enabled state return.
        f.scheduler.advance(1399ms);
        QVERIFY(actions.state().copied);
        f.scheduler.advance(1ms);
        QVERIFY(!actions.state().copied);
        QCOMPARE(actions.copyButton()->text(), QStringLiteral("초대 링크 복사"));
        QVERIFY(actions.copyButton()->isEnabled());
    }

    void theCardNeverTakesALinksCode()
    {
        InviteFixture f;
        f.store->inviteCode = QStringLiteral("K7PQ2M");
        EmptyFriendsCard card(*f.store, f.pet, f.scheduler);
        fit(card);
        card.show();
        // Unlike the page, the card leaves the link's code pending in the store and sends no join,
        // while showing the user's own code.
        f.store->openInviteLink(QUrl(QStringLiteral("kerplin://invite/abc")));
        QVERIFY(f.settle());
        QCOMPARE(f.store->pendingInviteCode(), std::optional<QString>(QStringLiteral("ABC")));
        QCOMPARE(f.joins(), 0);
        QCOMPARE(card.codeLabel()->text(), QStringLiteral("K7PQ2M"));
        // Its controls join like the page's, without going anywhere.
        openField(*card.actions());
        QTest::keyClicks(card.actions()->codeField(), QStringLiteral("abc"));
        QTest::keyClick(card.actions()->codeField(), Qt::Key_Return);
        // A join from the card's field adds the friend without any back request, because the card
        // has no page to leave.
        QTRY_COMPARE(f.names(), QStringList {QStringLiteral("모찌")});
        // The list may be reloaded before the join's answer closes the field.
        QTRY_VERIFY(!card.actions()->fieldBlock()->isVisible());
    }

    // The seats are drawn faint by themselves, so they still show while the whole page fades
    // in or out (a page slide) and at rest.
    void theSeatsStayFaintInsideAFadingPage_data()
    {
        QTest::addColumn<double>("pageOpacity");
        QTest::newRow("at rest") << 1.0;
        QTest::newRow("sliding") << 0.6;
    }
    void theSeatsStayFaintInsideAFadingPage()
    {
        QFETCH(double, pageOpacity);
        QWidget host;
        // A white, self-filling host makes the expected colour a simple blend of the seat's colour
        // over white.
        QPalette white = host.palette();
        white.setColor(QPalette::Window, Qt::white);
        host.setPalette(white);
        host.setAutoFillBackground(true);
        auto* page = new QWidget(&host);
        auto* trio = new PetTrio(PetKind::choco, page);
        trio->adjustSize();
        page->resize(trio->size());
        host.resize(trio->size());
        auto* fade = new QGraphicsOpacityEffect;
        fade->setOpacity(pageOpacity);
        page->setGraphicsEffect(fade);
        const QImage image = host.grab().toImage();
        // The seat's body colour at the seat's faintness and the page's, over white.
        const double alpha = PetTrio::seatOpacity * pageOpacity;
        const QColor body(QStringLiteral("#B9B1A6"));
        const auto over = [alpha](int c) { return qRound(255 - alpha * (255 - c)); };
        const QColor expected(over(body.red()), over(body.green()), over(body.blue()));
        // Both seats must show more than 100 pixels matching that colour. The failure message
        // reports the count found and the colour expected.
        for (PixelLayer* seat : {trio->leftSeat(), trio->rightSeat()})
            QVERIFY2(count(image, seat->geometry(), expected, 4) > 100,
                qPrintable(QStringLiteral("%1 pixels of %2")
                               .arg(count(image, seat->geometry(), expected, 4))
                               .arg(expected.name())));
    }

    void theFootnoteCountsFriends_data()
    {
        QTest::addColumn<int>("friends");
        QTest::addColumn<QString>("text");
        // With no friends the footnote drops the count part and keeps only the second sentence.
        QTest::newRow("none") << 0 << QStringLiteral("초대는 몇 명이든 할 수 있어요");
        QTest::newRow("two") << 2 << QStringLiteral("지금 친구 2명 · 초대는 몇 명이든 할 수 있어요");
    }
    void theFootnoteCountsFriends()
    {
        QFETCH(int, friends);
        QTEST(InviteView::footnoteText(friends), "text");
    }

    void thePageAndTheCardInThePopover_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void thePageAndTheCardInThePopover()
    {
        QFETCH(Appearance, appearance);
        InviteFixture f;
        f.store->inviteCode = QStringLiteral("K7PQ2M");
        // The card is placed on the home page and the invite page is added beside it. The pictures
        // object shoots the root in the row's appearance and maps child widgets into root
        // coordinates.
        PopoverFixture popover(true);
        popover.appearance.setMode(AppearanceMode::light);
        std::unique_ptr<PopoverView> root(popover.makeRoot());
        auto* page = new InviteView(*f.store, f.pet, f.scheduler);
        root->setPage(PopoverPage::invite, page);
        auto* card = new EmptyFriendsCard(*f.store, f.pet, f.scheduler);
        root->setPage(PopoverPage::home, card);
        root->show();
        const PopoverPictures pictures(*root, popover.appearance, appearance, QStringLiteral("invite"));

        QImage image = pictures.shoot(QStringLiteral("card"));
        const QRect cardArea = pictures.inRoot(card);
        QVERIFY(cardArea.height() > 200);
        // The card checks are an inset fill in the empty-card colour, a dashed border colour, the
        // copy button in ink and the enter-code button in surface. The thresholds scale with each
        // area's width.
        QVERIFY(count(image, cardArea.adjusted(4, 4, -4, -4), Palette::emptyCard().resolved(appearance))
            > cardArea.width() * 40);
        QVERIFY(count(image, cardArea, Palette::dashed().resolved(appearance)) > 200);
        const QRect copyArea = pictures.inRoot(card->actions()->copyButton());
        QVERIFY(count(image, copyArea.adjusted(10, 2, -10, -2), Palette::ink().resolved(appearance))
            > copyArea.width() * 20);
        const QRect enterArea = pictures.inRoot(card->actions()->enterCodeButton());
        QVERIFY(count(image, enterArea.adjusted(10, 2, -10, -2), Palette::surface().resolved(appearance))
            > enterArea.width() * 20);

        // The slide is finished first so the shot shows the invite page at rest, not
        // mid-animation.
        root->setSignedInPage(PopoverPage::invite);
        root->finishSliding();
        image = pictures.shoot(QStringLiteral("page"));
        const QRect stage = pictures.inRoot(page->stage());
        QVERIFY(count(image, stage.adjusted(2, 14, -2, -14), Palette::stage().resolved(appearance))
            > stage.width() * 40);
        // The code in the page's ink.
        const QRect code = pictures.inRoot(page->stage()->codeLabel());
        // The code label must contain ink-coloured pixels (the test passes 40 as an extra
        // argument), which shows the code drawn in the page's ink.
        QVERIFY(count(image, code, Palette::ink().resolved(appearance), 40) > 30);

        // The field open with a message, and the copy confirmation.
        openField(*page->actions());
        // A refused code leaves the field open with its message. The copy click puts the button
        // into its confirmation, whose area must show the stage colour.
        QTest::keyClicks(page->actions()->codeField(), QStringLiteral("nope42"));
        QTest::keyClick(page->actions()->codeField(), Qt::Key_Return);
        QTRY_VERIFY(page->actions()->message()->isVisible());
        QTest::mouseClick(page->actions()->copyButton(), Qt::LeftButton);
        image = pictures.shoot(QStringLiteral("page-field"));
        const QRect copied = pictures.inRoot(page->actions()->copyButton());
        QVERIFY(count(image, copied.adjusted(10, 2, -10, -2), Palette::stage().resolved(appearance))
            > copied.width() * 20);
    }
};

KERPLIN_TEST(InvitePageTest)
#include "InvitePageTest.moc"
