#include "BundleFonts.h"
#include "GlimmerbyFixture.h"
#include "RecordingFriendStore.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "core/AppState.h"
#include "core/SampleFriendsSwitch.h"
#include "customize/GlimmerbyEntry.h"
#include "customize/GlimmerbyStage.h"
#include "customize/GlimmerbyView.h"
#include "customize/ShareAnchor.h"
#include "pet/SquishyPet.h"
#include "platform/QtTranslations.h"
#include "ui/Palette.h"
#include "ui/WrappedText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <array>
#include <cmath>

using namespace kerplin;
using namespace kerplin::test;

namespace {

Friend mate()
{
    Friend f;
    f.id = QStringLiteral("42");
    f.name = QStringLiteral("몽실");
    f.petKind = PetKind::hobbang;
    return f;
}

// A page on a recording store in sample mode (so squishes only cool down), with virtual time,
// recorded sounds and desktop, and a share folder of its own.
struct PageFixture
{
    explicit PageFixture(QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(15, 0), Qt::UTC))
    {
        defaults.setBool(SampleFriendsSwitch::key, true);
        clock.set(now);
        state.nickname = QStringLiteral("보리");
        state.soundOn = true;
        env.scheduler = &scheduler;
        env.clock = &clock;
        env.calendar = &calendar;
        env.random = &random;
        env.playSound = [this](PetKind kind) { sounds.append(kind); };
        env.shareFolder = [this] { return folder; };
        env.backdrops = sourceBackdrops();
        page.reset(makePage(&anchor, mate()));
        NotificationCenter::shared().observe(notifications::sharePickerWillShow, &posted,
            [this](const QVariantMap&) { notices.append(notifications::sharePickerWillShow); });
        NotificationCenter::shared().observe(notifications::sharePickerDidEnd, &posted,
            [this](const QVariantMap&) { notices.append(notifications::sharePickerDidEnd); });
    }

    // A page on screen with `anchor`, as the popover shows it.
    GlimmerbyView* makePage(ShareAnchor* shareAnchor, Friend shown)
    {
        auto* made = new GlimmerbyView(state, store, std::move(shown), shareAnchor, nullptr, env);
        QObject::connect(made, &GlimmerbyView::backRequested, [this] { ++backs; });
        // Transparent around the drawing and inked, as on the popover's glass.
        made->setAttribute(Qt::WA_TranslucentBackground);
        // Polished, the page is in the test's appearance.
        made->ensurePolished();
        QPalette inked = made->palette();
        inked.setColor(QPalette::WindowText, Palette::ink().current(made));
        made->setPalette(inked);
        made->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(made)); }();
        return made;
    }

    // A press and release at a point of the stage, as the pointer gives them.
    void click(QPoint onStage)
    {
        QTest::mousePress(page->stage(), Qt::LeftButton, {}, onStage);
        QTest::mouseRelease(page->stage(), Qt::LeftButton, {}, onStage);
    }

    QTemporaryDir dir;
    DefaultsStore defaults {dir.filePath(QStringLiteral("Kerplin.json"))};
    Published<bool> signedIn {true};
    RecordingFriendStore store {defaults, signedIn};
    VirtualClock clock;
    VirtualScheduler scheduler {&clock};
    VirtualCalendar calendar;
    ScriptedRandom random;
    AppState state {defaults, clock, calendar};
    QList<PetKind> sounds;
    QList<QUrl> opened;
    std::optional<QString> folder = dir.path();
    GlimmerbyEnvironment env;
    ShareAnchor anchor {ShareAnchor::Desktop {[](const QImage&) { return true; },
        [](QWidget*, const QString&) { return QString(); }, [this](const QUrl& url) { opened.append(url); }}};
    QObject posted;
    QStringList notices;
    int backs = 0;
    std::unique_ptr<GlimmerbyView> page;
};

// Counts the calls queued to `watched` (the page's deferred redraws) while it lives.
struct QueuedCalls : QObject
{
    explicit QueuedCalls(QObject* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::MetaCall;
        return false;
    }
    int count = 0;
};

