#include "ActivePanel.h"
#include "BundleFonts.h"
#include "FocusWalk.h"
#include "FriendStoreFixture.h"
#include "PixelText.h"
#include "PopoverFixture.h"
#include "PopoverPictures.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "core/ProfileSync.h"
#include "friends/views/ProfilePetTile.h"
#include "popover/myprofile/DayBand.h"
#include "popover/myprofile/DayBox.h"
#include "popover/myprofile/InviteCodeSection.h"
#include "popover/myprofile/MyProfileView.h"
#include "popover/myprofile/NicknameEditor.h"
#include "popover/myprofile/NicknameField.h"
#include "popover/myprofile/WeekSummary.h"
#include "popover/panel/PopoverPanel.h"
#include "ui/BackButton.h"
#include "ui/BackHeader.h"
#include "ui/FocusRing.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/RoundedTextButton.h"
#include "ui/StatusBadge.h"
#include "ui/SymbolButton.h"
#include "ui/WrappedText.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QUrlQuery>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(Appearance)
Q_DECLARE_METATYPE(ActivityStatus)
Q_DECLARE_METATYPE(std::optional<StatusIcon>)

namespace {
const QString mePath = QStringLiteral("/api/v1/me");
const QString daysPath = QStringLiteral("/api/v1/me/days");
const QString regeneratePath = QStringLiteral("/api/v1/me/invite-code/regenerate");

// How far the most strongly drawn pixel of `area` lies from `ground`, summed over the channels.
int strongest(const QImage& image, const QRect& area, QColor ground)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            most = std::max(most,
                std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue()));
        }
    return most;
}

// The own profile over a friends store, profile sync and activity sync on the local service,
// signed in as 모찌 with a known invite code, in virtual time.
struct ProfileFixture : FriendStoreFixture
{
    ProfileFixture()
    {
        signIn(QStringLiteral("모찌"));
        makeStore();
        profile = std::make_unique<ProfileSync>(state, isSignedIn, api);
        QObject::connect(
            profile.get(), &ProfileSync::inviteCodeChanged, store.get(), &FriendStore::takeInviteCode);
        state.nickname = QStringLiteral("모찌");
        store->inviteCode = QStringLiteral("K7PQ2M");
        service.clearRequests();
    }

    MyProfileView::Services services()
    {
        return {state, *store, *profile, activity, clock, calendar, scheduler};
    }
    MyProfileView& makePage()
    {
        page = std::make_unique<MyProfileView>(services());
        QObject::connect(page.get(), &MyProfileView::backRequested, [this] { ++backs; });
        QObject::connect(page.get(), &MyProfileView::changePetRequested, [this] { ++petChanges; });
        page->resize(PopoverView::pageWidth, page->heightForWidth(PopoverView::pageWidth));
        page->show();
        page->layout()->activate();
        return *page;
    }
    // Relays the layout after the page changed what it shows.
    void relayout()
    {
        QCoreApplication::processEvents();
        page->resize(PopoverView::pageWidth, page->heightForWidth(PopoverView::pageWidth));
        page->layout()->activate();
    }
    void openEditor()
    {
        QTest::mouseClick(page->nickname()->editButton(), Qt::LeftButton);
        relayout();
        QVERIFY(page->nickname()->field()->isVisible());
    }
    QStringList patches() const
    {
        QStringList bodies;
        for (const LoggedRequest& request : service.requests(QStringLiteral("PATCH"), mePath))
            bodies << QString::fromUtf8(QJsonDocument(request.json()).toJson(QJsonDocument::Compact));
        return bodies;
    }
    void startRecording()
    {
        activity.start();
        QVERIFY(activity.isRecording());
        QVERIFY(settle());
        service.clearRequests();
    }

    AppState state {defaults, clock, calendar};
    std::unique_ptr<ProfileSync> profile;
    ActivitySync activity {{state, api, tokenStore, scheduler, isSignedIn}};
    std::unique_ptr<MyProfileView> page;
    int backs = 0;
    int petChanges = 0;
};

// A composition in progress, or its end when `preedit` is empty.
// The page in the panel the application shows, at its height, activated.
struct ProfileInPanel
{
    ProfileInPanel(
        ProfileFixture& f, Appearance appearance, std::function<void()> onBack = [] {})
    {
        popover.appearance.setMode(
            appearance == Appearance::dark ? AppearanceMode::dark : AppearanceMode::light);
        panel = std::make_unique<PopoverPanel>([&](QWidget* parent) {
            root = popover.makeRoot(parent);
            page = new MyProfileView(f.services());
            QObject::connect(page, &MyProfileView::backRequested, std::move(onBack));
            root->setPage(PopoverPage::profile, page);
            root->setSignedInPage(PopoverPage::profile, false);
            return root;
        });
        active = showActive(*panel, *root);
    }

    PopoverFixture popover {true};
    PopoverView* root = nullptr;
    MyProfileView* page = nullptr;
    std::unique_ptr<PopoverPanel> panel;
    bool active = false;
};

