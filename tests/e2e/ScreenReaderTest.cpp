#include "AppProcess.h"
#include "AtSpi.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <algorithm>

using namespace kerplin;
using namespace kerplin::test;
using testservice::TestService;

namespace {

// Waits on one step of the application, which shares a busy 2-core machine with the other
// end-to-end programs: a bound that holds there, and costs nothing while the step goes well.
constexpr int stepMs = 30'000;
const QString button = QStringLiteral("push button");
const QString press = QStringLiteral("Press");

} // namespace

// The real application as a screen-reader user meets it: signed in, accessibility on from its
// start, every page reached and driven over the accessibility bus only.
class ScreenReaderTest : public QObject
{
    Q_OBJECT

    TestService m_service;
    qint64 m_userId = 0;
    qint64 m_mateId = 0;
    ScreenProbe m_screen;
    AppProcess m_app {m_screen, QStringLiteral("reader")};
    std::unique_ptr<AtSpi> m_a11y;

    const QByteArray& log() { return m_app.log(); }

    // Presses the button named `name` on the page that shows now.
    bool pressButton(const QString& name)
    {
        const auto found = m_a11y->waitFor(button, name);
        return found && m_a11y->doAction(*found, press);
    }

    // The widest the pet of `kind` inside `element` gets within a second after `act`.
    int widestAfter(const AtSpi::Element& element, PetKind kind, const std::function<void()>& act)
    {
        const QRect rect = m_a11y->extents(element);
        act();
        return petpixels::widest(m_screen, rect, kind, 1000);
    }

    int squishesSent() const
    {
        return int(m_service.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/friends/{id}/squishes"))
                       .size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_service.start());
        const TestService::SignedInUser me = m_service.createSignedInUser();
        m_userId = me.userId;
        // The panel opens on the home page, built while accessibility is already on.
        // A friend who worked beside the user today, the mate of the day.
        m_mateId = m_service.createUser({QStringLiteral("보라")});
        QVERIFY(m_service.makeFriends(m_userId, m_mateId));
        const qint64 hidden = m_service.createUser({QStringLiteral("모찌")});
        QVERIFY(m_service.makeFriends(m_userId, hidden));
        QVERIFY(m_service.state().setHidden(m_userId, hidden, true));
        m_service.startWorking(m_userId);
        m_service.startWorking(m_mateId);
        m_service.advance(180);
        QVERIFY(m_app.writeSettings(m_service.baseUrl(), {{QStringLiteral("hasSeenPetPicker"), true}}));
        QVERIFY(m_app.storeTokens(me.tokens.accessToken, me.tokens.refreshToken, me.tokens.accessExpiresAt));
        // Accessibility on from the start, as for a user whose screen reader runs since login.
        QVERIFY(AtSpi::enableScreenReader());
        m_app.setEnvironment(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        QVERIFY(m_app.start(stepMs));
        QVERIFY2(QTest::qWaitFor([&] { return m_app.petPanel().has_value(); }, stepMs), log().constData());
        QVERIFY(m_app.setPopoverOpen(true));
        m_a11y = std::make_unique<AtSpi>(m_app.process()->processId());
        QVERIFY2(m_a11y->waitForApplication(stepMs), log().constData());
    }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.clearKeyring();
    }

