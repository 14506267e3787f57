#include "AppProcess.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using namespace kerplin;
using namespace kerplin::test;
using testservice::LoggedRequest;
using testservice::TestService;

namespace {

const QString uploadRoute = QStringLiteral("POST /api/v1/activity/segments");
const QString weekPath = QStringLiteral("/api/v1/me/weeks/current");
// How long the person works before looking at the panel.
constexpr int workingMs = 40'000;
// Waits on one step of the application, which shares a busy 2-core machine with the other
// end-to-end programs: a bound that holds there, and costs nothing while the step goes well.
constexpr int stepMs = 30'000;

int secondsBetween(const QJsonObject& segment)
{
    const auto at = [&](const char* key) {
        return QDateTime::fromString(segment.value(QLatin1String(key)).toString(), Qt::ISODateWithMs);
    };
    return int(at("start").secsTo(at("end")));
}

} // namespace

// The real application, used the way a person uses it, against the local test service: it
// starts into the tray, signs in through the browser, shows its pet, records a working stretch
// and reports the user working, is signed out when the service ends the session, and ends on
// SIGTERM. It runs on an X server of its own with a tray host (tests/support/own-display.sh),
// since its synthetic input would disturb the idle time and pointer of every other test.
//
// The steps run in order and each builds on the one before.
class EndToEndTest : public QObject
{
    Q_OBJECT

    TestService m_service;
    qint64 m_userId = 0;
    ScreenProbe m_screen;
    AppProcess m_app {m_screen, QStringLiteral("single")};
    // Since the click that signed in: the first stretch starts at the last input before the
    // sign-in ended.
    QElapsedTimer m_sinceSignInClick;
    QString m_accessToken;
    QRect m_petRect;

    const QByteArray& log() { return m_app.log(); }
    int petPixels(const QRect& rect) const { return petpixels::count(m_screen.grab(rect), PetKind::choco); }