void compose(QWidget* field, const QString& preedit, const QString& commit = {})
{
    QInputMethodEvent event(preedit, {});
    if (!commit.isEmpty() || preedit.isEmpty())
        event.setCommitString(commit);
    QCoreApplication::sendEvent(field, &event);
}
} // namespace

// The own profile page against the local service: the nickname editor and its limit, saving,
// the invite code copied and renewed, paging through days and loading them, what the card
// shows, and the page in the popover in both appearances.
class MyProfilePageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerBundleFonts(); }

    void theEditorOpensWithTheNameAndTheFocus()
    {
        ProfileFixture f;
        MyProfileView& page = f.makePage();
        QVERIFY(page.nickname()->nameText()->isVisible());
        QCOMPARE(page.nickname()->nameText()->text(), QStringLiteral("모찌"));
        QVERIFY(!page.nickname()->field()->isVisible());
        QCOMPARE(page.nickname()->editButton()->toolTip(), QStringLiteral("닉네임 수정"));
        page.activateWindow();
        // The field has the focus before it takes the name: a screen reader takes a caret moved
        // in a field without the focus for the focus itself, and then says nothing.
        bool focusedFirst = false;
        connect(page.nickname()->field(), &QLineEdit::textChanged, this,
            [&] { focusedFirst = page.focusWidget() == page.nickname()->field(); });
        f.openEditor();
        QVERIFY(focusedFirst);
        QCOMPARE(page.nickname()->field()->text(), QStringLiteral("모찌"));
        QVERIFY(!page.nickname()->nameText()->isVisible());
        // The focus arrives on the next turn of the event loop.
        QTRY_COMPARE(page.focusWidget(), page.nickname()->field());
    }

    void theFieldKeepsTwelveCharacters()
    {
        ProfileFixture f;
        // A longer name from elsewhere opens already cut.
        f.state.nickname = QStringLiteral("가나다라마바사아자차카타파하");
        MyProfileView& page = f.makePage();
        f.openEditor();
        NicknameField* field = page.nickname()->field();
        QCOMPARE(field->text(), QStringLiteral("가나다라마바사아자차카타"));
        field->clear();
        // Typed: the thirteenth key press leaves the first twelve.
        QTest::keyClicks(field, QStringLiteral("abcdefghijklm"));
        QCOMPARE(field->text(), QStringLiteral("abcdefghijkl"));

        // Pasted: twenty become twelve; a family emoji is one character.
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString family = QStringLiteral("👨‍👩‍👧‍👦");
        const QList<std::pair<QString, QString>> pastes {
            {QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("abcdefghijkl")},
            {QStringLiteral("abcdefghijk") + family + QStringLiteral("xyz"),
                QStringLiteral("abcdefghijk") + family},
        };
        for (const auto& [pasted, kept] : pastes) {
            field->clear();
            clipboard->setText(pasted);
            QTest::keySequence(field, QKeySequence::Paste);
            QCOMPARE(field->text(), kept);
        }
    }

    void anUnfinishedHangulCompositionIsLeftAlone()
    {
        ProfileFixture f;
        MyProfileView& page = f.makePage();
        f.openEditor();
        NicknameField* field = page.nickname()->field();
        const QString eleven = QStringLiteral("가나다라마바사아자차카");
        field->setText(eleven);
        field->end(false);

        // 한 built from jamo: nothing is cut while it is composed, and it fits once committed.
        for (const QString& step : {QStringLiteral("ㅎ"), QStringLiteral("하"), QStringLiteral("한")}) {
            compose(field, step);
            QVERIFY(field->isComposing());
            QCOMPARE(field->text(), eleven);
        }
        compose(field, {}, QStringLiteral("한"));
        QVERIFY(!field->isComposing());
        QCOMPARE(field->text(), eleven + QStringLiteral("한"));

        // A thirteenth syllable committed while the input method already composes the next: the
        // composition stays untouched until it ends, then the limit applies.
        compose(field, QStringLiteral("ㄱ"), QStringLiteral("글"));
        QVERIFY(field->isComposing());
        QCOMPARE(field->text(), eleven + QStringLiteral("한글"));
        QCOMPARE(field->inputMethodQuery(Qt::ImSurroundingText).toString(), eleven + QStringLiteral("한글"));
        compose(field, {}, QStringLiteral("가"));
        QVERIFY(!field->isComposing());
        QCOMPARE(field->text(), eleven + QStringLiteral("한"));
    }

    void savingTheName()
    {
        ProfileFixture f;
        MyProfileView& page = f.makePage();

        // Only spaces around the current name: closed without a request.
        f.openEditor();
        page.nickname()->field()->setText(QStringLiteral("  모찌 "));
        QTest::keyClick(page.nickname()->field(), Qt::Key_Return);
        QTRY_VERIFY(!page.nickname()->state().editing);
        QVERIFY(f.settle());
        QCOMPARE(f.patches(), QStringList());

        // A refusal: the service's message under the field, the text kept.
        f.openEditor();
        page.nickname()->field()->setText(QStringLiteral("새 이름"));
        f.service.injectFault(QStringLiteral("PATCH"), mePath,
            Fault::error(400, QStringLiteral("INVALID_INPUT"), QStringLiteral("이름이 너무 길어요")).only(1));
        f.service.injectFault(QStringLiteral("PATCH"), mePath, Fault::delay(150).only(1));
        QTest::mouseClick(page.nickname()->saveButton(), Qt::LeftButton);
        // While it saves, the field and the button are off and a second submit does nothing.
        QVERIFY(f.profile->isSavingNickname());
        QVERIFY(!page.nickname()->field()->isEnabled());
        QVERIFY(!page.nickname()->saveButton()->isEnabled());
        QCOMPARE(page.nickname()->saveButton()->opacity(), 0.45);
        page.nickname()->save();
        QTRY_VERIFY(page.nickname()->error()->isVisible());
        QCOMPARE(page.nickname()->error()->text(), QStringLiteral("이름이 너무 길어요"));
        // Said with the field and its button while it shows.
        QCOMPARE(page.nickname()->field()->accessibleDescription(), page.nickname()->error()->text());
        QCOMPARE(page.nickname()->saveButton()->accessibleDescription(), page.nickname()->error()->text());
        QCOMPARE(page.nickname()->field()->text(), QStringLiteral("새 이름"));
        QVERIFY(page.nickname()->field()->isEnabled());
        QCOMPARE(page.nickname()->saveButton()->opacity(), 1.0);
        QCOMPARE(f.patches(), QStringList {R"({"nickname":"새 이름"})"});
        QCOMPARE(f.state.nickname(), QStringLiteral("모찌"));

        // Corrected and saved: the editor closes on the new name, the message gone.
        page.nickname()->field()->setText(QStringLiteral(" 두부 "));
        QTest::keyClick(page.nickname()->field(), Qt::Key_Return);
        QTRY_VERIFY(!page.nickname()->state().editing);
        f.relayout();
        QVERIFY(!page.nickname()->error()->isVisible());
        QCOMPARE(page.nickname()->field()->accessibleDescription(), QString());
        QVERIFY(!page.nickname()->field()->isVisible());
        QCOMPARE(page.nickname()->nameText()->text(), QStringLiteral("두부"));
        QCOMPARE(f.patches().last(), QStringLiteral(R"({"nickname":"두부"})"));
        QCOMPARE(f.service.user(f.me)->nickname, std::optional<QString>(QStringLiteral("두부")));

        // Opening again clears a message of the last time.
        f.openEditor();
        QCOMPARE(page.nickname()->state().error, std::nullopt);
    }

    void copyConfirmsForOnePointFourSecondsOnlyWhenCopied()
    {
        ProfileFixture f;
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("kept"));
        f.store->inviteCode = QString();
        MyProfileView& page = f.makePage();
        // No code yet: dots, and neither button takes a click.
        QCOMPARE(page.inviteCode()->codeText()->text(), QStringLiteral("······"));
        QVERIFY(!page.inviteCode()->copyButton()->isEnabled());
        QVERIFY(!page.inviteCode()->regenerateButton()->isEnabled());
        QTest::mouseClick(page.inviteCode()->copyButton(), Qt::LeftButton);
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));
        QCOMPARE(page.inviteCode()->copyButton()->text(), QStringLiteral("복사"));

        f.store->inviteCode = QStringLiteral("K7PQ2M");
        QTRY_COMPARE(page.inviteCode()->codeText()->text(), QStringLiteral("K7PQ2M"));
        QVERIFY(page.inviteCode()->copyButton()->isEnabled());
        QTest::mouseClick(page.inviteCode()->copyButton(), Qt::LeftButton);
        // The bare code, not a link.
        QCOMPARE(clipboard->text(), QStringLiteral("K7PQ2M"));
        QCOMPARE(page.inviteCode()->copyButton()->text(), QStringLiteral("복사했어요"));
        // A confirmation, not a disabled control: full strength, and it takes no press.
        QVERIFY(page.inviteCode()->copyButton()->isConfirming());
        QCOMPARE(page.inviteCode()->copyButton()->opacity(), 1.0);
        clipboard->setText(QStringLiteral("other"));
        QTest::mouseClick(page.inviteCode()->copyButton(), Qt::LeftButton);
        QTest::keyClick(page.inviteCode()->copyButton(), Qt::Key_Space);
        QCOMPARE(clipboard->text(), QStringLiteral("other"));
        f.scheduler.advance(1399ms);
        QCOMPARE(page.inviteCode()->copyButton()->text(), QStringLiteral("복사했어요"));
        f.scheduler.advance(1ms);
        QCOMPARE(page.inviteCode()->copyButton()->text(), QStringLiteral("복사"));
        QVERIFY(page.inviteCode()->copyButton()->isEnabled());
    }

    void renewingTheCodeAsksFirst()
    {
        ProfileFixture f;
        f.store->inviteCode = f.service.user(f.me)->inviteCode;
        const QString old = f.store->inviteCode();
        MyProfileView& page = f.makePage();
        QVERIFY(!page.inviteCode()->confirmRow()->isVisible());

        // The button opens and closes the question; 취소 closes it too.
        QTest::mouseClick(page.inviteCode()->regenerateButton(), Qt::LeftButton);
        QVERIFY(page.inviteCode()->confirmRow()->isVisible());
        QTest::mouseClick(page.inviteCode()->regenerateButton(), Qt::LeftButton);
        QVERIFY(!page.inviteCode()->confirmRow()->isVisible());
        QTest::mouseClick(page.inviteCode()->regenerateButton(), Qt::LeftButton);
        QTest::mouseClick(page.inviteCode()->cancelButton(), Qt::LeftButton);
        QVERIFY(!page.inviteCode()->confirmRow()->isVisible());
        QCOMPARE(f.count(QStringLiteral("POST"), regeneratePath), 0);

        // A failure: the old code stays and the message shows under the row.
        f.service.injectFault(QStringLiteral("POST"), regeneratePath, Fault::dropConnection());
        QTest::mouseClick(page.inviteCode()->regenerateButton(), Qt::LeftButton);
        QTest::mouseClick(page.inviteCode()->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(page.inviteCode()->error()->isVisible());
        QCOMPARE(page.inviteCode()->error()->text(), QStringLiteral("인터넷 연결을 확인해 주세요"));
        QVERIFY(!page.inviteCode()->confirmRow()->isVisible());
        QCOMPARE(page.inviteCode()->codeText()->text(), old);
        // The button the focus comes back to says why; the copy button says the code.
        QCOMPARE(page.inviteCode()->regenerateButton()->accessibleDescription(),
            page.inviteCode()->error()->text());
        QCOMPARE(
            page.inviteCode()->copyButton()->accessibleDescription(), QStringLiteral("내 초대 코드 ") + old);

        // Asked again, the message goes; while the service works the button says so.
        f.service.clearFaults();
        f.service.injectFault(QStringLiteral("POST"), regeneratePath, Fault::delay(150).only(1));
        QTest::mouseClick(page.inviteCode()->regenerateButton(), Qt::LeftButton);
        QVERIFY(!page.inviteCode()->error()->isVisible());
        QTest::mouseClick(page.inviteCode()->confirmButton(), Qt::LeftButton);
        QCOMPARE(page.inviteCode()->confirmButton()->text(), QStringLiteral("만드는 중…"));
        QVERIFY(!page.inviteCode()->confirmButton()->isEnabled());
        QTRY_VERIFY(!page.inviteCode()->regenerateButton()->isEnabled());
        QTRY_VERIFY(!page.inviteCode()->confirmRow()->isVisible());
        QVERIFY(!page.inviteCode()->error()->isVisible());
        const QString renewed = f.service.user(f.me)->inviteCode;
        QVERIFY(renewed != old);
        QTRY_COMPARE(page.inviteCode()->codeText()->text(), renewed);
        QVERIFY(page.inviteCode()->regenerateButton()->isEnabled());
        // The new code is said by the button that made it, and by the one that copies it.
        QCOMPARE(page.inviteCode()->regenerateButton()->accessibleDescription(),
            QStringLiteral("내 초대 코드 ") + renewed);
        QCOMPARE(page.inviteCode()->copyButton()->accessibleDescription(),
            QStringLiteral("내 초대 코드 ") + renewed);
        // One renewal taken; the dropped one the network stack may have sent twice.
        int taken = 0;
        for (const LoggedRequest& request : f.service.requests(QStringLiteral("POST"), regeneratePath))
            taken += !request.dropped;
        QCOMPARE(taken, 1);
    }

    void pagingThroughDays()
    {
        ProfileFixture f;
        // Yesterday 10:00-10:45 is stored; today has five minutes.
        const QDate today = FriendStoreFixture::start.date();
        f.defaults.setInteger(QStringLiteral("seconds-") + today.addDays(-1).toString(Qt::ISODate), 2700);
        f.defaults.setInteger(QStringLiteral("slots-") + today.addDays(-1).toString(Qt::ISODate),
            qint64((quint64(1) << 20) | (quint64(1) << 21)));
        MyProfileView& page = f.makePage();
        DayBox* box = page.dayBox();
        QCOMPARE(box->titleText()->text(), QStringLiteral("오늘 · 3월 4일 (수)"));
        QVERIFY(!box->forwardArrow()->isEnabled());
        QCOMPARE(box->forwardArrow()->opacity(), 0.35);
        QCOMPARE(box->backArrow()->opacity(), 1.0);

        QTest::mouseClick(box->backArrow(), Qt::LeftButton);
        QCOMPARE(page.day(), today.addDays(-1));
        QCOMPARE(box->titleText()->text(), QStringLiteral("3월 3일 (화)"));
        QCOMPARE(box->timeText()->text(), QStringLiteral("45분"));
        QCOMPARE(
            box->band()->accessibleName(), QStringLiteral("6시부터 24시까지 30분 칸 36개 중 작업한 칸 2개"));
        QVERIFY(box->band()->cells()[8] && box->band()->cells()[9]);
        QVERIFY(box->forwardArrow()->isEnabled());
        QCOMPARE(box->forwardArrow()->opacity(), 1.0);
        QTest::mouseClick(box->forwardArrow(), Qt::LeftButton);
        QCOMPARE(page.day(), today);
        QVERIFY(!box->forwardArrow()->isEnabled());
        // A disabled arrow takes no click.
        QTest::mouseClick(box->forwardArrow(), Qt::LeftButton);
        QCOMPARE(page.day(), today);

        // Six calendar months back the earlier-day arrow stops.
        page.move(-400);
        QCOMPARE(page.day(), QDate(2025, 9, 4));
        QVERIFY(!box->backArrow()->isEnabled());
        QCOMPARE(box->backArrow()->opacity(), 0.35);
        QTest::mouseClick(box->backArrow(), Qt::LeftButton);
        QCOMPARE(page.day(), QDate(2025, 9, 4));
        QCOMPARE(box->timeText()->text(), QStringLiteral("0분"));
        QCOMPARE(
            box->band()->accessibleName(), QStringLiteral("6시부터 24시까지 30분 칸 36개 중 작업한 칸 0개"));
    }

    void aDisabledArrowIsDrawnDimmed()
    {
        ProfileFixture f;
        MyProfileView& page = f.makePage();
        DayBox* box = page.dayBox();
        const QImage image = box->grab().toImage();
        const QColor stage = Palette::stage().current(box);
        const auto area
            = [&](QWidget* arrow) { return QRect(arrow->mapTo(box, QPoint(0, 0)), arrow->size()); };
        const int back = strongest(image, area(box->backArrow()), stage);
        const int forward = strongest(image, area(box->forwardArrow()), stage);
        QVERIFY2(back > 100, qPrintable(QString::number(back)));
        const double ratio = double(forward) / back;
        QVERIFY2(ratio > 0.25 && ratio < 0.45, qPrintable(QString::number(ratio)));
    }

    void movingOntoADayLoadsItsMonthOnce()
    {
        ProfileFixture f;
        // The service knows of 40 minutes five days ago.
        const QDateTime worked = FriendStoreFixture::start.addDays(-5).addSecs(-3600);
        f.service.state().user(f.me)->activity.put(
            QStringLiteral("w"), worked.toSecsSinceEpoch(), worked.addSecs(2400).toSecsSinceEpoch());
        f.startRecording();
        MyProfileView& page = f.makePage();
        // Opening loads nothing.
        QVERIFY(f.settle());
        QCOMPARE(f.count(QStringLiteral("GET"), daysPath), 0);

        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(page.dayBox()->backArrow(), Qt::LeftButton);
        QVERIFY(f.settle());
        // Only the last day was not loaded when its turn came: each move asks once, for the 31
        // days ending at the day moved onto.
        const QList<LoggedRequest> loads = f.service.requests(QStringLiteral("GET"), daysPath);
        QCOMPARE(loads.size(), 5);
        QCOMPARE(loads.last().query.queryItemValue(QStringLiteral("from")), QStringLiteral("2026-01-28"));
        QCOMPARE(loads.last().query.queryItemValue(QStringLiteral("to")), QStringLiteral("2026-02-27"));
        QTRY_COMPARE(page.dayBox()->timeText()->text(), QStringLiteral("40분"));
        QVERIFY(f.activity.loadedDays().contains(LocalDate(2026, 2, 27)));

        // A loaded day is not asked for again.
        QTest::mouseClick(page.dayBox()->forwardArrow(), Qt::LeftButton);
        QTest::mouseClick(page.dayBox()->backArrow(), Qt::LeftButton);
        QVERIFY(f.settle());
        QCOMPARE(f.count(QStringLiteral("GET"), daysPath), 6);

        // Without recording nothing is asked for.
        f.isSignedIn = false;
        QVERIFY(!f.activity.isRecording());
        QTest::mouseClick(page.dayBox()->backArrow(), Qt::LeftButton);
        QVERIFY(f.settle());
        QCOMPARE(f.count(QStringLiteral("GET"), daysPath), 6);
    }

    void theCardShowsTheBadgeOnlyWhileWorkingWithAnIcon_data()
    {
        QTest::addColumn<ActivityStatus>("status");
        QTest::addColumn<std::optional<StatusIcon>>("icon");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("sleepy");
        const auto code = std::optional<StatusIcon>(StatusIcon::code);
        QTest::newRow("working with an icon") << ActivityStatus::working << code << true << false;
        QTest::newRow("working without")
            << ActivityStatus::working << std::optional<StatusIcon>() << false << false;
        QTest::newRow("resting") << ActivityStatus::resting << code << false << false;
        QTest::newRow("away") << ActivityStatus::away << std::optional<StatusIcon>() << false << true;
    }
    void theCardShowsTheBadgeOnlyWhileWorkingWithAnIcon()
    {
        QFETCH(ActivityStatus, status);
        QFETCH(std::optional<StatusIcon>, icon);
        QFETCH(bool, badge);
        QFETCH(bool, sleepy);
        ProfileFixture f;
        f.state.status = status;
        f.state.statusIcon = icon;
        MyProfileView& page = f.makePage();
        StatusBadge* shown = page.petTile()->badge();
        QCOMPARE(shown->isVisible(), badge);
        if (badge) {
            QCOMPARE(shown->icon(), icon);
            QCOMPARE(shown->accessibleName(), QStringLiteral("상태: ") + label(*icon));
        }
        QCOMPARE(page.petTile()->pet().expression, sleepy ? PetExpression::sleepy : PetExpression::normal);
    }

    void theNameThePetLineAndTheWeek()
    {
        ProfileFixture f;
        f.state.nickname = QString();
        f.state.petKind = PetKind::hobbang;
        MyProfileView& page = f.makePage();
        QVERIFY(page.nickname()->namePrompt()->isVisible());
        QVERIFY(!page.nickname()->nameText()->isVisible());
        QCOMPARE(page.nickname()->namePrompt()->text(), QStringLiteral("닉네임을 정해 주세요"));
        QCOMPARE(page.petLine()->text(), QStringLiteral("호빵과 함께 ·"));
        QTest::mouseClick(page.changePetButton(), Qt::LeftButton);
        QCOMPARE(f.petChanges, 1);
        QTest::mouseClick(page.header()->backButton(), Qt::LeftButton);
        QCOMPARE(f.backs, 1);

        // No friends: no together text; a friend without days together: 0.
        QCOMPARE(page.week()->togetherText(), std::nullopt);
        QCOMPARE(page.week()->timeText(), QStringLiteral("0분"));
        f.addFriend(QStringLiteral("두부"));
        f.store->refresh();
        QVERIFY(f.settle());
        QTRY_COMPARE(page.week()->togetherText(), std::optional<QString>(QStringLiteral("친구와 0일")));
        f.state.petKind = PetKind::butter;
        QTRY_COMPARE(page.petLine()->text(), QStringLiteral("버터와 함께 ·"));
    }

    // The page's pixel text lands on whole pixels: the saved name (whose last syllable once
    // smeared), the back header's title, the day's time.
    void pixelTextLandsOnWholePixels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Appearance>("appearance");
        for (const char* name : {"말랑이", "테스터"}) {
            QTest::addRow("%s-light", name) << QString::fromUtf8(name) << Appearance::light;
            QTest::addRow("%s-dark", name) << QString::fromUtf8(name) << Appearance::dark;
        }
    }
    void pixelTextLandsOnWholePixels()
    {
        QFETCH(QString, name);
        QFETCH(Appearance, appearance);
        ProfileFixture f;
        f.state.nickname = name;
        ProfileInPanel shown(f, appearance);
        QCoreApplication::processEvents();
        const QImage image = PopoverFixture::grabSettled(*shown.root);
        keepPicture(
            image, QStringLiteral("pixel-text-profile-%1").arg(QLatin1String(QTest::currentDataTag())));
        const auto inRoot = [&](QWidget* w) { return QRect(w->mapTo(shown.root, QPoint()), w->size()); };
        const QList<std::pair<QWidget*, QString>> texts = pixeltext::pixelTexts(shown.page);
        QStringList lines;
        for (const auto& [widget, text] : texts)
            lines << text;
        QVERIFY2(lines.contains(name), qPrintable(lines.join(u',')));
        for (const auto& [widget, text] : texts) {
            const QRect area = inRoot(widget);
            qInfo().noquote() << text << "half-tones:"
                              << QString::number(pixeltext::halfToneShare(image, area) * 100, 'f', 0) << "%";
            QVERIFY2(pixeltext::showsWhole(image, area, pixeltext::wholePixelMask(text, widget->font())),
                qPrintable(text));
        }
    }

    // Every button of the page takes the keyboard in the order the page reads, with the ring:
    // the name's edit, the pet line's link, the day arrows, renew and copy. Space and Return
    // press them; an arrow that reaches the end hands the focus to the other one.
    void tabReachesEveryButtonInOrderWithTheRing_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void tabReachesEveryButtonInOrderWithTheRing()
    {
        QFETCH(Appearance, appearance);
        ProfileFixture f;
        f.store->inviteCode = QStringLiteral("K7PQ2M");
        ProfileInPanel shown(f, appearance);
        PopoverPanel& panel = *shown.panel;
        MyProfileView* page = shown.page;
        QVERIFY(shown.active);
        QCOMPARE(QApplication::focusWidget(), page->header()->backButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);

        const QString name
            = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QList<QWidget*> reached
            = walkTab(panel, page, appearance, QStringLiteral("focus-profile-") + name);
        // Today: the later-day arrow is off.
        const QList<QWidget*> expected {page->header()->backButton(), page->nickname()->editButton(),
            page->changePetButton(), page->dayBox()->backArrow(), page->inviteCode()->regenerateButton(),
            page->inviteCode()->copyButton()};
        QCOMPARE(namesOf(reached), namesOf(expected));

        // The day arrows by keyboard: back a day, forward again, and the focus stays on the arrows.
        SymbolButton* back = page->dayBox()->backArrow();
        SymbolButton* forward = page->dayBox()->forwardArrow();
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Space);
        QCOMPARE(page->day(), page->today().addDays(-1));
        QTest::keyClick(back, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), forward);
        QTest::keyClick(forward, Qt::Key_Return);
        QCOMPARE(page->day(), page->today());
        QVERIFY(!forward->isEnabled());
        QCOMPARE(QApplication::focusWidget(), back);

        // Copying by keyboard keeps the focus on the confirmation.
        page->inviteCode()->copyButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->inviteCode()->copyButton(), Qt::Key_Return);
        QCOMPARE(page->inviteCode()->copyButton()->text(), QStringLiteral("복사했어요"));
        QCOMPARE(QApplication::focusWidget(), page->inviteCode()->copyButton());

        // The name's editor: the field takes the focus, Tab goes on to its save button.
        page->nickname()->editButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->nickname()->editButton(), Qt::Key_Space);
        QTRY_COMPARE(QApplication::focusWidget(), page->nickname()->field());
        QTest::keyClick(page->nickname()->field(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page->nickname()->saveButton());
        QCOMPARE(page->nickname()->saveButton()->accessibleName(), QStringLiteral("닉네임 저장"));
        // Its ground: 156 by 26, 140 of them for the text.
        NicknameField* field = page->nickname()->field();
        QCOMPARE(field->size(), QSize(156, 26));
        QCOMPARE(field->width() - field->textMargins().left() - field->textMargins().right(), 140);

        // The day's band is one element with its sentence.
        QAccessibleInterface* band = QAccessible::queryAccessibleInterface(page->dayBox()->band());
        QCOMPARE(band->role(), QAccessible::Chart);
        QCOMPARE(band->childCount(), 0);
        QCOMPARE(band->text(QAccessible::Name), page->dayBox()->look().bandAccessibleName);
        QVERIFY(band->text(QAccessible::Name).startsWith(QStringLiteral("6시부터 24시까지")));
    }

    // Return in the name's field saves the name and nothing more: the page stays, the focus on
    // the field while it saves (off, shown as unavailable), on the field with the message and the
    // typed name when the service refuses, on the name's edit button once saved. The same Return
    // used to reach the panel once the field was off and press "뒤로". Pictures:
    // profile-return-<row>.png.
    void returnInTheNameFieldOnlySaves_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("refused-light") << true << Appearance::light;
        QTest::newRow("refused-dark") << true << Appearance::dark;
        QTest::newRow("saved-light") << false << Appearance::light;
        QTest::newRow("saved-dark") << false << Appearance::dark;
    }
    void returnInTheNameFieldOnlySaves()
    {
        QFETCH(bool, refused);
        QFETCH(Appearance, appearance);
        ProfileFixture f;
        int backs = 0;
        ProfileInPanel shown(f, appearance, [&backs] { ++backs; });
        PopoverPanel& panel = *shown.panel;
        PopoverView* root = shown.root;
        MyProfileView* page = shown.page;
        QVERIFY(shown.active);
        FocusRing* ring = FocusRing::of(&panel);

        // To the editor by keyboard, and a new name typed.
        QCOMPARE(QApplication::focusWidget(), page->header()->backButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page->nickname()->editButton());
        QTest::keyClick(page->nickname()->editButton(), Qt::Key_Space);
        NicknameField* field = page->nickname()->field();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("Dubu"));

        if (refused)
            f.service.injectFault(
                QStringLiteral("PATCH"), mePath, Fault::error(500, QStringLiteral("INTERNAL")).only(1));
        f.service.injectFault(QStringLiteral("PATCH"), mePath, Fault::delay(150).only(1));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(f.profile->isSavingNickname());
        QVERIFY(!field->isEnabled());
        QCOMPARE(QApplication::focusWidget(), field);
        QTRY_VERIFY(!f.profile->isSavingNickname());
        QCoreApplication::processEvents();
        panel.resize(PopoverView::frameWidth, root->idealHeight());
        QCoreApplication::processEvents();
        QCOMPARE(backs, 0);
        QWidget* expected = refused ? static_cast<QWidget*>(field) : page->nickname()->editButton();
        if (refused) {
            QVERIFY(page->nickname()->error()->isVisible());
            QCOMPARE(page->nickname()->error()->text(), QStringLiteral("잠시 뒤에 다시 시도해 주세요"));
            QCOMPARE(field->text(), QStringLiteral("Dubu"));
        } else {
            QVERIFY(!page->nickname()->state().editing);
            QCOMPARE(page->nickname()->nameText()->text(), QStringLiteral("Dubu"));
        }
        QCOMPARE(QApplication::focusWidget(), expected);
        QTRY_COMPARE(ring->target(), expected);
        QVERIFY(ring->isVisible());
        kerplin::test::keepPicture(
            panel.grab().toImage(), QStringLiteral("profile-return-%1").arg(QTest::currentDataTag()));
    }

    void thePageInThePopover_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void thePageInThePopover()
    {
        QFETCH(Appearance, appearance);
        ProfileFixture f;
        f.state.statusIcon = StatusIcon::code;
        f.state.petKind = PetKind::butter;
        // Some worked half-hours today and two hours this week.
        f.clock.set(FriendStoreFixture::start.addSecs(3 * 3600));
        f.state.day.todaySeconds = 2 * 3600 + 5 * 60;
        f.state.day.todaySlots = (quint64(1) << 18) | (quint64(1) << 19) | (quint64(1) << 20)
            | (quint64(1) << 24) | (quint64(1) << 25) | (quint64(1) << 26) | (quint64(1) << 27)
            | (quint64(1) << 30);
        f.addFriend(QStringLiteral("두부"));
        f.store->refresh();
        QVERIFY(f.settle());

        PopoverFixture popover(true);
        popover.appearance.setMode(AppearanceMode::light);
        std::unique_ptr<PopoverView> root(popover.makeRoot());
        auto* page = new MyProfileView(f.services());
        root->setPage(PopoverPage::profile, page);
        root->setSignedInPage(PopoverPage::profile);
        root->show();
        root->finishSliding();
        const PopoverPictures pictures(*root, popover.appearance, appearance, QStringLiteral("profile"));

        QImage image = pictures.shoot(QStringLiteral("page"));
        // The pet card and the day box on the stage colour, worked cells in the strong lawn colour.
        const QRect card = pictures.inRoot(page->petTile())
                               .adjusted(ProfilePetTile::overhang, 0, -ProfilePetTile::overhang,
                                   -ProfilePetTile::overhang);
        QVERIFY(count(image, card, Palette::stage().resolved(appearance)) > 104 * 20);
        const QRect band = pictures.inRoot(page->dayBox()->band());
        QVERIFY(count(image, band.adjusted(0, 0, 0, -18), Palette::lawn()[2].resolved(appearance), 6)
            > 8 * 4 * 10);
        QVERIFY(count(image, band.adjusted(0, 0, 0, -18), Palette::lawn()[0].resolved(appearance), 6)
            > 20 * 4 * 10);
        QVERIFY(page->petTile()->badge()->isVisible());
        // The code in the page's ink.
        QVERIFY(count(image, pictures.inRoot(page->inviteCode()->codeText()),
                    Palette::ink().resolved(appearance), 40)
            > 30);

        // The whole page fits the height the popover gives it.
        QVERIFY(pictures.inRoot(page->inviteCode()->copyButton()).bottom() < root->height() - 10);

        // A user without a name or a code yet, away: the prompt in the caption colour, the dots.
        f.state.nickname = QString();
        f.store->inviteCode = QString();
        f.state.status = ActivityStatus::away;
        image = pictures.shoot(QStringLiteral("empty"));
        QVERIFY(page->nickname()->namePrompt()->isVisible());
        QVERIFY(count(image, pictures.inRoot(page->nickname()->namePrompt()),
                    Palette::caption().resolved(appearance), 40)
            > 30);
        QVERIFY(!page->petTile()->badge()->isVisible());
        QCOMPARE(page->inviteCode()->codeText()->text(), QStringLiteral("······"));
        f.state.nickname = QStringLiteral("모찌");
        f.store->inviteCode = QStringLiteral("K7PQ2M");
        f.state.status = ActivityStatus::working;
        f.state.statusIcon = StatusIcon::code;

        // The editor open with a message, and the renewal question.
        page->nickname()->startEditing();
        page->nickname()->field()->setText(QStringLiteral("너무 긴 이름"));
        f.service.injectFault(QStringLiteral("PATCH"), mePath,
            Fault::error(400, QStringLiteral("INVALID_INPUT"), QStringLiteral("이름이 너무 길어요")).only(1));
        page->nickname()->save();
        QTRY_VERIFY(page->nickname()->error()->isVisible());
        page->inviteCode()->toggleRegenerate();
        page->inviteCode()->copyCode();
        image = pictures.shoot(QStringLiteral("editing"));
        const QRect field = pictures.inRoot(page->nickname()->field()).adjusted(3, 3, -3, -3);
        QVERIFY(count(image, field, Palette::surface().resolved(appearance), 4) > field.width() * 8);
        QVERIFY(page->inviteCode()->confirmRow()->isVisible());
        const QRect confirm = pictures.inRoot(page->inviteCode()->confirmButton()).adjusted(4, 3, -4, -3);
        QVERIFY(count(image, confirm, Palette::surface().resolved(appearance), 4) > confirm.width() * 6);
    }
};

KERPLIN_TEST(MyProfilePageTest)
#include "MyProfilePageTest.moc"
