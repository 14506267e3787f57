#include "AppProcess.h"
#include "FakeBusService.h"
#include "KeptPicture.h"
#include "RecordingNotificationServer.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"
#include "core/AppearanceController.h"
#include "ui/Palette.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <optional>

using namespace kerplin;
using namespace kerplin::test;
using testservice::LoggedRequest;
using testservice::TestService;

namespace {

// Waits on one step of an application, which shares a busy 2-core machine with the other
// end-to-end programs: a bound that holds there, and costs nothing while the step goes well.
constexpr int stepMs = 30'000;
const QString notificationsName = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// The bounding box of the pixels of `shot` between columns `left` and `right` that show a pet
// of `kind` in its own colours, that is, drawn fully opaque.
std::optional<QRect> petBox(const QImage& shot, PetKind kind, int left, int right)
{
    QRect box;
    const QImage part = shot.copy(left, 0, right - left, shot.height());
    const QSet<QRgb> colours = petpixels::colours(kind);
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            if (colours.contains(part.pixel(x, y)))
                box |= QRect(left + x, y, 1, 1);
        }
    }
    if (box.isEmpty())
        return std::nullopt;
    return box;
}

// How many rows of `shot` are dark across most of its width: a wide dark button.
int darkBandRows(const QImage& shot)
{
    int rows = 0;
    for (int y = 0; y < shot.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 80;
        rows += dark > shot.width() * 3 / 4;
    }
    return rows;
}

// How many pixels of `shot` have the colour of the dot beside a working person, in either
// appearance.
int workingDotPixels(const QImage& shot)
{
    const QRgb light = Palette::working().resolved(Appearance::light).rgb();
    const QRgb dark = Palette::working().resolved(Appearance::dark).rgb();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            n += shot.pixel(x, y) == light || shot.pixel(x, y) == dark;
    }
    return n;
}

// One of the two people: the account on the service and the kerplin on their desktop.
struct Person
{
    QString name;
    PetKind pet;
    QString petWire;
    qint64 userID = 0;
    QString accessToken;
};

} // namespace

// Two people who become friends, each with a kerplin of their own on one X server and one local
// test service: A's invite link joins B, B works and A sees it in the friends list, A squishes
// B, B's pet wobbles and B's desktop shows the notification, whose click opens A's profile in
// B's panel. The two processes have their own settings files and keyring items; the desktop's
// notification service is a recording one on the session bus.
//
// The steps run in order and each builds on the one before.
class TwoUsersTest : public QObject
{
    Q_OBJECT

    TestService m_service;
    ScreenProbe m_screen;
    RecordingNotificationServer m_notifications;
    FakeBusService m_bus;
    Person m_a {QStringLiteral("하늘"), PetKind::choco, QStringLiteral("CHOCO")};
    Person m_b {QStringLiteral("모찌"), PetKind::butter, QStringLiteral("BUTTER")};
    AppProcess m_appA {m_screen, QStringLiteral("a")};
    AppProcess m_appB {m_screen, QStringLiteral("b")};
    QElapsedTimer m_run;
    uint m_squishNotification = 0;

    // Both logs, for a failure's message.
    QByteArray logs() { return "--- A ---\n" + m_appA.log() + "--- B ---\n" + m_appB.log(); }

    bool signIn(AppProcess& app, Person& person)
    {
        // The browser's page signs in this account.
        m_service.setSignInUser(person.userID);
        if (!app.setPopoverOpen(true))
            return false;
        std::optional<QPoint> button;
        if (!QTest::qWaitFor([&] { return (button = app.signInButton()).has_value(); }, stepMs))
            return false;
        if (!ScreenProbe::click(*button))
            return false;
        if (!QTest::qWaitFor([&] { return app.log().contains("kerplin.session: signed in"); }, stepMs))
            return false;
        // The tokens are in the process's own keyring item.
        if (!QTest::qWaitFor([&] { return app.keyringItem().count == 1; }, stepMs))
            return false;
        const QJsonObject secret = QJsonDocument::fromJson(app.keyringItem().secret.toUtf8()).object();
        person.accessToken = secret.value(QStringLiteral("accessToken")).toString();
        return !person.accessToken.isEmpty() && app.setPopoverOpen(false);
    }