QAction* itemOf(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Chooses `text` in the open menu with a real click, as the user does.
void clickItem(QMenu* menu, const QString& text)
{
    QAction* action = itemOf(menu, text);
    QVERIFY(action);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

QPoint centreOf(int index)
{
    return GlimmerbyStage::petFrame(GlimmerbyView::pageWidth, GlimmerbyView::petScale, index)
        .center()
        .toPoint();
}

} // namespace

// The today's-mate page and the home page's row, offscreen with real presses.
class GlimmerbyPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerBundleFonts(); }

    void pressingTheMatesPetSendsASquish_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::newRow("sound on") << true;
        QTest::newRow("sound off") << false;
    }

    void pressingTheMatesPetSendsASquish()
    {
        QFETCH(bool, soundOn);
        PageFixture f;
        f.state.soundOn = soundOn;
        f.click(centreOf(1));
        QVERIFY(f.store.isCooling(QStringLiteral("42")));
        QCOMPARE(f.sounds, soundOn ? QList<PetKind> {PetKind::hobbang} : QList<PetKind> {});
        QCOMPARE(f.page->matePet()->toolTip(), QStringLiteral("몽실에게 꾹 보내기"));
    }

    // The own pet sends nothing, also where the mate's pet's widget (not its square) lies over it.
    void pressingTheOwnPetSendsNothing_data()
    {
        QTest::addColumn<QPoint>("at");
        const QRectF me = GlimmerbyStage::petFrame(GlimmerbyView::pageWidth, GlimmerbyView::petScale, 0);
        QTest::newRow("centre") << me.center().toPoint();
        QTest::newRow("under the mate's widget") << QPoint(int(me.left()) + 60, int(me.center().y()));
    }

    void pressingTheOwnPetSendsNothing()
    {
        QFETCH(QPoint, at);
        PageFixture f;
        f.click(at);
        QVERIFY(!f.store.isCooling(QStringLiteral("42")));
        QCOMPARE(f.sounds, QList<PetKind> {PetKind::choco});
    }

    void headerDateAndSeason_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("season");
        QTest::newRow("1 March") << QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC) << "3.1"
                                 << "spring";
        QTest::newRow("31 December") << QDateTime(QDate(2026, 12, 31), QTime(10, 0), Qt::UTC) << "12.31"
                                     << "winter";
        QTest::newRow("2 February") << QDateTime(QDate(2026, 2, 2), QTime(10, 0), Qt::UTC) << "2.2"
                                    << "newyear";
    }

    void headerDateAndSeason()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, date);
        QFETCH(QString, season);
        PageFixture f(now);
        QCOMPARE(f.page->look().dateText, date);
        QCOMPARE(glimmerby::rawValue(f.page->stage()->season()), season);
        // Left open over midnight: the next look is of the new day.
        f.clock.set(now.addDays(1));
        f.page->refresh();
        QCOMPARE(f.page->look().today, now.date().addDays(1));
    }

    void emptyNicknameIsMe()
    {
        PageFixture f;
        f.state.nickname = QString();
        QTRY_COMPARE(f.page->look().myName, QStringLiteral("나"));
    }

    void backGoesBack()
    {
        PageFixture f;
        QTest::mouseClick(f.page->backButton(), Qt::LeftButton);
        QCOMPARE(f.backs, 1);
    }

    // A card written offers the menu under the button; the chosen item runs with our file URL,
    // and the popover is told when the menu shows and when it is over.
    void shareOffersTheCard()
    {
        PageFixture f;
        QTest::mouseClick(f.page->shareButton(), Qt::LeftButton);
        QCOMPARE(f.notices, QStringList {notifications::sharePickerWillShow});
        QVERIFY(f.anchor.picker());
        QVERIFY(f.anchor.picker()->isVisible());
        const QString file = f.dir.filePath(QStringLiteral("오늘의 글리머비 2026-03-14.png"));
        QVERIFY(QFile::exists(file));
        QVERIFY(!f.page->isSharing());
        QVERIFY(f.page->shareButton()->isEnabled());

        QAction* open = itemOf(f.anchor.picker(), ShareAnchor::openText);
        QVERIFY(open);
        f.anchor.picker()->hide();
        open->trigger();
        QTRY_COMPARE(f.opened, QList<QUrl> {QUrl::fromLocalFile(file)});
        QCOMPARE(
            f.notices, (QStringList {notifications::sharePickerWillShow, notifications::sharePickerDidEnd}));
        QVERIFY(!f.anchor.picker());
        QTest::qWait(1); // the queued end after hiding finds nothing left to end
        QCOMPARE(f.notices.size(), 2);
    }

    void dismissingTheMenuEndsTheShare()
    {
        PageFixture f;
        QTest::mouseClick(f.page->shareButton(), Qt::LeftButton);
        QVERIFY(f.anchor.picker());
        f.anchor.picker()->hide();
        QTRY_COMPARE(f.notices.size(), 2);
        QCOMPARE(f.notices.last(), notifications::sharePickerDidEnd);
        QVERIFY(f.opened.isEmpty());
    }

    // The page goes while its menu is up, the anchor staying (it is not the page's here): the
    // menu closes with the share button it opened from, and the share ends once.
    void theShareButtonGoingEndsTheShare()
    {
        PageFixture f;
        QTest::mouseClick(f.page->shareButton(), Qt::LeftButton);
        QVERIFY(f.anchor.picker() && f.anchor.picker()->isVisible());
        f.page.reset();
        QTRY_VERIFY(!f.anchor.picker());
        QCOMPARE(
            f.notices, (QStringList {notifications::sharePickerWillShow, notifications::sharePickerDidEnd}));
        QTest::qWait(20);
        QCOMPARE(f.notices.size(), 2);
    }

    void failedWriteOpensNoMenu_data()
    {
        QTest::addColumn<bool>("hasFolder");
        QTest::newRow("unwritable folder") << true;
        QTest::newRow("no folder") << false;
    }

    void failedWriteOpensNoMenu()
    {
        QFETCH(bool, hasFolder);
        PageFixture f;
        f.folder = hasFolder ? std::optional<QString>(f.dir.filePath(QStringLiteral("Kerplin.json/none")))
                             : std::nullopt;
        QTest::mouseClick(f.page->shareButton(), Qt::LeftButton);
        QVERIFY(!f.anchor.picker());
        QVERIFY(f.notices.isEmpty());
        QVERIFY(!f.page->isSharing());
        QVERIFY(f.page->shareButton()->isEnabled());
    }

    void shareWithoutAViewDoesNothing()
    {
        QTemporaryDir dir;
        ShareAnchor anchor;
        QStringList notices;
        QObject context;
        NotificationCenter::shared().observe(notifications::sharePickerWillShow, &context,
            [&](const QVariantMap&) { notices.append(notifications::sharePickerWillShow); });
        anchor.share(dir.filePath(QStringLiteral("card.png")));
        QVERIFY(!anchor.picker());
        QVERIFY(notices.isEmpty());
    }

    // A friends-store change while the save dialog is up (its own event loop) replaces the page,
    // and with it the anchor and the share button under the menu. The dialog's answer is still
    // saved, nothing deleted is touched, and the share ends exactly once.
    void pageGoesWhileTheSaveDialogIsOpen()
    {
        PageFixture f;
        const QString target = f.dir.filePath(QStringLiteral("kept.png"));
        QPointer<GlimmerbyView> page;
        int asked = 0;
        auto* anchor = new ShareAnchor(ShareAnchor::Desktop {[](const QImage&) { return true; },
            [&](QWidget*, const QString&) {
                ++asked;
                // A stand-in for the dialog: an event loop in which the popover drops the page.
                QEventLoop dialog;
                QObject::connect(page, &QObject::destroyed, &dialog, &QEventLoop::quit);
                QTimer::singleShot(0, page, [&] { page->deleteLater(); });
                dialog.exec();
                return target;
            },
            [](const QUrl&) {}});
        page = f.makePage(anchor, mate());
        anchor->setParent(page); // as the popover does
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        QVERIFY(anchor->picker());
        clickItem(anchor->picker(), ShareAnchor::saveText);
        QTRY_VERIFY(!page);
        QCOMPARE(asked, 1);
        QTRY_COMPARE(f.notices.size(), 2);
        QCOMPARE(
            f.notices, (QStringList {notifications::sharePickerWillShow, notifications::sharePickerDidEnd}));
        QCOMPARE(QImage(target).size(), QSize(1080, 1080));
        QTest::qWait(20);
        QCOMPARE(f.notices.size(), 2);
    }

    // The page goes while the menu is open, or after an item was chosen and before it ran: the
    // menu closes with it and the popover is let go once.
    void pageGoesWhileTheMenuIsUp_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("menu open") << false;
        QTest::newRow("item chosen") << true;
    }

    void pageGoesWhileTheMenuIsUp()
    {
        QFETCH(bool, chosen);
        PageFixture f;
        QList<QUrl> opened;
        auto* anchor = new ShareAnchor(ShareAnchor::Desktop {[](const QImage&) { return true; },
            [](QWidget*, const QString&) { return QString(); },
            [&](const QUrl& url) { opened.append(url); }});
        QPointer<GlimmerbyView> page = f.makePage(anchor, mate());
        anchor->setParent(page);
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        QPointer<QMenu> menu = anchor->picker();
        QVERIFY(menu && menu->isVisible());
        if (chosen)
            clickItem(menu, ShareAnchor::openText);
        delete page;
        QVERIFY(!menu);
        QCOMPARE(
            f.notices, (QStringList {notifications::sharePickerWillShow, notifications::sharePickerDidEnd}));
        QTest::qWait(20);
        QCOMPARE(f.notices.size(), 2);
        QVERIFY(opened.isEmpty());
    }

    // A copy or a save confirms itself on the share button for 1.4 s; a failure shows as the
    // page's error line until the next share.
    void chosenItemsConfirm_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("works");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("error");
        QTest::newRow("copy") << ShareAnchor::copyText << true << GlimmerbyLook::copiedText << QString();
        QTest::newRow("clipboard refuses")
            << ShareAnchor::copyText << false << QString() << GlimmerbyLook::copyFailedText;
        QTest::newRow("save") << ShareAnchor::saveText << true << GlimmerbyLook::savedText << QString();
        QTest::newRow("save fails") << ShareAnchor::saveText << false << QString()
                                    << GlimmerbyLook::saveFailedText;
    }

    void chosenItemsConfirm()
    {
        QFETCH(QString, item);
        QFETCH(bool, works);
        QFETCH(QString, confirmation);
        QFETCH(QString, error);
        PageFixture f;
        QList<QImage> copied;
        const QString target = works ? f.dir.filePath(QStringLiteral("copy.png"))
                                     : f.dir.filePath(QStringLiteral("missing/copy.png"));
        ShareAnchor anchor(ShareAnchor::Desktop {[&](const QImage& image) {
                                                     copied.append(image);
                                                     return works;
                                                 },
            [&](QWidget*, const QString&) { return target; }, [](const QUrl&) {}});
        f.page.reset(f.makePage(&anchor, mate()));
        QTest::mouseClick(f.page->shareButton(), Qt::LeftButton);
        clickItem(anchor.picker(), item);
        QTRY_COMPARE(f.notices.size(), 2);
        if (works) {
            QCOMPARE(f.page->shareButtonText(), confirmation);
            QCOMPARE(QAccessible::queryAccessibleInterface(f.page->shareButton())->text(QAccessible::Name),
                confirmation);
            QVERIFY(f.page->errorLine()->isHidden());
            if (item == ShareAnchor::copyText)
                QCOMPARE(copied.value(0).size(), QSize(1080, 1080));
            else
                QCOMPARE(QImage(target).size(), QSize(1080, 1080));
            f.scheduler.advance(GlimmerbyView::confirmationDuration - std::chrono::milliseconds(1));
            QCOMPARE(f.page->shareButtonText(), confirmation);
            f.scheduler.advance(std::chrono::milliseconds(1));
            QCOMPARE(f.page->shareButtonText(), GlimmerbyLook::shareText);
            return;
        }
        QCOMPARE(f.page->shareButtonText(), GlimmerbyLook::shareText);
        QVERIFY(!f.page->errorLine()->isHidden());
        QCOMPARE(f.page->errorLine()->text(), error);
        // It takes its room under the button, and goes at the next share.
        QVERIFY(f.page->errorLine()->geometry().top() > f.page->shareButton()->geometry().bottom());
        QVERIFY(f.page->height() >= f.page->errorLine()->geometry().bottom());
        QTest::mouseClick(f.page->shareButton(), Qt::LeftButton);
        QVERIFY(f.page->errorLine()->isHidden());
        anchor.picker()->hide();
    }

    // Left open over midnight, the page turns to the new day (and here the new season) on its
    // own: at the turn while still, or at the next redraw after a sleep the timer missed.
    void pageTurnsOverAtMidnight_data()
    {
        QTest::addColumn<bool>("slept");
        QTest::newRow("at the turn") << false;
        QTest::newRow("redrawn after a sleep") << true;
    }

    void pageTurnsOverAtMidnight()
    {
        QFETCH(bool, slept);
        PageFixture f(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30), Qt::UTC));
        QCOMPARE(f.page->look().dateText, QStringLiteral("12.31"));
        if (slept) {
            f.clock.set(QDateTime(QDate(2027, 1, 1), QTime(7, 0), Qt::UTC));
            f.page->update();
        } else {
            f.scheduler.advance(std::chrono::seconds(31));
        }
        QTRY_COMPARE(f.page->look().dateText, QStringLiteral("1.1"));
        QCOMPARE(glimmerby::rawValue(f.page->stage()->season()), QStringLiteral("newyear"));
    }

    // The page shows nothing of today's working time: a credited second does not wake it, while
    // the values it shows still reach it once each.
    void aCreditedSecondLeavesThePageAlone()
    {
        PageFixture f;
        // The state was made before the fixture set its clock: its day turns first.
        f.state.day.rollOverIfNeeded();
        QCoreApplication::processEvents();
        QueuedCalls calls(f.page.get());

        for (int i = 0; i < 5; ++i)
            f.state.day.addWorkingSecond();
        QCoreApplication::processEvents();
        QCOMPARE(calls.count, 0);

        f.state.nickname = QStringLiteral("콩");
        QCoreApplication::processEvents();
        QCOMPARE(calls.count, 1);
        QCOMPARE(f.page->look().myName, QStringLiteral("콩"));
    }

    // Each name is centred under its pet in a frame as wide as the pets are apart, and cut there
    // when longer.
    void namesAreCutToOneLineInTheirFrames_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("mates");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short") << QStringLiteral("콩") << QStringLiteral("몽실") << true;
        QTest::newRow("five syllables")
            << QStringLiteral("말랑한두부") << QStringLiteral("폭신한찐빵") << true;
        QTest::newRow("long") << QStringLiteral("말랑말랑한두부") << QStringLiteral("폭신폭신한찐빵")
                              << false;
    }

    void namesAreCutToOneLineInTheirFrames()
    {
        QFETCH(QString, mine);
        QFETCH(QString, mates);
        QFETCH(bool, whole);
        PageFixture f;
        f.state.nickname = mine;
        Friend other = mate();
        other.name = mates;
        f.page.reset(f.makePage(&f.anchor, other));
        const std::array<QWidget*, 2> names {f.page->myNameText(), f.page->mateNameText()};
        const std::array<QString, 2> texts {mine, mates};
        const int lineHeight = QFontMetrics(names[0]->font()).height();
        for (int i = 0; i < 2; ++i) {
            QWidget* name = names[i];
            QVERIFY2(std::abs(name->width() - 67.5) <= 0.5, qPrintable(QString::number(name->width())));
            QCOMPARE(name->height(), lineHeight);
            const QRectF pet = GlimmerbyStage::petFrame(GlimmerbyView::pageWidth, GlimmerbyView::petScale, i);
            QVERIFY(std::abs(name->geometry().center().x() + 0.5 - pet.center().x()) <= 1);
            const QFontMetrics metrics(name->font());
            QCOMPARE(metrics.elidedText(texts[i], Qt::ElideRight, name->width()) == texts[i], whole);
        }
        QCOMPARE(names[0]->geometry().right() + 1, names[1]->x());
        keepShot(onGround(f.page->grab().toImage(), Palette::background().resolved(Appearance::light), 18),
            QStringLiteral("page-names-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    }

    // The share menu is drawn in the popover's colours, as the gear menu is, and a copy's
    // confirmation and a save's error line show on the page in either appearance.
    void shareMenuAndConfirmationsInBothAppearances_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }

    void shareMenuAndConfirmationsInBothAppearances()
    {
        QFETCH(Appearance, appearance);
        AppearanceFixture look(appearance);
        const QString tag = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
        PageFixture f;
        ShareAnchor anchor(ShareAnchor::Desktop {[](const QImage&) { return true; },
            [&](QWidget*, const QString&) { return f.dir.filePath(QStringLiteral("missing/copy.png")); },
            [](const QUrl&) {}});
        f.page.reset(f.makePage(&anchor, mate()));
        QTest::mouseClick(f.page->shareButton(), Qt::LeftButton);
        QMenu* menu = anchor.picker();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->palette().color(QPalette::Window), Palette::background().resolved(look.appearance()));
        QCOMPARE(menu->palette().color(QPalette::WindowText), Palette::ink().resolved(look.appearance()));
        const QImage shown = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        keepShot(shown, QStringLiteral("share-menu-") + tag);
        const int pixels = shown.width() * shown.height();
        // The style lightens a menu's ground a little.
        QVERIFY2(
            count(shown, shown.rect(), Palette::background().resolved(look.appearance()), 12) > pixels / 2,
            "the menu's ground is the popover's");
        QVERIFY2(count(shown, shown.rect(), Palette::ink().resolved(look.appearance()), 24) > 30,
            "its items are in ink");

        clickItem(menu, ShareAnchor::copyText);
        QTRY_COMPARE(f.page->shareButtonText(), GlimmerbyLook::copiedText);
        keepShot(onGround(f.page->grab().toImage(), Palette::background().resolved(look.appearance()), 18),
            QStringLiteral("page-copied-") + tag);
        // The confirmation is drawn in full on the filled button.
        const QRect button = f.page->shareButton()->geometry();
        const QImage page = f.page->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(count(page, button, Palette::background().resolved(look.appearance()), 24) > 20);

        QTest::mouseClick(f.page->shareButton(), Qt::LeftButton);
        clickItem(anchor.picker(), ShareAnchor::saveText);
        QTRY_VERIFY(!f.page->errorLine()->isHidden());
        QTRY_COMPARE(f.notices.size(), 4);
        f.scheduler.advance(GlimmerbyView::confirmationDuration);
        keepShot(onGround(f.page->grab().toImage(), Palette::background().resolved(look.appearance()), 18),
            QStringLiteral("page-save-failed-") + tag);
    }

    // Qt's own save dialog speaks the user's language and starts in the pictures folder, made
    // when missing, never in the working folder.
    void saveDialogStartsInPicturesInTheUsersLanguage()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        // Leaves the application when the test ends.
        const auto korean = QtTranslations::install(QLocale(QLocale::Korean, QLocale::SouthKorea));
        QVERIFY2(korean, "Qt's Korean translation is installed (qt6-translations-l10n)");

        QString folder, title;
        QStringList texts;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            watch.stop();
            QTest::qWait(50);
            folder = dialog->directory().absolutePath();
            title = dialog->windowTitle();
            for (auto* button : dialog->findChildren<QAbstractButton*>())
                texts << button->text();
            for (auto* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            keepShot(dialog->grab().toImage(), QStringLiteral("save-dialog-korean"));
            dialog->reject();
        });
        watch.start();
        const QString chosen = ShareAnchor::systemDesktop().askSavePath(
            nullptr, QStringLiteral("오늘의 글리머비 2026-03-14.png"));
        QVERIFY(chosen.isEmpty());
        QCOMPARE(folder, QDir(home.path()).absoluteFilePath(QStringLiteral("Pictures")));
        QCOMPARE(title, ShareAnchor::saveTitle);
        const QString all = texts.join(QLatin1Char('|'));
        QVERIFY2(all.contains(QStringLiteral("저장")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("Save")) && !all.contains(QStringLiteral("Look in")),
            qPrintable(all));
    }

    void pageInBothAppearances_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }

    void pageInBothAppearances()
    {
        QFETCH(Appearance, appearance);
        AppearanceFixture look(appearance);
        PageFixture f;
        f.state.nickname = QStringLiteral("말랑한두부");
        QTRY_COMPARE(f.page->look().myName, QStringLiteral("말랑한두부"));
        const QImage image = f.page->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QString name
            = appearance == Appearance::dark ? QStringLiteral("page-dark") : QStringLiteral("page-light");
        keepShot(onGround(image, Palette::background().resolved(look.appearance()), 18), name);
        QCOMPARE(image.width(), 324);
        // The share button is filled edge to edge with the filled colour.
        const QRect button = f.page->shareButton()->geometry();
        QVERIFY(near(image.pixelColor(button.left() + 14, button.center().y()),
            Palette::filled().resolved(look.appearance())));
        // The stage's outline runs along its top edge.
        const QRect stage = f.page->stage()->geometry();
        QVERIFY(near(image.pixelColor(stage.center().x(), stage.top()),
            Palette::line().resolved(look.appearance()), 40));

        // A plain button: held, it is drawn as at rest (the press scale is the friend profile's
        // squish button's alone); let go off it, nothing is shared. Compared inside its rounded
        // corners, which blend over what the window kept.
        const QRect inside = button.adjusted(12, 0, -12, 0);
        const QImage rest = onScreen(*f.page);
        QTest::mousePress(f.page->shareButton(), Qt::LeftButton);
        f.scheduler.advance(std::chrono::milliseconds(100));
        const QImage held = onScreen(*f.page);
        keepShot(onGround(held, Palette::background().resolved(look.appearance()), 18),
            name + QStringLiteral("-held"));
        QCOMPARE(held.copy(inside), rest.copy(inside));
        QTest::mouseRelease(f.page->shareButton(), Qt::LeftButton, {}, QPoint(-8, -8));
        QCoreApplication::processEvents();
        QVERIFY(f.opened.isEmpty());
    }

    void rowOpensAndLightsUp()
    {
        AppearanceFixture look;
        int opens = 0;
        GlimmerbyEntry row(PetKind::choco, std::nullopt, mate());
        QObject::connect(&row, &QAbstractButton::clicked, [&] { ++opens; });
        row.resize(324, row.sizeHint().height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(row.accessibleName(), QStringLiteral("오늘의 글리머비 몽실"));
        const QPoint inside(row.width() - 20, 4);
        // Enter and leave as the window system sends them (the pointer may start anywhere).
        const auto leave = [&] {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(&row, &event);
        };
        leave();
        QVERIFY(!row.isHovering());
        const QColor resting = grabbed(row).pixelColor(inside);
        QVERIFY(near(resting,
            over(
                [&] {
                    QColor c = Palette::surface().resolved(look.appearance());
                    c.setAlphaF(c.alphaF() * 0.55);
                    return c;
                }(),
                QColor(0, 0, 0, 0)),
            3));
        QEnterEvent enter(inside, row.mapTo(row.window(), inside), row.mapToGlobal(inside));
        QCoreApplication::sendEvent(&row, &enter);
        QVERIFY(row.isHovering());
        keepShot(onGround(grabbed(row), Palette::background().resolved(look.appearance())),
            QStringLiteral("row-hover"));
        QVERIFY(near(grabbed(row).pixelColor(inside), Palette::stage().resolved(look.appearance())));
        leave();
        QCOMPARE(grabbed(row).pixelColor(inside), resting);
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(4, row.height() / 2));
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 4, row.height() / 2));
        QCOMPARE(opens, 2);
    }
};

KERPLIN_TEST(GlimmerbyPageTest)
#include "GlimmerbyPageTest.moc"