    // Each switch's Toggle and Press run its click handler: the value is stored and what it
    // controls follows, the first switch the page builds included.
    void eachSwitchActsAsAClick_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("initially");
        QTest::newRow("show pet") << QStringLiteral("화면에 펫 띄우기") << QStringLiteral("showPet") << true;
        QTest::newRow("wander") << QStringLiteral("돌아다니기") << QStringLiteral("wander") << false;
        QTest::newRow("friends nearby")
            << QStringLiteral("작업 중인 친구 곁에 두기") << QStringLiteral("keepFriendsNearby") << false;
        QTest::newRow("sound") << QStringLiteral("만질 때 소리") << QStringLiteral("soundOn") << true;
    }
    void eachSwitchActsAsAClick()
    {
        QFETCH(QString, title);
        QFETCH(QString, key);
        QFETCH(bool, initially);
        const auto control = m_a11y->waitFor(QStringLiteral("check box"), title);
        QVERIFY2(control, qPrintable(m_a11y->dump()));
        const auto checked = [&] { return m_a11y->states(*control).contains(QStringLiteral("checked")); };
        const auto stored = [&] { return m_app.settings().value(key).toBool(initially); };
        QCOMPARE(checked(), initially);
        for (const QString& action : {QStringLiteral("Toggle"), QStringLiteral("Press")}) {
            const bool before = checked();
            QVERIFY2(m_a11y->doAction(*control, action), qPrintable(m_a11y->actions(*control).join(u',')));
            QTRY_COMPARE_WITH_TIMEOUT(checked(), !before, stepMs);
            QTRY_COMPARE_WITH_TIMEOUT(stored(), !before, stepMs);
            if (key == QLatin1String("showPet"))
                QTRY_COMPARE_WITH_TIMEOUT(m_app.petPanel().has_value(), !before, stepMs);
        }
    }

    // The focused element after each Tab (or Shift+Tab) from `start` until the focus is back on
    // it: "role name [actions]".
    QStringList tabStops(const AtSpi::Element& start, const QString& key)
    {
        QStringList stops;
        for (int i = 0; i < 60; ++i) {
            const auto before = m_a11y->focused();
            if (!ScreenProbe::key(key))
                return stops;
            std::optional<AtSpi::Element> now;
            QTest::qWaitFor([&] { return (now = m_a11y->focused()) && now != before; }, 2000);
            if (!now) {
                stops << QStringLiteral("(nothing focused)");
                continue;
            }
            if (*now == start)
                return stops;
            stops << QStringLiteral("%1 %2 [%3]")
                         .arg(m_a11y->role(*now), m_a11y->name(*now), m_a11y->actions(*now).join(u','));
        }
        return stops;
    }

    // Every Tab stop of the home page is a focused element a screen reader announces: the pill
    // after a friend's row and the one after a hidden friend's row included, and today's mate
    // below the unfolded hidden friends; Shift+Tab reaches the same stops in the other order.
    void eachTabStopIsAnnounced()
    {
        // Today's mate is asked for after the friends list: the page is whole once its row shows.
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("오늘의 글리머비 보라"), stepMs),
            qPrintable(m_a11y->dump()));
        // The hidden friends, unfolded.
        QVERIFY(pressButton(QStringLiteral("숨긴 친구 1")));
        QVERIFY(m_a11y->waitFor(QString(), QStringLiteral("숨긴 친구 모찌")));
        const auto start = m_a11y->waitFor(button, QStringLiteral("내 프로필"));
        QVERIFY(start);
        QVERIFY(m_a11y->doAction(*start, QStringLiteral("SetFocus")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->focused() == start, stepMs);
        const QStringList forward = tabStops(*start, QStringLiteral("Tab"));
        qInfo().noquote() << "Tab stops:\n" + forward.join(u'\n');
        QVERIFY2(!forward.contains(QStringLiteral("(nothing focused)")), qPrintable(forward.join(u'\n')));
        QVERIFY2(forward.contains(QStringLiteral("push button 보라에게 꾹 보내기 [Press,SetFocus]")),
            qPrintable(forward.join(u'\n')));
        const auto stop = [&](const QString& name) {
            return forward.indexOf(QStringLiteral("push button %1 [Press,SetFocus]").arg(name));
        };
        QVERIFY2(stop(QStringLiteral("모찌 다시 보기")) >= 0, qPrintable(forward.join(u'\n')));
        QVERIFY2(stop(QStringLiteral("오늘의 글리머비 보라")) > stop(QStringLiteral("모찌 다시 보기")),
            qPrintable(forward.join(u'\n')));
        QStringList backward = tabStops(*start, QStringLiteral("shift+Tab"));
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward, forward);
    }

    // The sliders' values read as their texts: the sound's percentage and the size's name,
    // following the value as it moves.
    void theSlidersReadTheirValueTexts()
    {
        const auto sound = m_a11y->waitFor(QStringLiteral("slider"), QStringLiteral("소리 크기"));
        const auto size = m_a11y->waitFor(QStringLiteral("slider"), QStringLiteral("펫 크기"));
        QVERIFY2(sound && size, qPrintable(m_a11y->dump()));
        qInfo().noquote() << "home:\n" + m_a11y->dump();
        QCOMPARE(m_a11y->description(*sound), QStringLiteral("70%"));
        QCOMPARE(m_a11y->description(*size), QStringLiteral("보통"));
        QVERIFY(m_a11y->doAction(*size, QStringLiteral("Increase")));
        QTRY_COMPARE_WITH_TIMEOUT(m_a11y->description(*size), QStringLiteral("크게"), stepMs);
        QVERIFY(m_a11y->doAction(*size, QStringLiteral("Decrease")));
        QTRY_COMPARE_WITH_TIMEOUT(m_a11y->description(*size), QStringLiteral("보통"), stepMs);
    }

    // While "복사했어요" shows, the copy button keeps the focus but reads as unavailable, named as
    // the confirmation; then it is the copy button again.
    void theCopyConfirmationIsUnavailable()
    {
        QVERIFY(pressButton(QStringLiteral("내 프로필")));
        const auto copy = m_a11y->waitFor(button, QStringLiteral("복사"));
        QVERIFY2(copy, qPrintable(m_a11y->dump()));
        // Available once the invite code is known.
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->states(*copy).contains(QStringLiteral("sensitive")), stepMs);
        QVERIFY(m_a11y->doAction(*copy, QStringLiteral("SetFocus")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->states(*copy).contains(QStringLiteral("focused")), stepMs);
        QVERIFY(m_a11y->doAction(*copy, press));
        QTRY_COMPARE_WITH_TIMEOUT(m_a11y->name(*copy), QStringLiteral("복사했어요"), stepMs);
        const QStringList confirming = m_a11y->states(*copy);
        QVERIFY2(!confirming.contains(QStringLiteral("enabled"))
                && !confirming.contains(QStringLiteral("sensitive")),
            qPrintable(confirming.join(u',')));
        QVERIFY(!m_a11y->actions(*copy).contains(press));
        const auto focused = m_a11y->focused();
        QVERIFY(focused && *focused == *copy);
        QTRY_COMPARE_WITH_TIMEOUT(m_a11y->name(*copy), QStringLiteral("복사"), stepMs);
        QVERIFY(m_a11y->states(*copy).contains(QStringLiteral("sensitive")));
        QVERIFY(pressButton(QStringLiteral("뒤로")));
    }

    // The pet chooser's pet is a button whose Press squashes the pet as a click does.
    void theChoosersPetIsAButton()
    {
        QVERIFY(pressButton(QStringLiteral("꾸미기")));
        const auto pet = m_a11y->waitFor(button, QStringLiteral("초코 눌러 보기"));
        QVERIFY2(pet, qPrintable(m_a11y->dump()));
        qInfo().noquote() << "customize:\n" + m_a11y->dump();
        QVERIFY(m_a11y->children(*pet).isEmpty());
        const QRect rect = m_a11y->extents(*pet);
        const int resting = petpixels::widest(m_screen, rect, PetKind::choco, 300);
        QVERIFY(resting > 0);
        const int pressed
            = widestAfter(*pet, PetKind::choco, [&] { QVERIFY(m_a11y->doAction(*pet, press)); });
        QVERIFY2(pressed > resting,
            qPrintable(QStringLiteral("%1 px at rest, %2 px pressed").arg(resting).arg(pressed)));
        QVERIFY(pressButton(QStringLiteral("뒤로")));
    }

    // Today's mate: the stage is a group named by its caption that holds both pets; pressing the
    // mate's pet sends a squish, as a click does, and the cooldown holds the next one back.
    void theMatesPetSendsASquish()
    {
        QVERIFY2(pressButton(QStringLiteral("오늘의 글리머비 보라")), qPrintable(m_a11y->dump()));
        const auto matePet = m_a11y->waitFor(button, QStringLiteral("보라에게 꾹 보내기"));
        QVERIFY2(matePet, qPrintable(m_a11y->dump()));
        qInfo().noquote() << "today's mate:\n" + m_a11y->dump();
        const auto stage = m_a11y->findAll([&](const AtSpi::Element& e) {
            return m_a11y->role(e) == QLatin1String("panel") && m_a11y->children(e).contains(*matePet);
        });
        QCOMPARE(stage.size(), 1);
        QVERIFY(!m_a11y->name(stage.first()).isEmpty());

        const int before = squishesSent();
        QVERIFY(m_a11y->doAction(*matePet, press));
        QTRY_COMPARE_WITH_TIMEOUT(squishesSent(), before + 1, stepMs);
        // Pressed again at once, it squashes but the cooldown sends nothing.
        const int pressed
            = widestAfter(*matePet, PetKind::choco, [&] { QVERIFY(m_a11y->doAction(*matePet, press)); });
        QVERIFY(pressed > 0);
        QTest::qWait(500);
        QCOMPARE(squishesSent(), before + 1);
        QVERIFY(pressButton(QStringLiteral("뒤로")));
    }
};

KERPLIN_TEST(ScreenReaderTest)
#include "ScreenReaderTest.moc"