    bool sentBy(const LoggedRequest& request, const Person& person) const
    {
        return request.header("Authorization") == "Bearer " + person.accessToken.toUtf8();
    }

    // Where B's row is in A's panel: the middle of the small pet of B's kind at the row's
    // leading edge (the list draws friends' pets 32 points high). Only the topmost run of rows
    // counts: today's mate row, lower down, may show B's pet too.
    std::optional<QPoint> rowOfB(const QImage& panel) const
    {
        const int third = panel.width() / 3;
        const QSet<QRgb> colours = petpixels::colours(m_b.pet);
        const auto rowHasPet = [&](int y) {
            for (int x = 0; x < third; ++x) {
                if (colours.contains(panel.pixel(x, y)))
                    return true;
            }
            return false;
        };
        int top = 0;
        while (top < panel.height() && !rowHasPet(top))
            ++top;
        if (top == panel.height())
            return std::nullopt;
        // Up to two rows without a pet pixel may lie inside the pet (its eyes' row, a gap).
        int bottom = top;
        for (int y = top + 1; y < panel.height() && y <= bottom + 3; ++y) {
            if (rowHasPet(y))
                bottom = y;
        }
        if (bottom - top + 1 > 40)
            return std::nullopt;
        return QPoint(panel.width() / 2, (top + bottom) / 2);
    }

