#include "GlimmerbyFixture.h"
#include "RecordingFriendStore.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "core/AppState.h"
#include "core/Palette.h"
#include "core/SampleFriendsSwitch.h"
#include "customize/GlimmerbyEntry.h"
#include "customize/GlimmerbyStage.h"
#include "customize/GlimmerbyView.h"
#include "customize/ShareAnchor.h"
#include "pet/SquishyPet.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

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
        GlimmerbyEnvironment env;
        env.scheduler = &scheduler;
        env.clock = &clock;
        env.calendar = &calendar;
        env.random = &random;
        env.playSound = [this](PetKind kind) { sounds.append(kind); };
        env.shareFolder = [this] { return folder; };
        page = std::make_unique<GlimmerbyView>(
            state, store, mate(), [this] { ++backs; }, &anchor, nullptr, env);
        // Transparent around the drawing and inked, as on the popover's glass.
        page->setAttribute(Qt::WA_TranslucentBackground);
        QPalette inked = page->palette();
        inked.setColor(QPalette::WindowText, Palette::ink().current());
        page->setPalette(inked);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        NotificationCenter::shared().observe(notifications::sharePickerWillShow, &posted,
            [this](const QVariantMap&) { notices.append(notifications::sharePickerWillShow); });
        NotificationCenter::shared().observe(notifications::sharePickerDidEnd, &posted,
            [this](const QVariantMap&) { notices.append(notifications::sharePickerDidEnd); });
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
    ShareAnchor anchor {ShareAnchor::Desktop {[](const QImage&) {},
        [](QWidget*, const QString&) { return QString(); }, [this](const QUrl& url) { opened.append(url); }}};
    QObject posted;
    QStringList notices;
    int backs = 0;
    std::unique_ptr<GlimmerbyView> page;
};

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
    void initTestCase()
    {
        useSourceFonts();
        useSourceBackdrops();
    }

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

        QAction* open = nullptr;
        for (QAction* action : f.anchor.picker()->actions())
            if (action->text() == ShareAnchor::openText)
                open = action;
        QVERIFY(open);
        f.anchor.picker()->hide();
        open->trigger();
        QCOMPARE(f.opened, QList<QUrl> {QUrl::fromLocalFile(file)});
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
        // Through the window system's grab: the buttons' press style draws only on a real paint.
        const QImage image = f.page->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QString name
            = appearance == Appearance::dark ? QStringLiteral("page-dark") : QStringLiteral("page-light");
        keepShot(onGround(image, Palette::background().current(), 18), name);
        QCOMPARE(image.width(), 324);
        // The share button is filled edge to edge with the filled colour.
        const QRect button = f.page->shareButton()->geometry();
        QVERIFY(near(image.pixelColor(button.left() + 14, button.center().y()), Palette::filled().current()));
        // The stage's outline runs along its top edge.
        const QRect stage = f.page->stage()->geometry();
        QVERIFY(near(image.pixelColor(stage.center().x(), stage.top()), Palette::line().current(), 40));
    }

    void rowOpensAndLightsUp()
    {
        AppearanceFixture look;
        int opens = 0;
        GlimmerbyEntry row(PetKind::choco, std::nullopt, mate(), [&] { ++opens; });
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
                [] {
                    QColor c = Palette::surface().current();
                    c.setAlphaF(c.alphaF() * 0.55);
                    return c;
                }(),
                QColor(0, 0, 0, 0)),
            3));
        QEnterEvent enter(inside, row.mapTo(row.window(), inside), row.mapToGlobal(inside));
        QCoreApplication::sendEvent(&row, &enter);
        QVERIFY(row.isHovering());
        keepShot(onGround(grabbed(row), Palette::background().current()), QStringLiteral("row-hover"));
        QVERIFY(near(grabbed(row).pixelColor(inside), Palette::stage().current()));
        leave();
        QCOMPARE(grabbed(row).pixelColor(inside), resting);
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(4, row.height() / 2));
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 4, row.height() / 2));
        QCOMPARE(opens, 2);
    }
};

KERPLIN_TEST(GlimmerbyPageTest)
#include "GlimmerbyPageTest.moc"
