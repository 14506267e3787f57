#include "BundleFonts.h"
#include "FakeSecretBackend.h"
#include "FixedDeviceName.h"
#include "FocusInLog.h"
#include "FocusWalk.h"
#include "KeptPicture.h"
#include "LoginPageFixture.h"
#include "MenuHighlight.h"
#include "PixelText.h"
#include "PlaceholderPage.h"
#include "PopoverFixture.h"
#include "RecordingBrowser.h"
#include "RecordingFriendStore.h"
#include "RingCheck.h"
#include "TestMain.h"
#include "VirtualCalendar.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "core/AuthSession.h"
#include "core/DecorationCatalog.h"
#include "core/ProfileSync.h"
#include "core/SampleFriendsSwitch.h"
#include "customize/CarouselRow.h"
#include "customize/CustomizeTabBar.h"
#include "customize/CustomizeTabButton.h"
#include "customize/CustomizeView.h"
#include "customize/DecorationCarousel.h"
#include "customize/GlimmerbyEntry.h"
#include "customize/GlimmerbyStage.h"
#include "customize/GlimmerbyView.h"
#include "customize/LineupButton.h"
#include "customize/PetChooser.h"
#include "customize/ShareAnchor.h"
#include "friends/TogetherCalendar.h"
#include "friends/views/FriendProfileView.h"
#include "friends/views/FriendRow.h"
#include "friends/views/FriendsInviteButton.h"
#include "friends/views/FriendsSection.h"
#include "friends/views/InviteActions.h"
#include "friends/views/InviteView.h"
#include "friends/views/PetTrio.h"
#include "friends/views/TogetherGrassView.h"
#include "pet/PetSpriteView.h"
#include "pet/SquishyPet.h"
#include "platform/SecureRandom.h"
#include "popover/home/AvatarButton.h"
#include "popover/home/CustomizeLink.h"
#include "popover/home/HomeHeader.h"
#include "popover/home/HomePage.h"
#include "popover/login/ProviderButton.h"
#include "popover/myprofile/InviteCodeSection.h"
#include "popover/myprofile/MyProfileView.h"
#include "popover/myprofile/NicknameEditor.h"
#include "popover/myprofile/NicknameField.h"
#include "popover/navigation/PopoverPages.h"
#include "popover/navigation/PopoverView.h"
#include "popover/panel/PopoverPanel.h"
#include "ui/FocusChain.h"
#include "ui/FocusRing.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/RoundedTextButton.h"
#include "ui/SymbolButton.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

namespace {

// Every real page in the real root, over the sample friends (which bring a mate), in virtual time.
// The home page and the own profile stand in, unless `realHomeAndProfile` (they speak to no
// service: its address answers nothing).
struct RealPagesFixture : PopoverFixture
{
    explicit RealPagesFixture(bool realHomeAndProfile = false)
    {
        state.hasSeenPetPicker = true;
        store.start();
        PopoverPages::Factories pages;
        pages.signIn = [this](PopoverNavigation&, QWidget* parent) -> QWidget* {
            return new LoginView(login.fake.session(), state.petKind, login.logos, scheduler, parent);
        };
        pages.customize = [this](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
            auto* page
                = new CustomizeView({state, {}, DecorationCatalog::load(decorations()), scheduler, clock},
                    CustomizeView::firstTab(state), parent);
            QObject::connect(page, &CustomizeView::backRequested, &nav, [&nav] { nav.setCustomize(false); });
            return page;
        };
        pages.glimmerby = [this](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
            GlimmerbyView::Environment env;
            env.scheduler = &scheduler;
            env.clock = &clock;
            env.calendar = &calendar;
            env.backdrops = backdrops;
            auto* page = new GlimmerbyView(state, store, *store.todayMate(), nullptr, parent, env);
            QObject::connect(page, &GlimmerbyView::backRequested, &nav, [&nav] { nav.setGlimmerby(false); });
            return page;
        };
        pages.friendProfile = [this](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
            auto* page = new FriendProfileView(
                store, *nav.flags().profileFriendID, clock, calendar, scheduler, parent);
            QObject::connect(page, &FriendProfileView::backRequested, &nav,
                [&nav] { nav.setFriendProfile(std::nullopt); });
            return page;
        };
        pages.invite = [this](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
            auto* page = new InviteView(store, state.petKind, scheduler, parent);
            QObject::connect(page, &InviteView::backRequested, &nav, [&nav] { nav.setInvite(false); });
            return page;
        };
        // The own profile and the home page stand in: they have tests of their own.
        pages.profile = [](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
            return new PlaceholderPage(PopoverPage::profile, nav, parent);
        };
        pages.home = [](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
            return new PlaceholderPage(PopoverPage::home, nav, parent);
        };
        if (realHomeAndProfile) {
            store.inviteCode = QStringLiteral("K7PQ2M");
            state.nickname = QStringLiteral("모찌");
            pages.profile = [this](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
                auto* page = new MyProfileView({state, store, profile, activity, clock, calendar, scheduler,
                                                   DecorationCatalog::load(decorations())},
                    parent);
                QObject::connect(
                    page, &MyProfileView::backRequested, &nav, [&nav] { nav.setProfile(false); });
                QObject::connect(
                    page, &MyProfileView::changePetRequested, &nav, [&nav] { nav.setCustomize(true); });
                return page;
            };
            pages.home = [this](PopoverNavigation& nav, QWidget* parent) -> QWidget* {
                auto* home = new HomePage({state, store, session, clock, scheduler}, parent);
                QObject::connect(home, &HomePage::profileRequested, &nav, [&nav] { nav.setProfile(true); });
                QObject::connect(
                    home, &HomePage::customizeRequested, &nav, [&nav] { nav.setCustomize(true); });
                QObject::connect(home, &HomePage::inviteRequested, &nav, [&nav] { nav.setInvite(true); });
                QObject::connect(
                    home, &HomePage::glimmerbyRequested, &nav, [&nav] { nav.setGlimmerby(true); });
                QObject::connect(
                    home, &HomePage::friendProfileRequested, &nav, &PopoverNavigation::setFriendProfile);
                PopoverView::setBleed(home, FriendsSection::bleed);
                nav.followTray(home, [home](bool on, bool animated) { home->setTrayOpen(on, animated); });
                QObject::connect(home, &HomePage::trayOpenChanged, &nav, &PopoverNavigation::setTray);
                return home;
            };
        }
        popoverPages = std::make_unique<PopoverPages>(store, state.hasSeenPetPicker, pages);
        // In the panel the application shows, which is clear but for the glass; hidden until
        // show().
        panel = std::make_unique<PopoverPanel>([this](QWidget* parent) {
            root = makeRoot(parent, popoverPages->builder());
            popoverPages->drive(*root);
            return root;
        });
        shownRoot = root;
    }