    // The middle of the wide dark button of a friend's profile, if it shows: a run of 20 to 60
    // rows dark across most of the width (a strip the panel has just grown by, not yet painted,
    // is dark too, but runs to the bottom edge).
    static std::optional<int> darkBandMiddle(const QImage& shot)
    {
        int runStart = -1;
        for (int y = 0; y <= shot.height(); ++y) {
            int dark = 0;
            for (int x = 0; y < shot.height() && x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 80;
            const bool isDark = y < shot.height() && dark > shot.width() * 3 / 4;
            if (isDark && runStart < 0)
                runStart = y;
            if (!isDark && runStart >= 0) {
                const int length = y - runStart;
                if (length >= 20 && length <= 60 && y < shot.height())
                    return runStart + length / 2;
                runStart = -1;
            }
        }
        return std::nullopt;
    }

    void saveShot(const QImage& shot, const QString& name)
    {
        keepPicture(shot, QStringLiteral("e2e-two-users-%1").arg(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_run.start();
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_service.start());
        for (Person* person : {&m_a, &m_b})
            person->userID = m_service.createUser({person->name, person->petWire});
        // The desktop's notification service, there before either process asks for it.
        m_notifications.capabilities << QStringLiteral("body-markup");
        QVERIFY2(m_bus.publish(notificationsName, notificationsPath, &m_notifications),
            "needs a session bus without a notification service of its own");

        // Both have chosen their pet before, so the panel opens on the pages under test. B's
        // pet stands at the bottom left, away from A's at the bottom right.
        QVERIFY(m_appA.writeSettings(m_service.baseUrl(), {{QStringLiteral("hasSeenPetPicker"), true}}));
        QVERIFY(m_appB.writeSettings(m_service.baseUrl(),
            {{QStringLiteral("hasSeenPetPicker"), true},
                {QStringLiteral("petKind"), QStringLiteral("butter")}, {QStringLiteral("petX"), 200.0},
                {QStringLiteral("petY"), 4.0}}));
    }

    void cleanupTestCase()
    {
        for (AppProcess* app : {&m_appA, &m_appB}) {
            app->kill();
            app->clearKeyring();
        }
        qInfo("two users end to end: %.1f s", double(m_run.elapsed()) / 1000);
    }

    void bothStartIntoTheTrayAndSignIn()
    {
        QVERIFY(m_appA.start(stepMs));
        QVERIFY(m_appB.start(stepMs));
        // Each finds its own tray item, with the face on it.
        for (AppProcess* app : {&m_appA, &m_appB})
            QVERIFY2(QTest::qWaitFor([&] { return app->showsFace(); }, stepMs), logs().constData());
        QVERIFY(m_appA.trayItem()->id != m_appB.trayItem()->id);

        QVERIFY2(signIn(m_appA, m_a), logs().constData());
        QVERIFY2(signIn(m_appB, m_b), logs().constData());
        // Separate keyring items, one account each.
        QVERIFY(m_a.accessToken != m_b.accessToken);
        for (const Person* person : {&m_a, &m_b})
            QCOMPARE(m_service.state().tokens().checkAccess(person->accessToken, m_service.now()).userId,
                person->userID);
        // Both pets are out, each where its own settings put it.
        for (AppProcess* app : {&m_appA, &m_appB})
            QVERIFY(QTest::qWaitFor([&] { return app->petPanel().has_value(); }, stepMs));
        QVERIFY(!m_appA.petPanel()->rect.intersects(m_appB.petPanel()->rect));
    }

    void aInviteLinkJoinsB()
    {
        QVERIFY(!m_b.accessToken.isEmpty());
        const QString code = m_service.user(m_a.userID)->inviteCode;
        QVERIFY(!code.isEmpty());
        // What B's desktop runs for the link A sent: a second kerplin with B's settings, which
        // hands the link to B's running one.
        QVERIFY(m_appB.open(QStringLiteral("kerplin://invite/%1").arg(code.toLower()), stepMs));
        QVERIFY(QTest::qWaitFor([&] { return m_appB.popover().has_value(); }, stepMs));
        QVERIFY(!m_appA.popover());

        // B's invite page took the code and joined with B's own sign-in.
        const auto joined = [&] {
            for (const LoggedRequest& r :
                m_service.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/friends"))) {
                if (r.status == 201 && sentBy(r, m_b)
                    && r.json().value(QStringLiteral("inviteCode")).toString() == code)
                    return true;
            }
            return false;
        };
        QVERIFY2(QTest::qWaitFor(joined, stepMs), logs().constData());
        QVERIFY(m_service.state().friendships().contains(m_a.userID, m_b.userID));
        QVERIFY(m_appB.setPopoverOpen(false));
    }

    void aSeesBWorkingInTheFriendsList()
    {
        QVERIFY(m_service.state().friendships().contains(m_a.userID, m_b.userID));
        // B works: the pointer moves about, which the X server's idle time sees (both processes
        // share that screen, so A works too), until the service hears B working.
        const auto bWorking
            = [&] { return m_service.user(m_b.userID)->presence.status == QStringLiteral("WORKING"); };
        for (int step = 0; step < 40 && !bWorking(); ++step) {
            QVERIFY(ScreenProbe::moveTo(QPoint(600 + (step % 2) * 40, 400 + (step % 3) * 20)));
            QTest::qWait(500);
        }
        QVERIFY2(bWorking(), logs().constData());

        // A opens the panel: the list, loaded on opening, shows B's pet in full colour (a
        // resting friend's is faded) beside the green working dot.
        QVERIFY(m_appA.setPopoverOpen(true));
        QImage shot;
        const bool shown = QTest::qWaitFor(
            [&] {
                const auto panel = m_appA.popover();
                if (!panel)
                    return false;
                shot = m_screen.grab(panel->rect);
                return rowOfB(shot).has_value() && workingDotPixels(shot) >= 8;
            },
            stepMs);
        saveShot(shot, QStringLiteral("a-home"));
        QVERIFY2(shown, logs().constData());
        QVERIFY(m_appA.setPopoverOpen(false));
        QVERIFY(QTest::qWaitFor([&] { return !m_appA.popover(); }, stepMs));
    }

    void aSquishesBAndBsPetWobblesAndNotifies()
    {
        const auto petB = m_appB.petPanel();
        QVERIFY(petB);
        // Two whole breaths of B's pet at rest.
        const int breathing = petpixels::widest(m_screen, petB->rect, m_b.pet, 5000);
        QVERIFY(breathing > 0);

        // A opens B's profile from the friends list and presses "꾹 보내기".
        const qsizetype notificationsBefore = m_notifications.calls.size();
        QVERIFY(m_appA.setPopoverOpen(true));
        std::optional<QRect> panel;
        std::optional<QPoint> row;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         panel = m_appA.popover() ? std::optional(m_appA.popover()->rect) : std::nullopt;
                         return panel && (row = rowOfB(m_screen.grab(*panel)));
                     },
                     stepMs),
            logs().constData());
        QVERIFY(ScreenProbe::click(panel->topLeft() + *row));
        std::optional<int> button;
        QImage profile;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         panel = m_appA.popover() ? std::optional(m_appA.popover()->rect) : std::nullopt;
                         if (!panel)
                             return false;
                         profile = m_screen.grab(*panel);
                         return (button = darkBandMiddle(profile)).has_value();
                     },
                     stepMs),
            logs().constData());
        // The page has stopped sliding in before the press.
        QTest::qWait(400);
        profile = m_screen.grab(*panel);
        button = darkBandMiddle(profile);
        QVERIFY(button);
        saveShot(profile, QStringLiteral("a-friend-profile"));
        const QString squishPath = QStringLiteral("/api/v1/friends/%1/squishes").arg(m_b.userID);
        QVERIFY(ScreenProbe::click(panel->topLeft() + QPoint(panel->width() / 2, *button)));
        const auto sent = [&] {
            QStringList paths;
            for (const LoggedRequest& request : m_service.requests()) {
                if (request.method == QStringLiteral("POST"))
                    paths << request.method + QLatin1Char(' ') + request.path;
            }
            return paths.join(QLatin1Char('\n'));
        };
        QVERIFY2(QTest::qWaitFor(
                     [&] { return m_service.requestCount(QStringLiteral("POST"), squishPath) == 1; }, stepMs),
            qPrintable(sent()));
        QVERIFY(sentBy(m_service.requests(QStringLiteral("POST"), squishPath).constFirst(), m_a));
        // B's pet wobbles: for a moment it is wider than its breath ever makes it.
        const int wobbling = petpixels::widest(m_screen, petB->rect, m_b.pet, 1500);
        qInfo("B's pet: %d px wide breathing, %d px after A's squish", breathing, wobbling);
        QVERIFY2(wobbling >= breathing + 2,
            qPrintable(QStringLiteral("%1 px at rest, %2 px after the squish").arg(breathing).arg(wobbling)));

        // B's desktop shows who it was.
        QVERIFY2(QTest::qWaitFor([&] { return m_notifications.calls.size() > notificationsBefore; }, stepMs),
            logs().constData());
        const RecordingNotificationServer::Call call = m_notifications.calls.last();
        QCOMPARE(call.summary, QStringLiteral("하늘이 꾹 눌렀어요"));
        QVERIFY(call.actions.contains(QStringLiteral("default")));
        m_squishNotification = call.answeredID;
        QVERIFY(m_appA.setPopoverOpen(false));
        QVERIFY(QTest::qWaitFor([&] { return !m_appA.popover(); }, stepMs));
    }

    void clickingTheNotificationOpensAsProfileInBsPanel()
    {
        QVERIFY(m_squishNotification != 0);
        QVERIFY(!m_appB.popover());
        // The desktop reports the click, as it would to every process on the bus.
        m_notifications.click(m_squishNotification);
        QVERIFY2(QTest::qWaitFor([&] { return m_appB.popover().has_value(); }, stepMs), logs().constData());
        QVERIFY(!m_appA.popover());

        // A's profile: A's pet large on its tile (five pixels a cell) under the back row, the
        // green dot of A at work (the screen is A's too), and the wide dark squish button.
        const int profilePet = petpixels::wholeMediumPet(m_a.pet) * 25 / 16;
        QImage shot;
        const bool shown = QTest::qWaitFor(
            [&] {
                const auto panel = m_appB.popover();
                if (!panel)
                    return false;
                shot = m_screen.grab(panel->rect);
                return petpixels::count(shot, m_a.pet) > profilePet && darkBandRows(shot) >= 40
                    && workingDotPixels(shot) >= 8;
            },
            stepMs);
        saveShot(shot, QStringLiteral("b-friend-profile"));
        QVERIFY2(shown,
            qPrintable(QStringLiteral("%1 pet pixels, %2 dark rows, %3 working dot pixels")
                           .arg(petpixels::count(shot, m_a.pet))
                           .arg(darkBandRows(shot))
                           .arg(workingDotPixels(shot))));
    }

    void bothEndOnSigterm()
    {
        for (AppProcess* app : {&m_appA, &m_appB})
            QVERIFY2(app->terminate(stepMs), logs().constData());
    }
};

KERPLIN_TEST(TwoUsersTest)
#include "TwoUsersTest.moc"
