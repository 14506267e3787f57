/*
 * Tests LoginView mostly through LoginPageFixture. The tests write the fake session's message and
 * pendingProvider directly, and the page follows; the fixture counts sign-ins, cancels and quits.
 * Data rows cover idle and each provider pending, each with and without a message. Layout tests
 * call settle so that geometry reflects the latest state, and the appearance test grabs the
 * popover and counts pixels of Palette colours. The last test swaps the fake for a real
 * AuthSession built by SignInFixture, whose browser stub records the URLs it opens and can be made
 * to fail.
 */
#include "popover/login/LoginView.h"

#include "BundleFonts.h"
#include "FakeSecretBackend.h"
#include "LoginPageFixture.h"
#include "PopoverFixture.h"
#include "SignInFixture.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "pet/PetSpriteView.h"
#include "popover/login/LoginStage.h"
#include "popover/login/ProviderButton.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/ProgressSpinner.h"
#include "ui/WrappedText.h"

#include <QLayout>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

// Registers these types with the meta-type system so QTest can use them as data columns.
Q_DECLARE_METATYPE(std::optional<AuthProvider>)
Q_DECLARE_METATYPE(AuthProvider)
Q_DECLARE_METATYPE(Appearance)

namespace {
// Long enough to wrap at the 324-pixel message width; aLongMessageWrapsCentred requires at least
// two lines.
const QString longMessage = QStringLiteral("로그인하지 못했어요. 네트워크 연결을 확인한 다음 잠시 뒤에 다시 "
                                           "시도해 주세요. 같은 일이 계속되면 앱을 다시 열어 주세요");

// Lays the page out again at its height for the page width, as the popover does after a change.
void settle(LoginView& page)
{
    LoginPageFixture::fit(page);
    // activate makes the layout place its children now instead of on a later event; processEvents
    // then runs what is still queued, so geometry read afterwards is current.
    page.layout()->activate();
    QCoreApplication::processEvents();
}

// The leftmost and rightmost columns in rows [top, bottom) that differ from the corner pixel.
std::pair<int, int> inkedColumns(const QImage& image, int top, int bottom)
{
    // The top-left pixel is taken as the ground, so only pixels of another colour count as ink.
    const QRgb ground = image.pixel(0, 0);
    // left starts past the last column and right before the first, so a band with no ink returns
    // left > right, which the caller's right > left check rejects.
    int left = image.width();
    int right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

} // namespace

// The sign-in page: what it shows idle and while a sign-in waits on the browser, what its clicks
// do, and how it looks in the popover.
class LoginViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerBundleFonts(); }

    void eachStateShowsItsTextsButtonsAndOpacities_data()
    {
        QTest::addColumn<std::optional<AuthProvider>>("pending");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("googleText");
        QTest::addColumn<QString>("githubText");
        QTest::addColumn<double>("googleOpacity");
        QTest::addColumn<double>("githubOpacity");

        // An empty optional means no sign-in is pending.
        const std::optional<AuthProvider> idle;
        const QString google = QStringLiteral("Google로 계속하기");
        const QString github = QStringLiteral("GitHub로 계속하기");
        const QString busy = QStringLiteral("브라우저에서 로그인 중…");
        const QString failed = QStringLiteral("로그인하지 못했어요. 다시 시도해 주세요");
        QTest::newRow("idle") << idle << QString() << google << github << 1.0 << 1.0;
        QTest::newRow("idle, message") << idle << failed << google << github << 1.0 << 1.0;
        // Each pending row comes twice, with a null message and with a failure; the suffix keeps
        // the row names unique, for example "google pending, message".
        for (const QString& message : {QString(), failed}) {
            const char* suffix = message.isNull() ? "" : ", message";
            QTest::addRow("google pending%s", suffix)
                << std::optional(AuthProvider::google) << message << busy << github << 1.0 << 0.45;
            QTest::addRow("github pending%s", suffix)
                << std::optional(AuthProvider::github) << message << google << busy << 0.45 << 1.0;
        }
    }

    void eachStateShowsItsTextsButtonsAndOpacities()
    {
        QFETCH(std::optional<AuthProvider>, pending);
        QFETCH(QString, message);
        QFETCH(QString, googleText);
        QFETCH(QString, githubText);
        QFETCH(double, googleOpacity);
        QFETCH(double, githubOpacity);

        LoginPageFixture f;
        // Rows with a null message leave the fake's message unassigned.
        if (!message.isNull())
            f.fake.message = message;
        f.fake.pendingProvider = pending;
        auto page = f.makePage();
        // Every visibility and enabled check below depends on this flag.
        const bool isPending = pending.has_value();

        QCOMPARE(page->stage()->pet()->look().kind, PetKind::hobbang);
        QCOMPARE(page->stage()->pet()->look().expression,
            isPending ? PetExpression::sleepy : PetExpression::normal);
        QVERIFY(page->stage()->pet()->look().still);
        // The stage pet is a fixed 64 by 64 in every state.
        QCOMPARE(page->stage()->pet()->size(), QSize(64, 64));
        QCOMPARE(page->stage()->title()->text(), QStringLiteral("포르미"));
        QCOMPARE(page->stage()->tagline()->text(), QStringLiteral("책상 위 말랑한 작업 친구"));
        QCOMPARE(page->stage()->description()->text(),
            QStringLiteral("로그인하면 친구와 함께 작업하고,\n함께한 날이 쌓여요."));

        // Expected label and opacity for each provider, from the row's data.
        const std::map<AuthProvider, std::pair<QString, double>> expected {
            {AuthProvider::google, {googleText, googleOpacity}},
            {AuthProvider::github, {githubText, githubOpacity}}};
        for (const auto& [provider, textAndOpacity] : expected) {
            ProviderButton* button = page->providerButton(provider);
            QCOMPARE(button->text(), textAndOpacity.first);
            QCOMPARE(button->opacity(), textAndOpacity.second);
            QCOMPARE(button->isEnabled(), !isPending);
            // Comparing the optional with a provider is false when nothing is pending, so only the
            // pending provider's button shows progress.
            const bool busy = pending == provider;
            QCOMPARE(button->showsProgress(), busy);
            QCOMPARE(button->spinner()->isVisible(), busy);
            // A mark or the busy indicator, each 16 points square.
            QCOMPARE(button->iconRect().size(), QSize(16, 16));
        }
        // Named for what it does, or while it waits, by what it shows.
        QCOMPARE(page->providerButton(AuthProvider::google)->accessibleName(),
            pending == AuthProvider::google ? googleText : QStringLiteral("Google로 로그인"));
        QCOMPARE(page->providerButton(AuthProvider::github)->accessibleName(),
            pending == AuthProvider::github ? githubText : QStringLiteral("GitHub로 로그인"));
        // The message is said with the buttons it answers; the waiting with "취소".
        for (AuthProvider provider : allCases<AuthProvider>())
            QCOMPARE(
                page->providerButton(provider)->accessibleDescription(), isPending ? QString() : message);
        QCOMPARE(page->cancelButton()->accessibleDescription(),
            isPending ? QStringLiteral("브라우저에서 로그인 중…") : QString());

        // The message only while idle; the privacy line and quit while idle, cancel alone while pending.
        QCOMPARE(page->message()->isVisible(), !isPending && !message.isNull());
        if (page->message()->isVisible())
            QCOMPARE(page->message()->text(), message);
        QCOMPARE(page->privacyLine()->isVisible(), !isPending);
        QCOMPARE(page->privacyLine()->text(), QStringLiteral("입력 내용·앱 이름·창 제목은 보내지 않아요"));
        QCOMPARE(page->quitButton()->isVisible(), !isPending);
        QCOMPARE(page->quitButton()->text(), QStringLiteral("포르미 종료"));
        QCOMPARE(page->quitButton()->opacity(), 0.8);
        QCOMPARE(page->cancelButton()->isVisible(), isPending);
        QCOMPARE(page->cancelButton()->text(), QStringLiteral("취소"));
    }

    void withoutAMessageTheFooterStartsWithThePrivacyLine()
    {
        LoginPageFixture f;
        auto page = f.makePage();
        settle(*page);
        // bottom() is inclusive, so adding 1 gives the first row below the buttons; a bottom of
        // 139, for example, puts the privacy line at 154.
        const int buttonsEnd = page->providerButton(AuthProvider::github)->geometry().bottom() + 1;
        QCOMPARE(page->privacyLine()->y(), buttonsEnd + 14);
        QCOMPARE(page->quitButton()->y(), page->privacyLine()->geometry().bottom() + 1 + 10);
        // The page ends exactly at the quit button's bottom, with no margin after it.
        QCOMPARE(page->height(), page->quitButton()->geometry().bottom() + 1);
        const int idleHeight = page->height();

        // An empty message is no message.
        f.fake.message = QString();
        settle(*page);
        QVERIFY(!page->message()->isVisible());
        // The same height as before, so a hidden message keeps no room for itself.
        QCOMPARE(page->height(), idleHeight);

        f.fake.message = QStringLiteral("로그인이 만료됐어요. 다시 로그인해 주세요");
        settle(*page);
        // The message takes the privacy line's place, 14 below the buttons, and the privacy line
        // moves 10 below the message.
        QCOMPARE(page->message()->y(), buttonsEnd + 14);
        QCOMPARE(page->privacyLine()->y(), page->message()->geometry().bottom() + 1 + 10);
    }

    void aLongMessageWrapsCentred()
    {
        LoginPageFixture f;
        auto page = f.makePage();
        settle(*page);
        const int shortHeight = page->height();
        f.fake.message = longMessage;
        settle(*page);

        WrappedText* message = page->message();
        // 324 is the page's content width; the pet's centring check below uses the same width.
        QCOMPARE(message->width(), 324);
        const int lines = message->lineCount(324);
        QVERIFY2(lines >= 2, qPrintable(QString::number(lines)));
        QCOMPARE(message->height(), message->heightForWidth(324));
        // The page grows by more than the lines' height alone, since the message also brings the
        // 10-pixel gap before the privacy line.
        QVERIFY(page->height() > shortHeight + lines * QFontMetrics(message->font()).height());

        // Every line has as much room on its left as on its right.
        const QImage image = message->grab().toImage();
        // Splits the grab into equal bands, one for each line, so each line's margins are measured
        // on their own.
        const int band = image.height() / lines;
        for (int line = 0; line < lines; ++line) {
            const auto [left, right] = inkedColumns(image, line * band, (line + 1) * band);
            // Left and right margins may differ by up to 3 pixels; with a width of 324 and ink
            // from 40 to 282, for example, the margins are 40 and 41.
            QVERIFY2(right > left && std::abs(left - (image.width() - 1 - right)) <= 3,
                qPrintable(QStringLiteral("line %1: %2..%3").arg(line).arg(left).arg(right)));
        }
    }

    void aClickBesideTheTextStartsThatProvidersSignIn_data()
    {
        QTest::addColumn<AuthProvider>("provider");
        QTest::newRow("google") << AuthProvider::google;
        QTest::newRow("github") << AuthProvider::github;
    }

    void aClickBesideTheTextStartsThatProvidersSignIn()
    {
        QFETCH(AuthProvider, provider);
        LoginPageFixture f;
        auto page = f.makePage();
        settle(*page);
        ProviderButton* button = page->providerButton(provider);
        // Six pixels in at half height lies inside the button but outside both the mark and the
        // text, as the next check confirms, so the click proves the whole button takes presses.
        const QPoint empty(6, button->height() / 2);
        QVERIFY(!button->iconRect().contains(empty) && !button->textRect().contains(empty));

        QTest::mouseClick(button, Qt::LeftButton, {}, empty);
        QCOMPARE(f.fake.signIns, QList {provider});
        // The clicked button turns off right after the click.
        QVERIFY(!button->isEnabled());

        // Neither button reacts while one sign-in is pending, and quit is gone.
        for (AuthProvider each : allCases<AuthProvider>())
            QTest::mouseClick(page->providerButton(each), Qt::LeftButton, {}, empty);
        // Still one sign-in: the disabled buttons took none of the later clicks.
        QCOMPARE(f.fake.signIns.size(), 1);
        QVERIFY(!page->quitButton()->isVisible());

        // Cancelling returns the idle look at once.
        QTest::mouseClick(page->cancelButton(), Qt::LeftButton);
        QCOMPARE(f.fake.cancels, 1);
        QCOMPARE(page->stage()->pet()->look().expression, PetExpression::normal);
        for (AuthProvider each : allCases<AuthProvider>()) {
            QVERIFY(page->providerButton(each)->isEnabled());
            QCOMPARE(page->providerButton(each)->opacity(), 1.0);
        }
        QVERIFY(page->privacyLine()->isVisible());
        QVERIFY(page->quitButton()->isVisible());
        QVERIFY(!page->cancelButton()->isVisible());
    }

    void quitAsksTheApplicationToEnd()
    {
        LoginPageFixture f;
        auto page = f.makePage();
        settle(*page);
        QTest::mouseClick(page->quitButton(), Qt::LeftButton);
        // Quits are counted by the fixture, apart from the fake session's counters.
        QCOMPARE(f.quits, 1);
    }

    void theBusyIndicatorTurnsOnlyWhileShown()
    {
        LoginPageFixture f;
        auto page = f.makePage();
        ProgressSpinner* spinner = page->providerButton(AuthProvider::github)->spinner();
        QVERIFY(!spinner->isRunning());
        // While idle the spinner has nothing scheduled on the virtual scheduler.
        QCOMPARE(f.scheduler.pendingCount(), 0);

        f.fake.pendingProvider = AuthProvider::github;
        QVERIFY(spinner->isRunning());
        // Three step intervals of virtual time move the phase to 3; the scheduler moves only when
        // told to, so there is no real wait.
        f.scheduler.advance(ProgressSpinner::stepInterval * 3);
        QCOMPARE(spinner->phase(), 3);

        // The popover closes: nothing ticks until it opens again.
        page->hide();
        QVERIFY(!spinner->isRunning());
        // Hiding leaves nothing pending on the scheduler, not just a paused spinner.
        QCOMPARE(f.scheduler.pendingCount(), 0);
        page->show();
        QVERIFY(spinner->isRunning());

        // Clearing the pending provider stops the spinner even while the page is shown.
        f.fake.pendingProvider = std::nullopt;
        QVERIFY(!spinner->isRunning());
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    void theStagePetFollowsThePetKind()
    {
        LoginPageFixture f;
        auto page = f.makePage();
        f.fake.pendingProvider = AuthProvider::google;
        // The pet kind changes after the page is built, and the page takes the new kind.
        f.pet = PetKind::sherbet;
        settle(*page);
        PetSpriteView* pet = page->stage()->pet();
        QCOMPARE(pet->look().kind, PetKind::sherbet);
        QCOMPARE(pet->look().expression, PetExpression::sleepy);
        QVERIFY(pet->isVisible());
        // Centred on the card, under its padding and the room above the pet.
        QCOMPARE(pet->geometry(), QRect((324 - 64) / 2, 16 + 4, 64, 64));
    }

    void aMissingLogoLeavesTheTextAlone()
    {
        // A logo lookup that finds nothing, so neither button has a mark.
        LoginPageFixture f([] { return std::optional<QUrl>(); });
        auto page = f.makePage();
        settle(*page);
        for (AuthProvider each : allCases<AuthProvider>()) {
            ProviderButton* button = page->providerButton(each);
            QVERIFY(button->iconRect().isEmpty());
            const QRect text = button->textRect();
            // With no mark taking room, the text is centred to within one pixel.
            QVERIFY(std::abs(text.left() - (button->width() - 1 - text.right())) <= 1);
        }
        // The busy indicator still takes the mark's place.
        f.fake.pendingProvider = AuthProvider::google;
        QCOMPARE(page->providerButton(AuthProvider::google)->iconRect().size(), QSize(16, 16));
    }

    void thePageInThePopoverTakesEachAppearancesColours_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }

    void thePageInThePopoverTakesEachAppearancesColours()
    {
        QFETCH(Appearance, appearance);
        LoginPageFixture f;
        PopoverFixture popover(false);
        // Starts light, so the dark row changes the appearance after the page is built, as the
        // comment below requires.
        popover.appearance.setMode(AppearanceMode::light);
        std::unique_ptr<PopoverView> root(popover.makeRoot());
        auto* page = new LoginView(f.fake.session(), f.pet, f.logos, f.scheduler);
        root->setPage(PopoverPage::signIn, page);
        root->show();
        QCoreApplication::processEvents();
        // Sizes the root as the popover does: frame width by ideal height.
        root->resize(PopoverView::frameWidth, root->idealHeight());
        // A change of appearance after the page is built repaints it.
        popover.appearance.setMode(
            appearance == Appearance::dark ? AppearanceMode::dark : AppearanceMode::light);
        QCoreApplication::processEvents();

        const QImage image = root->grab().toImage();
        // Maps a widget's origin into the root's coordinates, because the image is a grab of the
        // root.
        const auto inPage = [&](QWidget* w) { return QRect(w->mapTo(root.get(), QPoint(0, 0)), w->size()); };
        const QRect stage = inPage(page->stage());
        // The inset keeps the count inside the stage; the threshold, stage.width() * 20, is the
        // area of 20 full rows.
        QVERIFY(count(image, stage.adjusted(2, 14, -2, -14), Palette::stage().resolved(appearance))
            > stage.width() * 20);
        ProviderButton* github = page->providerButton(AuthProvider::github);
        const QRect githubArea = inPage(github);
        // The GitHub button is filled with the ink colour, the inverse of the Google button's
        // surface fill checked below.
        QVERIFY(count(image, githubArea.adjusted(10, 2, -10, -2), Palette::ink().resolved(appearance))
            > githubArea.width() * 20);
        // The GitHub mark takes the button's text colour.
        const QRect mark = github->iconRect().translated(githubArea.topLeft());
        QVERIFY(count(image, mark, Palette::background().resolved(appearance)) > 40);
        ProviderButton* google = page->providerButton(AuthProvider::google);
        const QRect googleArea = inPage(google);
        QVERIFY(count(image, googleArea.adjusted(10, 2, -10, -2), Palette::surface().resolved(appearance))
            > googleArea.width() * 20);
        // The dashed colour is looked for over the button's full height, edges included, unlike
        // the surface check just above.
        QVERIFY(
            count(image, googleArea.adjusted(10, 0, -10, 0), Palette::dashed().resolved(appearance)) > 100);
    }

    void aRealSessionShowsItsSignInAndItsCancel()
    {
        FakeSecretBackend keyring;
        // A real AuthSession over a fake keyring, pointed at a loopback URL.
        SignInFixture signIn(keyring, QUrl(QStringLiteral("http://127.0.0.1:9")));
        std::unique_ptr<AuthSession> session = signIn.makeSession();
        LoginPageFixture f;
        auto page
            = std::make_unique<LoginView>(LoginView::Session::of(*session), f.pet, f.logos, f.scheduler);
        LoginPageFixture::fit(*page);
        page->show();
        settle(*page);

        // QPoint(4, 20) is near the left edge, away from the text, as in the click test above.
        QTest::mouseClick(page->providerButton(AuthProvider::github), Qt::LeftButton, {}, QPoint(4, 20));
        // The sign-in opened exactly one browser URL.
        QCOMPARE(signIn.browser.opened.size(), 1);
        QCOMPARE(session->pendingProvider(), std::optional(AuthProvider::github));
        QCOMPARE(
            page->providerButton(AuthProvider::github)->text(), QStringLiteral("브라우저에서 로그인 중…"));
        QVERIFY(page->cancelButton()->isVisible());

        QTest::mouseClick(page->cancelButton(), Qt::LeftButton);
        QCOMPARE(session->pendingProvider(), std::nullopt);
        QVERIFY(page->providerButton(AuthProvider::github)->isEnabled());
        QVERIFY(page->quitButton()->isVisible());

        // A failure the session reports shows under the buttons, unchanged.
        signIn.browser.starts = false;
        QTest::mouseClick(page->providerButton(AuthProvider::google), Qt::LeftButton, {}, QPoint(4, 20));
        QVERIFY(page->message()->isVisible());
        QCOMPARE(page->message()->text(), QStringLiteral("로그인 창을 열지 못했어요. 다시 시도해 주세요"));
    }
};

KERPLIN_TEST(LoginViewTest)
#include "LoginViewTest.moc"
