#include "AppProfile.h"
#include "TestMain.h"
#include "TestService.h"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "platform/SecretServiceBackend.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <signal.h>

using namespace kerplin;
using kerplin::test::AppProfile;
using kerplin::test::endsServed;
using kerplin::test::pressKey;
using kerplin::test::StoredSegment;
using kerplin::testservice::Fault;
using kerplin::testservice::TestService;

namespace {

const QString uploadPath = QStringLiteral("/api/v1/activity/segments");

} // namespace

// The real application signed in against the local service: the working time it records
// survives a service that stops answering right when the application is asked to end, and
// reaches the service at the next start.
class AppQueuedActivityTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workRecordedWhileTheServiceHangsGoesUpAtTheNextStart()
    {
        TestService service;
        QVERIFY(service.start());
        const TestService::SignedInUser user = service.createSignedInUser();
        AppProfile profile(service.baseUrl().toString());
        // Signed in as the application keeps a sign-in: the tokens in the profile's keyring item.
        SecretServiceBackend keyring;
        TokenStore tokens(keyring, profile.keyringAccount(), APIConfig::originOf(service.baseUrl()));
        const auto forgetTokens = qScopeGuard([&tokens] { tokens.clear(); });
        QVERIFY(
            tokens.save({user.tokens.accessToken, user.tokens.refreshToken, user.tokens.accessExpiresAt}));

        auto first = profile.start(QStringLiteral(KERPLIN_BINARY));
        // Someone at the keyboard: a stretch of work opens and is stored at once.
        QVERIFY(QTest::qWaitFor([&] { return pressKey() && !profile.storedQueue().isEmpty(); }, 15000));
        // Two more seconds of work, so the stretch has length whatever the samples' phase.
        QElapsedTimer working;
        working.start();
        while (working.elapsed() < 2000) {
            QVERIFY(pressKey());
            QTest::qWait(200);
        }
        QCOMPARE(service.user(user.userId)->activity.segmentCount(), 0);

        // The service stops answering uploads; the request to end waits for the flush only so long.
        service.injectFault(QStringLiteral("POST"), uploadPath, Fault::hang());
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
        QVERIFY(endsServed(*first, 10000));
        // The flush had its three seconds (a limit this long is a coarse timer, which may fire
        // up to 5 % early); the process ended well within ten.
        QVERIFY2(sinceSignal.elapsed() >= 2850 && sinceSignal.elapsed() < 10000,
            qPrintable(QString::number(sinceSignal.elapsed())));
        // The flush did try: its upload was held until the process gave up on it.
        QTRY_VERIFY(!service.requests(QStringLiteral("POST"), uploadPath).isEmpty()
            && service.requests(QStringLiteral("POST"), uploadPath).last().dropped);
        QCOMPARE(service.user(user.userId)->activity.segmentCount(), 0);
        const QList<StoredSegment> queued = profile.storedQueue();
        QCOMPARE(queued.size(), 1);
        QVERIFY2(queued[0].end - queued[0].start >= 1.0,
            qPrintable(QString::number(queued[0].end - queued[0].start)));

        // The service answers again: the next start sends the stretch as soon as it is signed in.
        service.clearFaults();
        auto second = profile.start(QStringLiteral(KERPLIN_BINARY));
        QTRY_VERIFY_WITH_TIMEOUT(service.user(user.userId)->activity.contains(queued[0].id), 15000);
        const auto uploaded = service.user(user.userId)->activity.segments().value(queued[0].id);
        QVERIFY(qAbs(uploaded.first - queued[0].start) <= 1.0);
        QVERIFY(qAbs(uploaded.second - queued[0].end) <= 1.0);
        // Acknowledged, it leaves the stored queue. Waited for before the end: an answer still on
        // its way when the process is asked to end is never read (the stretch goes again later).
        const auto stillQueued = [&] {
            const QList<StoredSegment> stored = profile.storedQueue();
            return std::any_of(stored.begin(), stored.end(),
                [&](const StoredSegment& segment) { return segment.id == queued[0].id; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(!stillQueued(), 15000);
        ::kill(static_cast<pid_t>(second->processId()), SIGTERM);
        QVERIFY(endsServed(*second, 10000));
        QVERIFY(!stillQueued());
    }
};

KERPLIN_TEST(AppQueuedActivityTest)
#include "AppQueuedActivityTest.moc"