    QList<LoggedRequest> answeredUploads() const
    {
        QList<LoggedRequest> answered;
        for (const LoggedRequest& r : m_service.requests()) {
            if (r.matches(uploadRoute) && r.status == 200)
                answered.append(r);
        }
        return answered;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_service.start());
        m_userId = m_service.createUser();
        // The browser's page signs in this account.
        m_service.setSignInUser(m_userId);
        QVERIFY(m_app.writeSettings(m_service.baseUrl()));
    }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.clearKeyring();
    }

    void itStartsIntoTheTray()
    {
        QVERIFY(m_app.start(stepMs));
        // The host embeds the item; then the face shows on it, light or dark.
        QVERIFY(QTest::qWaitFor([&] { return m_app.trayItem().has_value(); }, stepMs));
        QVERIFY(QTest::qWaitFor([&] { return m_app.showsFace(); }, stepMs));
        // Signed out: no pet yet.
        QVERIFY(!m_app.petPanel());
    }

    void aForwardedCallbackSignsItIn()
    {
        QVERIFY(m_app.isRunning());
        QVERIFY(m_app.setPopoverOpen(true));
        std::optional<QPoint> button;
        QVERIFY(QTest::qWaitFor([&] { return (button = m_app.signInButton()).has_value(); }, stepMs));
        m_sinceSignInClick.start();
        QVERIFY(ScreenProbe::click(*button));

        QVERIFY2(QTest::qWaitFor([&] { return log().contains("kerplin.session: signed in"); }, stepMs),
            log().constData());
        // The page was asked for with the attempt's challenge, which the exchange then proved.
        const QList<LoggedRequest> pages
            = m_service.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/auth/oauth2/{provider}"));
        QCOMPARE(pages.size(), 1);
        QVERIFY(!pages.first().query.queryItemValue(QStringLiteral("challenge")).isEmpty());
        QCOMPARE(m_service.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/token")).size(), 1);
        QCOMPARE(
            m_service.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/token")).first().status,
            200);

        // The tokens are in the keyring, in the application's own item.
        QTRY_COMPARE_WITH_TIMEOUT(m_app.keyringItem().count, 1, stepMs);
        const QJsonObject secret = QJsonDocument::fromJson(m_app.keyringItem().secret.toUtf8()).object();
        m_accessToken = secret.value(QStringLiteral("accessToken")).toString();
        QVERIFY(!m_accessToken.isEmpty());
        QVERIFY(!secret.value(QStringLiteral("refreshToken")).toString().isEmpty());
    }

    void itsPetAppears()
    {
        QVERIFY(QTest::qWaitFor([&] { return m_app.petPanel().has_value(); }, stepMs));
        m_petRect = m_app.petPanel()->rect;
        QVERIFY(QTest::qWaitFor(
            [&] { return petPixels(m_petRect) > petpixels::wholeMediumPet(PetKind::choco); }, stepMs));
        // Out of the way for what follows.
        QVERIFY(m_app.setPopoverOpen(false));
    }

    // A friend's squish, pushed over the socket, makes the pet wobble: for a moment it is
    // wider than its breath ever makes it. The squish is then acknowledged.
    void aFriendsSquishWobblesThePet()
    {
        QVERIFY(!m_petRect.isEmpty());
        const qint64 friendID = m_service.createUser({QStringLiteral("하늘")});
        QVERIFY(m_service.makeFriends(m_userId, friendID));
        QVERIFY(QTest::qWaitFor([&] { return m_service.openSocketCount(m_userId) > 0; }, stepMs));
        // Two whole breaths at rest.
        const int breathing = petpixels::widest(m_screen, m_petRect, PetKind::choco, 5000);
        QVERIFY(breathing > 0);
        const auto sent = m_service.sendSquish(friendID, m_userId);
        QCOMPARE(sent.result, testservice::ServiceState::SquishResult::Sent);
        const int wobbling = petpixels::widest(m_screen, m_petRect, PetKind::choco, 1500);
        qInfo("pet width: %d px breathing, %d px after a friend's squish", breathing, wobbling);
        QVERIFY2(wobbling >= breathing + 2,
            qPrintable(QStringLiteral("%1 px at rest, %2 px after the squish").arg(breathing).arg(wobbling)));
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const LoggedRequest& r :
                    m_service.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/squishes/ack"))) {
                    if (r.status == 204
                        && r.json().value(QStringLiteral("squishIds")).toArray().contains(sent.squish.id))
                        return true;
                }
                return false;
            },
            stepMs));
    }

    void aWorkingStretchAndAHeartbeatReachTheService()
    {
        QVERIFY(!m_petRect.isEmpty());
        // The person works: the pointer moves about in the middle of the screen.
        QElapsedTimer hands;
        hands.start();
        for (int step = 0; hands.elapsed() < workingMs; ++step) {
            QVERIFY(ScreenProbe::moveTo(QPoint(500 + (step % 2) * 40, 400 + (step % 3) * 20)));
            QTest::qWait(500);
        }
        const qint64 sinceClickSeconds = m_sinceSignInClick.elapsed() / 1000;
        const qsizetype uploadsBefore = answeredUploads().size();
        const int weeksBefore = m_service.requestCount(QStringLiteral("GET"), weekPath);

        // Opening the panel sends what was recorded so far: the stretch since the sign-in.
        QVERIFY(m_app.setPopoverOpen(true));
        QVERIFY(QTest::qWaitFor([&] { return answeredUploads().size() > uploadsBefore; }, stepMs));
        const LoggedRequest upload = answeredUploads().last();
        // Sent with the tokens the keyring holds.
        QCOMPARE(upload.header("Authorization"), "Bearer " + m_accessToken.toUtf8());
        const QJsonArray segments = upload.json().value(QStringLiteral("segments")).toArray();
        QCOMPARE(segments.size(), 1);
        const int seconds = secondsBetween(segments.first().toObject());
        QVERIFY2(seconds >= workingMs / 1000 - 2 && seconds <= sinceClickSeconds + 2,
            qPrintable(QStringLiteral("%1 s recorded, %2 s since the sign-in click")
                           .arg(seconds)
                           .arg(sinceClickSeconds)));

        // The user was reported working over the socket.
        bool working = false;
        for (const QJsonObject& frame : m_service.framesFrom(m_userId)) {
            working = working
                || (frame.value(QStringLiteral("type")) == QStringLiteral("presence.update")
                    && frame.value(QStringLiteral("data")).toObject().value(QStringLiteral("status"))
                        == QStringLiteral("WORKING"));
        }
        QVERIFY(working);
        // The panel's loads after the upload end with the week's summary; none is left to run.
        QVERIFY(QTest::qWaitFor(
            [&] { return m_service.requestCount(QStringLiteral("GET"), weekPath) > weeksBefore; }, stepMs));
    }

    void anInviteLinkOpensThePanelAndJoins()
    {
        QVERIFY(m_app.setPopoverOpen(false));
        const qint64 friendId = m_service.createUser({QStringLiteral("모찌")});
        m_service.state().user(friendId)->inviteCode = QStringLiteral("E2EINV");
        const int listLoadsBefore
            = m_service.requestCount(QStringLiteral("GET"), QStringLiteral("/api/v1/friends"));
        // What the desktop runs for the link: a second kerplin, which hands it to this one.
        QVERIFY(m_app.open(QStringLiteral("kerplin://invite/e2einv"), stepMs));

        QVERIFY(QTest::qWaitFor([&] { return m_app.popover().has_value(); }, stepMs));
        const auto joined = [&] {
            for (const LoggedRequest& r :
                m_service.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/friends")))
                if (r.json().value(QStringLiteral("inviteCode")).toString() == QStringLiteral("E2EINV")
                    && r.status == 201)
                    return true;
            return false;
        };
        QVERIFY2(QTest::qWaitFor(joined, stepMs), log().constData());
        // The new friend is shown again, in case it was hidden, and the list reloads.
        const QString shown = QStringLiteral("/api/v1/friends/%1/hidden").arg(friendId);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_service.requestCount(QStringLiteral("DELETE"), shown) == 1; }, stepMs));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return m_service.requestCount(QStringLiteral("GET"), QStringLiteral("/api/v1/friends"))
                    > listLoadsBefore;
            },
            stepMs));
    }

    void aRevokedSessionSignsItOutAndHidesThePet()
    {
        QVERIFY(m_app.petPanel());
        const qsizetype requestsBefore = m_service.requests().size();
        m_service.revokeTokens(m_userId);
        // The next request, from opening the panel again at the latest, is refused.
        QVERIFY(m_app.setPopoverOpen(false));
        QVERIFY(m_app.setPopoverOpen(true));
        QVERIFY2(QTest::qWaitFor([&] { return log().contains("kerplin.session: signed out"); }, stepMs),
            log().constData());
        QStringList answers;
        for (const LoggedRequest& r : m_service.requests().mid(requestsBefore))
            answers << r.route + QLatin1Char(' ') + QString::number(r.status);
        QVERIFY2(answers.filter(QStringLiteral(" 401")).size() >= 1, qPrintable(answers.join(u", ")));
        const QByteArray expired
            = QStringLiteral("kerplin.session: message: 로그인이 만료됐어요. 다시 로그인해 주세요").toUtf8();
        QVERIFY2(QTest::qWaitFor([&] { return log().contains(expired); }, stepMs), log().constData());

        // The pet is gone from the screen, and the tokens from the keyring.
        QVERIFY(QTest::qWaitFor([&] { return !m_app.petPanel() && petPixels(m_petRect) == 0; }, stepMs));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.keyringItem().count, 0, stepMs);
    }

    void sigtermEndsItAfterTheFlush()
    {
        QVERIFY(m_app.isRunning());
        QVERIFY2(m_app.terminate(stepMs), log().constData());
        // The flush ended by itself, and today's seconds were written on the way out.
        QVERIFY2(!log().contains("without waiting any longer for the flush"), log().constData());
        QCOMPARE(m_app.settings().keys().filter(QStringLiteral("seconds-")).size(), 1);
    }
};

KERPLIN_TEST(EndToEndTest)
#include "EndToEndTest.moc"