    static std::optional<QUrl> decorations()
    {
        return QUrl::fromLocalFile(QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Decorations"));
    }
    // The backdrops as shipped, for a page that shows its stage's picture; none: flat colours.
    void useBackdrops()
    {
        backdrops = glimmerby::loadBackdrops(
            QUrl::fromLocalFile(QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Backgrounds")));
    }

    glimmerby::Backdrops backdrops;
    QTemporaryDir dir;
    DefaultsStore defaults {dir.filePath(QStringLiteral("Kerplin.json"))};
    // Before the store is made, which loads the samples then.
    const bool sampleFriends = (defaults.setBool(SampleFriendsSwitch::key, true), true);
    VirtualCalendar calendar;
    AppState state {defaults, clock, calendar};
    RecordingFriendStore store {defaults, signedIn};
    // What the real home page and own profile speak to.
    FakeSecretBackend keyring;
    TokenStore tokens {keyring};
    APIClient api {QUrl(QStringLiteral("http://127.0.0.1:9")), tokens, clock};
    // The session's own, apart from the flag the root follows.
    Published<bool> sessionSignedIn;
    ActivitySync activity {{state, api, tokens, scheduler, sessionSignedIn}};
    ProfileSync profile {state, signedIn, api};
    const QMetaObject::Connection inviteCodes
        = QObject::connect(&profile, &ProfileSync::inviteCodeChanged, &store, &FriendStore::takeInviteCode);
    RecordingBrowser browser;
    FixedDeviceName deviceName {QStringLiteral("작업실 노트북")};
    AuthSession session {{api, tokens, state, defaults, browser, SecureRandom::system(), deviceName, activity,
        sessionSignedIn}};
    LoginPageFixture login;
    std::unique_ptr<PopoverPages> popoverPages;
    std::unique_ptr<PopoverPanel> panel;
    PopoverView* root = nullptr;
    QPointer<PopoverView> shownRoot;

    // Opens `page` through the navigation and shows the root in the panel the application
    // shows, settled.
    // Lets the pages' loads, slides and fades run their course.
    void settle()
    {
        for (int i = 0; i < 30; ++i) {
            scheduler.advance(100ms);
            QCoreApplication::processEvents();
        }
    }

    void show(PopoverPage page, Appearance appearance)
    {
        QVERIFY(store.todayMate().has_value());
        PopoverNavigation& nav = popoverPages->navigation();
        switch (page) {
        case PopoverPage::signIn:
            signedIn = false;
            break;
        case PopoverPage::customize:
            nav.setCustomize(true);
            break;
        case PopoverPage::glimmerby:
            nav.setGlimmerby(true);
            break;
        case PopoverPage::friendProfile:
            nav.setFriendProfile(store.friends().at(1).id);
            break;
        case PopoverPage::invite:
            nav.setInvite(true);
            break;
        case PopoverPage::profile:
            nav.setProfile(true);
            break;
        default:
            break;
        }
        QCOMPARE(root->currentPage(), page);
        this->appearance.setMode(
            appearance == Appearance::dark ? AppearanceMode::dark : AppearanceMode::light);
        panel->showAt(QRect(100, 100, PopoverView::frameWidth, shownRoot->idealHeight()));
        // Let the pages' entrances, loads and fades run their course.
        for (int i = 0; i < 30; ++i) {
            scheduler.advance(100ms);
            QCoreApplication::processEvents();
        }
        panel->resize(PopoverView::frameWidth, shownRoot->idealHeight());
        QCoreApplication::processEvents();
    }
};

// Collects the painter's complaints ("A paint device can only be painted by one painter at a
// time", "Painter not active", ...) while it lives; other messages pass on.
class PainterWarnings
{
public:
    PainterWarnings() { s_previous = qInstallMessageHandler(record); }
    ~PainterWarnings() { qInstallMessageHandler(s_previous); }
    static QStringList take() { return std::exchange(s_seen, {}); }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("QPainter"))
            || message.contains(QLatin1String("Painter not active")))
            s_seen << message;
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_seen;
};

// Share of the pixels that differ by more than a faint fade in any channel.
double changedShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    qint64 changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            changed += most > 24;
        }
    }
    return double(changed) / (a.width() * a.height());
}

// The controls that turn themselves off or away after their own press.
enum class Pressed { customizeTab, squish, inviteCopy, shareMenu };

// The controls whose press puts others in their place or changes the page.
enum class Replaced {
    unfriend,
    signInCancel,
    choosePet,
    renewCodeCancel,
    nicknameEditor,
    friendRow,
    mateCard,
    inviteButton,
    avatar,
    customizeLink,
    profileCustomizeLink,
};

// The page on screen as what it is, or null.
template <typename Page>
Page* pageOf(const PopoverView& root, PopoverPage which)
{
    return qobject_cast<Page*>(root.page(which));
}

