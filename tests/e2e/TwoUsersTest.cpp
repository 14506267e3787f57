#include "AppProcess.h"
#include "FakeBusService.h"
#include "RecordingNotificationServer.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using namespace kerplin;
using namespace kerplin::test;
using testservice::LoggedRequest;
using testservice::TestService;

namespace {

// Waits on one step of an application; generous for a loaded machine.
constexpr int stepMs = 20'000;
const QString notificationsName = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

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

    void saveShot(const QImage& shot, const QString& name)
    {
        const QString folder = QStringLiteral("/work/shots");
        if (!QDir().mkpath(folder))
            return;
        const QString path = QStringLiteral("%1/e2e-two-users-%2.png").arg(folder, name);
        if (shot.save(path))
            qInfo("screenshot: %s", qPrintable(path));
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
};

KERPLIN_TEST(TwoUsersTest)
#include "TwoUsersTest.moc"
