#include "../popover/FacePixels.h"
#include "ScreenProbe.h"
#include "SecretToolView.h"
#include "TestMain.h"
#include "TestService.h"
#include "model/HexColor.h"
#include "model/PetSize.h"
#include "pet/PetSpriteLook.h"
#include "popover/PopoverView.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <optional>
#include <signal.h>

using namespace kerplin;
using namespace kerplin::test;
using testservice::LoggedRequest;
using testservice::TestService;

namespace {

// The WM_CLASS instance of every window of the application: its executable's name.
const QString instance = QStringLiteral("kerplin");
const QString tokensService = QStringLiteral("kerplin.auth");
const QString uploadRoute = QStringLiteral("POST /api/v1/activity/segments");
const QString weekPath = QStringLiteral("/api/v1/me/weeks/current");
// How long the person works before looking at the panel.
constexpr int workingMs = 40'000;
// Waits on one step of the application; generous for a loaded machine, yet the whole run stays
// well inside its two minutes.
constexpr int stepMs = 15'000;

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
    QTemporaryDir m_profile;
    const QString m_account = QStringLiteral("e2e-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<QProcess> m_app;
    QByteArray m_log;
    ScreenProbe m_screen;
    // Since the click that signed in: the first stretch starts at the last input before the
    // sign-in ended.
    QElapsedTimer m_sinceSignInClick;
    QString m_accessToken;
    QRect m_petRect;

    QString settingsPath() const { return m_profile.filePath(QStringLiteral("Kerplin.json")); }

    // Everything the application has written to its standard error so far.
    const QByteArray& log()
    {
        if (m_app)
            m_log += m_app->readAllStandardError();
        return m_log;
    }

    std::optional<ScreenProbe::Window> window(
        const std::function<bool(const ScreenProbe::Window&)>& which) const
    {
        for (const ScreenProbe::Window& w : m_screen.viewableWindows(instance)) {
            if (which(w))
                return w;
        }
        return std::nullopt;
    }
    std::optional<ScreenProbe::Window> trayItem() const
    {
        return window([](const ScreenProbe::Window& w) { return !w.topLevel; });
    }
    std::optional<ScreenProbe::Window> petPanel() const
    {
        const int side = panelSide(PetSize::medium);
        return window([side](const ScreenProbe::Window& w) {
            return w.topLevel && w.rect.size() == QSize(side, side);
        });
    }
    std::optional<ScreenProbe::Window> popover() const
    {
        return window([](const ScreenProbe::Window& w) {
            return w.topLevel && w.rect.width() == PopoverView::frameWidth;
        });
    }

    // Clicks the tray item until the panel is open (or closed); a click right after the panel
    // closed is taken for the closing one, so one may not be enough.
    bool setPopoverOpen(bool open)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (popover().has_value() == open)
                return true;
            const auto item = trayItem();
            if (!item || !ScreenProbe::click(item->rect.center()))
                return false;
            if (QTest::qWaitFor([&] { return popover().has_value() == open; }, 3000))
                return true;
        }
        return false;
    }

    // How many pixels of `rect` show the colours of the user's pet.
    int petPixels(const QRect& rect) const
    {
        QSet<QRgb> colours;
        for (const Pixel& p : PetSpriteLook {PetKind::choco}.pixels())
            colours.insert(colorFromHex(p.hex).rgb());
        const QImage shot = m_screen.grab(rect);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                n += colours.contains(shot.pixel(x, y));
        }
        return n;
    }
    // Most of the pet's cells, whatever its breath and blink.
    static int wholePetPixels()
    {
        const int cell = pixelScale(PetSize::medium);
        return int(PetSpriteLook {PetKind::choco}.pixels().size()) * cell * cell / 2;
    }

    // How many columns of `rect` show the colours of the user's pet: its width on the screen.
    int petWidth(const QRect& rect) const
    {
        QSet<QRgb> colours;
        for (const Pixel& p : PetSpriteLook {PetKind::choco}.pixels())
            colours.insert(colorFromHex(p.hex).rgb());
        const QImage shot = m_screen.grab(rect);
        int columns = 0;
        for (int x = 0; x < shot.width(); ++x) {
            for (int y = 0; y < shot.height(); ++y) {
                if (colours.contains(shot.pixel(x, y))) {
                    ++columns;
                    break;
                }
            }
        }
        return columns;
    }
    // The widest the pet gets within `ms`, looked at as often as the screen allows.
    int widestPet(int ms) const
    {
        QElapsedTimer watched;
        watched.start();
        int widest = 0;
        while (watched.elapsed() < ms) {
            widest = std::max(widest, petWidth(m_petRect));
            QTest::qWait(10);
        }
        return widest;
    }

    QList<LoggedRequest> answeredUploads() const
    {
        QList<LoggedRequest> answered;
        for (const LoggedRequest& r : m_service.requests()) {
            if (r.matches(uploadRoute) && r.status == 200)
                answered.append(r);
        }
        return answered;
    }

    ToolView keyringItem() const { return viewWithTool({tokensService, m_account}); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_profile.isValid());
        QVERIFY(m_service.start());
        m_userId = m_service.createUser();
        // The browser's page signs in this account.
        m_service.setSignInUser(m_userId);

        QJsonObject settings;
        settings.insert(QStringLiteral("KerplinAPIBaseURL"), m_service.baseUrl().toString());
        settings.insert(QStringLiteral("KerplinKeyringAccount"), m_account);
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(settings).toJson());
    }

    void cleanupTestCase()
    {
        if (m_app && m_app->state() != QProcess::NotRunning) {
            m_app->kill();
            m_app->waitForFinished(5000);
        }
        QProcess::execute(QStringLiteral("secret-tool"),
            {QStringLiteral("clear"), QStringLiteral("service"), tokensService, QStringLiteral("account"),
                m_account});
    }

    void itStartsIntoTheTray()
    {
        m_app = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KERPLIN_SETTINGS"), settingsPath());
        env.insert(
            QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kerplin.session.debug=true;qt.qpa.*=false"));
        // The browser: fetches the page the application opens and hands the address the service
        // sends it on to to a second kerplin, as a person's browser would. xdg-open honours
        // BROWSER only when it knows no desktop of its own.
        env.insert(QStringLiteral("BROWSER"), QStringLiteral(KERPLIN_FOLLOW_SIGN_IN));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
        env.insert(QStringLiteral("KERPLIN_BINARY"), QStringLiteral(KERPLIN_BINARY));
        m_app->setProcessEnvironment(env);
        m_app->start(QStringLiteral(KERPLIN_BINARY));
        QVERIFY(m_app->waitForStarted(stepMs));

        // The host embeds the item; then the face shows on it, light or dark.
        QVERIFY(QTest::qWaitFor([&] { return trayItem().has_value(); }, stepMs));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto item = trayItem();
                if (!item)
                    return false;
                const QImage face = m_screen.grab(item->rect);
                return inkPixels(face, Qt::white) + inkPixels(face, Qt::black) > 50;
            },
            stepMs));
        // Signed out: no pet yet.
        QVERIFY(!petPanel());
    }

    void aForwardedCallbackSignsItIn()
    {
        QVERIFY(m_app && m_app->state() == QProcess::Running);
        QVERIFY(setPopoverOpen(true));
        // The sign-in page: its dark button, the second provider's, is a band of dark rows
        // across most of the panel.
        std::optional<QPoint> button;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto panel = popover();
                if (!panel)
                    return false;
                const QImage shot = m_screen.grab(panel->rect);
                QList<int> darkRows;
                for (int y = 0; y < shot.height(); ++y) {
                    int dark = 0;
                    for (int x = 0; x < shot.width(); ++x)
                        dark += qGray(shot.pixel(x, y)) < 80;
                    if (dark > shot.width() * 3 / 4)
                        darkRows.append(y);
                }
                if (darkRows.size() < 20)
                    return false;
                button = panel->rect.topLeft() + QPoint(shot.width() / 2, darkRows[darkRows.size() / 2]);
                return true;
            },
            stepMs));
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
        QTRY_COMPARE_WITH_TIMEOUT(keyringItem().count, 1, stepMs);
        const QJsonObject secret = QJsonDocument::fromJson(keyringItem().secret.toUtf8()).object();
        m_accessToken = secret.value(QStringLiteral("accessToken")).toString();
        QVERIFY(!m_accessToken.isEmpty());
        QVERIFY(!secret.value(QStringLiteral("refreshToken")).toString().isEmpty());
    }

    void itsPetAppears()
    {
        QVERIFY(QTest::qWaitFor([&] { return petPanel().has_value(); }, stepMs));
        m_petRect = petPanel()->rect;
        QVERIFY(QTest::qWaitFor([&] { return petPixels(m_petRect) > wholePetPixels(); }, stepMs));
        // Out of the way for what follows.
        QVERIFY(setPopoverOpen(false));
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
        const int breathing = widestPet(5000);
        QVERIFY(breathing > 0);
        const auto sent = m_service.sendSquish(friendID, m_userId);
        QCOMPARE(sent.result, testservice::ServiceState::SquishResult::Sent);
        const int wobbling = widestPet(1500);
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
        QVERIFY(setPopoverOpen(true));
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
        QVERIFY(setPopoverOpen(false));
        const qint64 friendId = m_service.createUser({QStringLiteral("모찌")});
        m_service.state().user(friendId)->inviteCode = QStringLiteral("E2EINV");
        const int listLoadsBefore
            = m_service.requestCount(QStringLiteral("GET"), QStringLiteral("/api/v1/friends"));
        // What the desktop runs for the link: a second kerplin, which hands it to this one.
        QProcess second;
        QProcessEnvironment env = m_app->processEnvironment();
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(KERPLIN_BINARY), {QStringLiteral("kerplin://invite/e2einv")});
        QVERIFY(second.waitForFinished(stepMs));

        QVERIFY(QTest::qWaitFor([&] { return popover().has_value(); }, stepMs));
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
        QVERIFY(petPanel());
        const qsizetype requestsBefore = m_service.requests().size();
        m_service.revokeTokens(m_userId);
        // The next request, from opening the panel again at the latest, is refused.
        QVERIFY(setPopoverOpen(false));
        QVERIFY(setPopoverOpen(true));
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
        QVERIFY(QTest::qWaitFor([&] { return !petPanel() && petPixels(m_petRect) == 0; }, stepMs));
        QTRY_COMPARE_WITH_TIMEOUT(keyringItem().count, 0, stepMs);
    }

    void sigtermEndsItAfterTheFlush()
    {
        QVERIFY(m_app && m_app->state() == QProcess::Running);
        ::kill(static_cast<pid_t>(m_app->processId()), SIGTERM);
        QVERIFY(QTest::qWaitFor([&] { return m_app->state() == QProcess::NotRunning; }, stepMs));
        QCOMPARE(m_app->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_app->exitCode(), 0);
        // The flush ended by itself, and today's seconds were written on the way out.
        QVERIFY2(!log().contains("without waiting any longer for the flush"), log().constData());
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(
            QJsonDocument::fromJson(file.readAll()).object().keys().filter(QStringLiteral("seconds-")).size(),
            1);
    }
};

KERPLIN_TEST(EndToEndTest)
#include "EndToEndTest.moc"