QString spokenName(QWidget* widget)
{
    QAccessibleInterface* element = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return element ? element->text(QAccessible::Name) : QStringLiteral("(none)");
}

} // namespace

Q_DECLARE_METATYPE(kerplin::PopoverPage)
Q_DECLARE_METATYPE(Pressed)
Q_DECLARE_METATYPE(Replaced)

// Each real page reached through the navigation sits in the shared frame: the page width and
// padding, a height that follows the page, the glass with its rounded corners behind it. With
// KERPLIN_SCREENSHOT_DIR set, the frames are kept as nav-<page>-<appearance>.png.
class RealPagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerBundleFonts(); }

    void everyPageSitsInTheFrame_data()
    {
        QTest::addColumn<PopoverPage>("page");
        QTest::addColumn<Appearance>("appearance");
        for (const auto& [page, name] :
            {std::pair {PopoverPage::signIn, "signin"}, {PopoverPage::customize, "customize"},
                {PopoverPage::glimmerby, "glimmerby"}, {PopoverPage::friendProfile, "friend"},
                {PopoverPage::invite, "invite"}, {PopoverPage::home, "home"}}) {
            QTest::addRow("%s-light", name) << page << Appearance::light;
            QTest::addRow("%s-dark", name) << page << Appearance::dark;
        }
    }
    void everyPageSitsInTheFrame()
    {
        QFETCH(PopoverPage, page);
        QFETCH(Appearance, appearance);
        RealPagesFixture f;
        f.show(page, appearance);
        PopoverPanel& panel = *f.panel;
        QPointer<PopoverView> root = f.shownRoot;

        QWidget* shown = root->page(page);
        QVERIFY(shown);
        const int height = shown->hasHeightForWidth() ? shown->heightForWidth(PopoverView::pageWidth)
                                                      : shown->sizeHint().height();
        QVERIFY(height > 100);
        QCOMPARE(shown->geometry(), QRect(18, 18, 324, height));
        QCOMPARE(root->idealHeight(), height + 36);
        QCOMPARE(root->geometry(), QRect(0, 0, 360, height + 36));

        const QImage image = panel.grab().toImage();
        const QString folder = qEnvironmentVariable("KERPLIN_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            image.save(QDir(folder).filePath(QStringLiteral("nav-%1.png").arg(QTest::currentDataTag())));
            // On an X server, also what the screen shows (with or without a compositor).
            if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
                QVERIFY(QTest::qWaitForWindowExposed(&panel));
                QTest::qWait(200);
                const QRect frame = panel.frameGeometry().adjusted(-12, -12, 12, 12);
                QGuiApplication::primaryScreen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .save(QDir(folder).filePath(
                        QStringLiteral("nav-%1-%2.png")
                            .arg(QTest::currentDataTag(),
                                qEnvironmentVariable("KERPLIN_SHOT_SUFFIX", "screen"))));
            }
        }
        // Every line of pixel text lands on whole pixels.
        const QRect pageArea(shown->mapTo(&panel, QPoint()), shown->size());
        for (const auto& [widget, text] : kerplin::test::pixeltext::pixelTexts(shown)) {
            const QRect area(widget->mapTo(&panel, QPoint()), widget->size());
            if (!pageArea.contains(area))
                continue;
            QVERIFY2(kerplin::test::pixeltext::showsWhole(
                         image, area, kerplin::test::pixeltext::wholePixelMask(text, widget->font())),
                qPrintable(text));
        }
        // The rounded glass: clear outside its corners, drawn along its edges.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() / 2, 0)), 255);
        QCOMPARE(qAlpha(image.pixel(0, image.height() / 2)), 255);
    }
    // Every page change, there and back, paints without a painter warning, and the page leaving
    // stays where it stood as its fade begins: drawn live through an opacity effect, the
    // customize page's own effects (its stage's pet, its pressed buttons) warned at every change
    // and its pet jumped to the right.
    void pageChangesPaintCleanlyAndNothingJumps_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void pageChangesPaintCleanlyAndNothingJumps()
    {
        QFETCH(Appearance, appearance);
        RealPagesFixture f;
        f.appearance.setMode(appearance == Appearance::dark ? AppearanceMode::dark : AppearanceMode::light);
        PopoverNavigation& nav = f.popoverPages->navigation();
        PopoverPanel& panel = *f.panel;
        PopoverView* root = f.root;
        panel.showAt(QRect(100, 100, PopoverView::frameWidth, root->idealHeight()));
        const auto settle = [&] {
            for (int i = 0; i < 30; ++i) {
                f.scheduler.advance(100ms);
                QCoreApplication::processEvents();
            }
            panel.resize(PopoverView::frameWidth, root->idealHeight());
            QCoreApplication::processEvents();
        };
        const QString mate = f.store.friends().at(1).id;
        const std::vector<std::tuple<const char*, PopoverPage, std::function<void()>>> walk {
            {"to customize", PopoverPage::customize, [&] { nav.setCustomize(true); }},
            {"back from customize", PopoverPage::home, [&] { nav.setCustomize(false); }},
            {"to a friend", PopoverPage::friendProfile, [&] { nav.setFriendProfile(mate); }},
            {"back from a friend", PopoverPage::home, [&] { nav.setFriendProfile(std::nullopt); }},
            {"to today's mate", PopoverPage::glimmerby, [&] { nav.setGlimmerby(true); }},
            {"back from today's mate", PopoverPage::home, [&] { nav.setGlimmerby(false); }},
            {"to the invite", PopoverPage::invite, [&] { nav.setInvite(true); }},
            {"back from the invite", PopoverPage::home, [&] { nav.setInvite(false); }},
            {"signing out", PopoverPage::signIn, [&] { f.signedIn = false; }},
            {"signing in", PopoverPage::home, [&] { f.signedIn = true; }},
        };
        PainterWarnings warnings;
        for (const auto& [step, page, change] : walk) {
            settle();
            const QImage before = panel.grab().toImage();
            change();
            QCOMPARE(root->currentPage(), page);
            QVERIFY(root->isSliding());
            // The first frames: the page arriving still all but clear, the one leaving in place.
            for (int frame = 0; frame < 2; ++frame) {
                QCoreApplication::processEvents();
                const QImage now = panel.grab().toImage();
                const double changed = changedShare(before, now);
                kerplin::test::keepPicture(now,
                    QStringLiteral("transition-%1-%2-frame%3")
                        .arg(QString::fromLatin1(step).replace(u' ', u'-'),
                            QLatin1String(QTest::currentDataTag()))
                        .arg(frame));
                QVERIFY2(changed <= 0.002,
                    qPrintable(QStringLiteral("%1, frame %2: %3 % of the panel changed")
                                   .arg(QLatin1String(step))
                                   .arg(frame)
                                   .arg(changed * 100, 0, 'f', 1)));
                f.scheduler.advance(16ms);
            }
            settle();
            QVERIFY(!root->isSliding());
            const QStringList seen = PainterWarnings::take();
            QVERIFY2(seen.isEmpty(),
                qPrintable(QString::fromLatin1(step) + QStringLiteral(": ") + seen.join(u'\n')));
        }
    }

    // Tab walks each page's controls as the page reads, from its first one (a sub-page's
    // "뒤로") back to it, each control wearing the ring in ink; the invite page's code field and
    // its button once opened. Pictures: focus-<page>-<appearance>-NN.png.
    void tabFollowsTheLayoutWithTheRing_data()
    {
        QTest::addColumn<PopoverPage>("page");
        QTest::addColumn<Appearance>("appearance");
        for (const auto& [page, name] : {std::pair {PopoverPage::signIn, "signin"},
                 {PopoverPage::customize, "customize"}, {PopoverPage::glimmerby, "glimmerby"},
                 {PopoverPage::friendProfile, "friend"}, {PopoverPage::invite, "invite"}}) {
            QTest::addRow("%s-light", name) << page << Appearance::light;
            QTest::addRow("%s-dark", name) << page << Appearance::dark;
        }
    }
    void tabFollowsTheLayoutWithTheRing()
    {
        QFETCH(PopoverPage, page);
        QFETCH(Appearance, appearance);
        RealPagesFixture f;
        f.show(page, appearance);
        f.panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
        QWidget* shown = f.shownRoot->page(page);
        // The panel opening put the focus on the page's first control; a key shows the ring.
        QVERIFY(QApplication::focusWidget() && shown->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        const QString picture = QStringLiteral("focus-%1").arg(QTest::currentDataTag());
        const QList<QWidget*> reached = walkTab(*f.panel, shown, appearance, picture);
        QVERIFY(!reached.isEmpty());
        QCOMPARE(reached.size(), FocusChain::of(shown).size());
        const QStringList names = namesOf(reached);
        if (page == PopoverPage::signIn) {
            QCOMPARE(names.first(), QStringLiteral("Google로 로그인"));
            QVERIFY2(names.contains(QStringLiteral("GitHub로 로그인")), qPrintable(names.join(u',')));
        } else {
            QCOMPARE(names.first(), QStringLiteral("뒤로"));
        }
        // The pet a press acts on is a stop of its own, where it stands on the page.
        const auto pet = [&](const QString& ending) {
            return std::find_if(names.cbegin(), names.cend(), [&](const QString& n) {
                return n.endsWith(ending);
            }) != names.cend();
        };
        if (page == PopoverPage::glimmerby)
            QVERIFY2(pet(QStringLiteral("에게 꾹 보내기")), qPrintable(names.join(u',')));
        if (page == PopoverPage::customize)
            QVERIFY2(pet(QStringLiteral(" 눌러 보기")), qPrintable(names.join(u',')));
        // The together calendar is a stop too, wearing the ring round its days.
        if (page == PopoverPage::friendProfile)
            QVERIFY2(std::any_of(names.cbegin(), names.cend(),
                         [](const QString& n) { return n.contains(QStringLiteral("함께한 날")); }),
                qPrintable(names.join(u',')));
        if (page != PopoverPage::invite)
            return;
        // The field and its button come in where they stand, under the two buttons.
        auto* actions = shown->findChild<InviteActions*>();
        QVERIFY(actions);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name),
            QStringLiteral("초대 코드 입력"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), actions->codeField());
        QTest::keyClicks(actions->codeField(), QStringLiteral("K7PQ2M"));
        const QList<QWidget*> opened
            = walkTab(*f.panel, shown, appearance, picture + QStringLiteral("-field"));
        QCOMPARE(opened.size(), reached.size() + 2);
        QCOMPARE(opened.at(1), actions->confirmButton());
    }

    // A ring stays whole and clear where its control lies on a picture or under an overlay: the
    // decorations carousel's under the tab pill in its stage's corner, today's mate's pet's over the
    // winter backdrop (the night sky behind its top, the snow behind its bottom, the stage's edge
    // under its feet), where the ring brings its own contrast, 3:1 or more against what lies
    // beside its line. Pictures: ring-<control>-<appearance>.png.
    void ringsOverPicturesAndUnderOverlaysStayWhole_data()
    {
        QTest::addColumn<PopoverPage>("page");
        QTest::addColumn<Appearance>("appearance");
        for (const auto& [page, name] :
            {std::pair {PopoverPage::customize, "carousel"}, {PopoverPage::glimmerby, "mate-pet"}}) {
            QTest::addRow("%s-light", name) << page << Appearance::light;
            QTest::addRow("%s-dark", name) << page << Appearance::dark;
        }
    }
    void ringsOverPicturesAndUnderOverlaysStayWhole()
    {
        QFETCH(PopoverPage, page);
        QFETCH(Appearance, appearance);
        RealPagesFixture f;
        // December: the winter stage, a night sky over snow.
        f.clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC));
        f.useBackdrops();
        f.show(page, appearance);
        f.panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
        QWidget* shown = f.shownRoot->page(page);
        const auto inPanel = [&](const QWidget* w) { return RingShape::of(w, f.panel.get()); };
        QWidget* target = nullptr;
        QList<RingShape> others;
        QList<RingShape> overlays;
        if (page == PopoverPage::customize) {
            auto* view = qobject_cast<CustomizeView*>(shown);
            view->setTab(CustomizeTab::decoration);
            f.settle();
            auto* carousel = view->findChild<DecorationCarousel*>();
            QVERIFY(carousel && carousel->row());
            target = carousel->row();
            // The pill the two tabs sit on, laid over the stage's corner.
            CustomizeTabBar* tabs = view->tabBar();
            overlays << RingShape {inPanel(tabs).rect, tabs->height() / 2.0};
        } else {
            auto* view = qobject_cast<GlimmerbyView*>(shown);
            QCOMPARE(view->stage()->season(), GlimmerbySeason::winter);
            target = view->matePet();
            others << inPanel(view->myNameText()) << inPanel(view->mateNameText());
        }
        // Reached by Tab from the page's first control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        FocusRing* ring = FocusRing::of(f.panel.get());
        QTRY_COMPARE(ring->target(), target);
        QVERIFY(ring->isVisible());
        const RingPictures pictures = RingPictures::of(*f.panel, *ring, *target);
        keepPicture(pictures.with, QStringLiteral("ring-%1").arg(QLatin1String(QTest::currentDataTag())));

        // The controls and texts near it.
        const QRect near = ring->geometry().adjusted(-4, -4, 4, 4);
        for (QWidget* w : f.panel->findChildren<QWidget*>()) {
            const bool text = qobject_cast<LineText*>(w);
            if (w->isVisible() && w != target && !w->isAncestorOf(target) && !target->isAncestorOf(w)
                && ((w->focusPolicy() & Qt::TabFocus) || text) && inPanel(w).rect.intersects(near))
                others << inPanel(w);
        }
        const QColor ink = Palette::ink().resolved(appearance);
        const QString faults = ringFaults(pictures, inPanel(target).rect, others, overlays, ink,
            Palette::background().resolved(appearance));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        const double contrast = ringContrast(pictures, ink);
        QVERIFY2(contrast >= 3, qPrintable(QString::number(contrast)));
    }

    // A page that comes on screen takes the focus to its first control, "뒤로"; leaving it by
    // keyboard does the same on the page it goes back to.
    void aPageChangePutsTheFocusOnItsFirstControl()
    {
        RealPagesFixture f;
        f.show(PopoverPage::home, Appearance::light);
        f.panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
        PopoverNavigation& nav = f.popoverPages->navigation();
        nav.setInvite(true);
        QCOMPARE(f.shownRoot->currentPage(), PopoverPage::invite);
        QWidget* back = QApplication::focusWidget();
        QVERIFY(back && f.shownRoot->page(PopoverPage::invite)->isAncestorOf(back));
        QCOMPARE(back->accessibleName(), QStringLiteral("뒤로"));
        // Return presses it, as Space does; the slide ends on the home page.
        QTest::keyClick(back, Qt::Key_Return);
        QCOMPARE(f.shownRoot->currentPage(), PopoverPage::home);
        nav.setCustomize(true);
        for (int i = 0; i < 5; ++i) {
            f.scheduler.advance(100ms);
            QCoreApplication::processEvents();
        }
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && f.shownRoot->page(PopoverPage::customize)->isAncestorOf(focused));
        QCOMPARE(focused->accessibleName(), QStringLiteral("뒤로"));
    }

    // What a screen reader finds on each page: every named element with a role that says what
    // it is (text reads as static text, not as a nameless filler), no markup in any name or
    // description, the together chart and the backdrop as one element each with their label,
    // and the decorative pictures (the invite trio, the sign-in pet) left out.
    void screenReadersFindNamesAndRoles_data()
    {
        QTest::addColumn<PopoverPage>("page");
        QTest::newRow("signin") << PopoverPage::signIn;
        QTest::newRow("customize") << PopoverPage::customize;
        QTest::newRow("glimmerby") << PopoverPage::glimmerby;
        QTest::newRow("friend") << PopoverPage::friendProfile;
        QTest::newRow("invite") << PopoverPage::invite;
    }
    void screenReadersFindNamesAndRoles()
    {
        QFETCH(PopoverPage, page);
        RealPagesFixture f;
        f.show(page, Appearance::light);
        QWidget* shown = f.shownRoot->page(page);
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(f.panel.get());
        QVERIFY(top);
        QList<QAccessibleInterface*> tree;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            tree << node;
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* child = node->child(i);
                QVERIFY(child);
                QCOMPARE(node->indexOfChild(child), i);
                walk(child);
            }
        };
        walk(top);
        QSet<QObject*> listed;
        for (QAccessibleInterface* node : tree) {
            listed << node->object();
            const QString name = node->text(QAccessible::Name);
            const QString description = node->text(QAccessible::Description);
            QVERIFY2(
                !name.contains(u'<') && !description.contains(u'<'), qPrintable(name + u' ' + description));
            // A shown, named element is more than a filler.
            if (!name.isEmpty() && !node->state().invisible)
                QVERIFY2(node->role() != QAccessible::Client, qPrintable(name));
        }
        // Every text of the page is among them.
        for (LineText* text : shown->findChildren<LineText*>())
            QVERIFY(listed.contains(text) || !text->isVisible());

        // Pictures that say nothing, nor anything inside them.
        for (QWidget* picture : shown->findChildren<PetSpriteView*>()) {
            if (page == PopoverPage::signIn || picture->parentWidget()->inherits("kerplin::PetTrio"))
                QVERIFY2(!listed.contains(picture), picture->metaObject()->className());
        }
        for (PetTrio* trio : shown->findChildren<PetTrio*>())
            QVERIFY(!listed.contains(trio));

        // One element each, with its label and nothing under it.
        const auto single = [&](QWidget* widget, QAccessible::Role role, const QString& label) {
            QVERIFY(widget && listed.contains(widget));
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
            QCOMPARE(element->role(), role);
            QCOMPARE(element->childCount(), 0);
            QCOMPARE(element->text(QAccessible::Name), label);
            for (QWidget* part : widget->findChildren<QWidget*>())
                QVERIFY(!listed.contains(part));
        };
        if (page == PopoverPage::friendProfile) {
            const Friend shownFriend = f.store.friends().at(1);
            auto* chart = shown->findChild<TogetherGrassView*>();
            QVERIFY(chart);
            single(chart, QAccessible::Chart,
                TogetherCalendar::accessibleText(shownFriend.name, chart->calendar().togetherCount()));
            QVERIFY(chart->accessibleName().startsWith(QStringLiteral("최근 4개월 동안 ")));
        }
        if (page == PopoverPage::glimmerby) {
            auto* stage = shown->findChild<GlimmerbyStage*>();
            QVERIFY(stage);
            // A group named by the season's caption, holding both pets; the mate's is a button
            // that sends a squish.
            QAccessibleInterface* group = QAccessible::queryAccessibleInterface(stage);
            QCOMPARE(group->role(), QAccessible::Grouping);
            QCOMPARE(group->text(QAccessible::Name), glimmerby::caption(stage->season()));
            QCOMPARE(group->childCount(), 2);
            QAccessibleInterface* mate = QAccessible::queryAccessibleInterface(stage->friendPet());
            QVERIFY(group->indexOfChild(mate) >= 0);
            QCOMPARE(mate->role(), QAccessible::Button);
            QVERIFY(mate->text(QAccessible::Name).endsWith(QStringLiteral("에게 꾹 보내기")));
        }
    }

    // A control that turns itself off or away after its own Space keeps the keyboard where the
    // user was, and a menu closed by Escape gives it back to the button that opened it: the ring
    // stays there and the next Return never leaves the page, as it did once "뒤로", the page's
    // first control, had the focus. The customize tab goes with its half and the new half's tab
    // takes the focus on, from where Tab goes on. Pictures: kept-<control>-<appearance>.png.
    void aPressedControlKeepsTheFocus_data()
    {
        QTest::addColumn<Pressed>("pressed");
        QTest::addColumn<PopoverPage>("page");
        QTest::addColumn<Appearance>("appearance");
        for (const auto& [pressed, page, name] :
            {std::tuple {Pressed::customizeTab, PopoverPage::customize, "customize-tab"},
                {Pressed::squish, PopoverPage::friendProfile, "friend-squish"},
                {Pressed::inviteCopy, PopoverPage::invite, "invite-copy"},
                {Pressed::shareMenu, PopoverPage::glimmerby, "share-menu"}}) {
            QTest::addRow("%s-light", name) << pressed << page << Appearance::light;
            QTest::addRow("%s-dark", name) << pressed << page << Appearance::dark;
        }
    }
    void aPressedControlKeepsTheFocus()
    {
        QFETCH(Pressed, pressed);
        QFETCH(PopoverPage, page);
        QFETCH(Appearance, appearance);
        RealPagesFixture f;
        f.show(page, appearance);
        f.panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
        FocusRing* ring = FocusRing::of(f.panel.get());
        QWidget* shown = f.shownRoot->page(page);
        QWidget* back = FocusChain::first(shown);
        QCOMPARE(back->accessibleName(), QStringLiteral("뒤로"));

        QWidget* control = nullptr;
        switch (pressed) {
        case Pressed::customizeTab:
            control = qobject_cast<CustomizeView*>(shown)->tabBar()->button(CustomizeTab::decoration);
            break;
        case Pressed::squish:
            control = qobject_cast<FriendProfileView*>(shown)->squishButton();
            break;
        case Pressed::inviteCopy:
            control = shown->findChild<InviteActions*>()->copyButton();
            break;
        case Pressed::shareMenu:
            control = qobject_cast<GlimmerbyView*>(shown)->shareButton();
            break;
        }
        QVERIFY(control);
        // Reached by Tab from the first control.
        for (int i = 0; i < 20 && QApplication::focusWidget() != control; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control);

        QTest::keyClick(control, Qt::Key_Space);
        QWidget* kept = control;
        if (pressed == Pressed::customizeTab) {
            QCoreApplication::processEvents();
            auto* view = qobject_cast<CustomizeView*>(shown);
            QCOMPARE(view->tab(), CustomizeTab::decoration);
            kept = view->tabBar()->button(CustomizeTab::decoration);
        } else if (pressed == Pressed::shareMenu) {
            auto* anchor = shown->findChild<ShareAnchor*>();
            QVERIFY(anchor);
            QTRY_VERIFY(anchor->picker() && anchor->picker()->isVisible());
            // The item the keyboard is on stands out from the menu's ground.
            const double contrast = kerplin::test::keyboardHighlightContrast(*anchor->picker(),
                anchor->picker()->actions().at(1),
                QStringLiteral("share-menu-current-%1").arg(QTest::currentDataTag()));
            QVERIFY2(contrast >= 3, qPrintable(QString::number(contrast)));
            QTest::keyClick(anchor->picker(), Qt::Key_Escape);
            QTRY_VERIFY(!anchor->picker() || !anchor->picker()->isVisible());
            // The panel's own focus is back on the button. (The offscreen platform, unlike a
            // window system, leaves the panel inactive once a popup has closed.)
            QTRY_COMPARE(f.panel->focusWidget(), control);
            f.panel->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
        } else {
            // Off for a while (the page follows the store once the event loop turns), shown as
            // unavailable.
            QCoreApplication::processEvents();
            QVERIFY(QAccessible::queryAccessibleInterface(control)->state().disabled);
        }
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), kept);
        QCOMPARE(ring->target(), kept);
        QVERIFY(ring->isVisible());
        kerplin::test::keepPicture(
            f.panel->grab().toImage(), QStringLiteral("kept-%1").arg(QTest::currentDataTag()));
        f.settle();
        QCOMPARE(QApplication::focusWidget(), kept);

        // The next Return stays on the page.
        if (pressed != Pressed::shareMenu) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            f.settle();
            QCOMPARE(f.shownRoot->currentPage(), page);
        }
        if (pressed == Pressed::customizeTab) {
            const QList<QWidget*> chain = FocusChain::of(shown);
            const QWidget* after = chain.at((chain.indexOf(kept) + 1) % chain.size());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), after);
            QVERIFY(after != back);
        }
    }

    // A control whose press puts others in its place, or another page, hands the keyboard on by
    // the one rule: what comes in its place takes it (the confirmation's safe answer, the editor's
    // field, the chosen pet), what closes gives it back to the control that opened it, and a page
    // coming back puts it on the control that opened the page that left. Each press by key moves
    // the focus once, straight to its target: no focus event for a control on the way, which a
    // screen reader would name. Pictures: handover-<case>-<appearance>-<step>.png.
    void aReplacedControlHandsTheFocusOn_data()
    {
        QTest::addColumn<Replaced>("replaced");
        QTest::addColumn<PopoverPage>("page");
        QTest::addColumn<Appearance>("appearance");
        for (const auto& [replaced, page, name] :
            {std::tuple {Replaced::unfriend, PopoverPage::friendProfile, "friend-unfriend"},
                {Replaced::signInCancel, PopoverPage::signIn, "signin-cancel"},
                {Replaced::choosePet, PopoverPage::customize, "customize-choose"},
                {Replaced::renewCodeCancel, PopoverPage::profile, "profile-renew-cancel"},
                {Replaced::nicknameEditor, PopoverPage::profile, "profile-nickname"},
                {Replaced::friendRow, PopoverPage::home, "home-friend-row"},
                {Replaced::mateCard, PopoverPage::home, "home-mate-card"},
                {Replaced::inviteButton, PopoverPage::home, "home-invite"},
                {Replaced::avatar, PopoverPage::home, "home-profile"},
                {Replaced::customizeLink, PopoverPage::home, "home-customize"},
                {Replaced::profileCustomizeLink, PopoverPage::profile, "profile-customize"}}) {
            QTest::addRow("%s-light", name) << replaced << page << Appearance::light;
            QTest::addRow("%s-dark", name) << replaced << page << Appearance::dark;
        }
    }
    void aReplacedControlHandsTheFocusOn()
    {
        QFETCH(Replaced, replaced);
        QFETCH(PopoverPage, page);
        QFETCH(Appearance, appearance);
        RealPagesFixture f(true);
        f.show(page, appearance);
        f.panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
        PopoverView& root = *f.shownRoot;
        const auto home = [&] { return pageOf<HomePage>(root, PopoverPage::home); };
        const auto profile = [&] { return pageOf<MyProfileView>(root, PopoverPage::profile); };
        const auto back = [&root] { return FocusChain::first(root.page(root.currentPage())); };
        const QString friendID = f.store.friends().at(1).id;
        const PetKind other = f.state.petKind() == PetKind::peanut ? PetKind::choco : PetKind::peanut;

        // Tab to `reach` (none: the focused control), press `key`: the page is `lands`' and the
        // focus is on `lands`.
        struct Step
        {
            std::function<QWidget*()> reach;
            Qt::Key key;
            PopoverPage page;
            std::function<QWidget*()> lands;
        };
        // What the steps reach, found on the page on screen when asked.
        const auto friendView = [&] { return pageOf<FriendProfileView>(root, PopoverPage::friendProfile); };
        const auto login = [&] { return pageOf<LoginView>(root, PopoverPage::signIn); };
        const auto chooser
            = [&] { return pageOf<CustomizeView>(root, PopoverPage::customize)->petChooser(); };
        const auto google = [&]() -> QWidget* { return login()->providerButton(AuthProvider::google); };
        const auto lineup = [&]() -> QWidget* { return chooser()->lineupButton(other); };
        const auto row = [&]() -> QWidget* { return home()->friendsSection()->row(friendID); };
        const auto card = [&]() -> QWidget* { return home()->mateRow(); };
        const auto invite = [&]() -> QWidget* { return home()->friendsSection()->inviteButton(); };
        const auto avatar = [&]() -> QWidget* { return home()->header()->avatar(); };
        const auto link = [&]() -> QWidget* { return home()->header()->customize(); };
        const auto changePet = [&]() -> QWidget* { return profile()->changePetButton(); };
        QList<Step> steps;
        switch (replaced) {
        case Replaced::unfriend:
            steps = {{[&] { return friendView()->unfriendButton(); }, Qt::Key_Space, page,
                         [&] { return friendView()->cancelButton(); }},
                {{}, Qt::Key_Space, page, [&] { return friendView()->unfriendButton(); }}};
            break;
        case Replaced::signInCancel:
            steps = {{google, Qt::Key_Space, page, [&] { return login()->cancelButton(); }},
                {{}, Qt::Key_Space, page, google}};
            break;
        case Replaced::choosePet:
            steps = {{lineup, Qt::Key_Space, page, lineup},
                {[&] { return chooser()->confirmButton(); }, Qt::Key_Space, page, lineup}};
            break;
        case Replaced::renewCodeCancel:
            steps = {{[&] { return profile()->inviteCode()->regenerateButton(); }, Qt::Key_Space, page,
                         [&] { return profile()->inviteCode()->cancelButton(); }},
                {{}, Qt::Key_Space, page, [&] { return profile()->inviteCode()->regenerateButton(); }}};
            break;
        case Replaced::nicknameEditor:
            steps = {{[&] { return profile()->nickname()->editButton(); }, Qt::Key_Space, page,
                         [&] { return profile()->nickname()->field(); }},
                {{}, Qt::Key_Return, page, [&] { return profile()->nickname()->editButton(); }}};
            break;
        case Replaced::friendRow:
            steps = {{row, Qt::Key_Space, PopoverPage::friendProfile, back}, {{}, Qt::Key_Space, page, row}};
            break;
        case Replaced::mateCard:
            steps = {{card, Qt::Key_Space, PopoverPage::glimmerby, back}, {{}, Qt::Key_Space, page, card}};
            break;
        case Replaced::inviteButton:
            steps = {{invite, Qt::Key_Space, PopoverPage::invite, back}, {{}, Qt::Key_Space, page, invite}};
            break;
        case Replaced::avatar:
            steps = {{avatar, Qt::Key_Space, PopoverPage::profile, back}, {{}, Qt::Key_Space, page, avatar}};
            break;
        case Replaced::customizeLink:
            steps = {{link, Qt::Key_Space, PopoverPage::customize, back}, {{}, Qt::Key_Space, page, link}};
            break;
        case Replaced::profileCustomizeLink:
            steps = {{changePet, Qt::Key_Space, PopoverPage::customize, back},
                {{}, Qt::Key_Space, page, changePet}};
            break;
        }

        FocusInLog log;
        for (qsizetype at = 0; at < steps.size(); ++at) {
            const Step& step = steps.at(at);
            if (step.reach) {
                QWidget* target = step.reach();
                QVERIFY(target);
                for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(spokenName(QApplication::focusWidget()), spokenName(target));
            }
            QWidget* pressed = QApplication::focusWidget();
            log.take();
            QTest::keyClick(pressed, step.key);
            f.settle();
            QCOMPARE(root.currentPage(), step.page);
            QWidget* lands = step.lands();
            QVERIFY(lands);
            const QString where
                = QStringLiteral("step %1: %2").arg(at).arg(spokenName(QApplication::focusWidget()));
            QVERIFY2(QApplication::focusWidget() == lands,
                qPrintable(where + QStringLiteral(", not ") + spokenName(lands)));
            QStringList passed;
            for (QWidget* w : log.take())
                passed << spokenName(w);
            const QStringList once = pressed == lands ? QStringList() : QStringList {spokenName(lands)};
            QCOMPARE(passed, once);
            QVERIFY(FocusRing::of(f.panel.get())->target() == lands);
            // At the height the page asks for now, as the panel follows it.
            f.panel->resize(PopoverView::frameWidth, root.idealHeight());
            QCoreApplication::processEvents();
            kerplin::test::keepPicture(f.panel->grab().toImage(),
                QStringLiteral("handover-%1-%2").arg(QLatin1String(QTest::currentDataTag())).arg(at));

            // A question that takes the focus is said with it: the answer is in a group named by
            // the question. The answers carry no copy of it, which a screen reader would say a
            // second time.
            if (at == 0 && (replaced == Replaced::unfriend || replaced == Replaced::renewCodeCancel)) {
                QAccessibleInterface* answer = QAccessible::queryAccessibleInterface(lands);
                QAccessibleInterface* group = answer->parent();
                QCOMPARE(group->role(), QAccessible::Grouping);
                const QString question = group->text(QAccessible::Name);
                QVERIFY(question.endsWith(replaced == Replaced::unfriend ? QStringLiteral("끊을까요?")
                                                                         : QStringLiteral("쓸 수 없어요")));
                QCOMPARE(answer->text(QAccessible::Description), QString());
            }
        }
    }

    // Signed in with the mouse alone, the page that follows (customize, at the first sign-in)
    // shows no ring: the pressed provider button turns off and Qt hands its focus on as if by
    // Tab, which the user did not do. A key then shows the ring. Pictures:
    // signin-mouse-<appearance>.png.
    void aSignInByMouseShowsNoRing_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void aSignInByMouseShowsNoRing()
    {
        QFETCH(Appearance, appearance);
        RealPagesFixture f;
        f.state.hasSeenPetPicker = false;
        f.show(PopoverPage::signIn, appearance);
        f.panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
        FocusRing* ring = FocusRing::of(f.panel.get());
        auto* login = qobject_cast<LoginView*>(f.shownRoot->page(PopoverPage::signIn));
        QTest::mouseClick(login->providerButton(AuthProvider::google), Qt::LeftButton);
        QCOMPARE(f.login.fake.signIns, QList<AuthProvider> {AuthProvider::google});
        QVERIFY(!login->providerButton(AuthProvider::google)->isEnabled());
        QCoreApplication::processEvents();
        QVERIFY(!ring->isVisible());
        f.signedIn = true;
        f.settle();
        QCOMPARE(f.shownRoot->currentPage(), PopoverPage::customize);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && f.shownRoot->page(PopoverPage::customize)->isAncestorOf(focused));
        QVERIFY(!ring->isVisible());
        kerplin::test::keepPicture(
            f.panel->grab().toImage(), QStringLiteral("signin-mouse-%1").arg(QTest::currentDataTag()));
        QTest::keyClick(focused, Qt::Key_Shift);
        QTRY_VERIFY(ring->isVisible());
        QCOMPARE(ring->target(), focused);
    }
};

KERPLIN_TEST(RealPagesTest)
#include "RealPagesTest.moc"
