/*
 * Runs each API builder end to end: APIClient sends it over HTTP to a local TestService, and the
 * decoded answer is checked against the service's own state. init() starts a fresh service, builds
 * a TokenStore over the fake keyring, and points an APIClient at the service with the virtual
 * clock. It then signs a user in and stores that user's tokens, so every request is authenticated.
 * The call() helper awaits one request and yields its decoded value or nothing. Tests then read
 * the service directly, through user() and state(), to confirm each effect.
 */
#include "CallOutcome.h"
#include "FakeSecretBackend.h"
#include "TestMain.h"
#include "TestService.h"
#include "VirtualClock.h"
#include "api/APIClient.h"
#include "api/ActivityAPI.h"
#include "api/FriendAPI.h"
#include "api/MeAPI.h"
#include "api/PresenceAPI.h"
#include "api/SquishAPI.h"
#include "api/TokenStore.h"

#include <memory>

using namespace kerplin;
using namespace kerplin::test;
using namespace kerplin::testservice;

namespace {
// A Monday.
const QDateTime t0(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
} // namespace

// Each builder sent through the API client to the local service, and its answer decoded.
class EndpointRoundTripTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestService> service;
    // Fixed at t0 and never advanced here; time on the service side moves through service->setNow
    // and advance instead.
    VirtualClock clock {t0};
    // Declared before store, so it is destroyed after the TokenStore that was constructed from it.
    FakeSecretBackend keyring;
    std::unique_ptr<TokenStore> store;
    std::unique_ptr<APIClient> client;
    // Id of the user signed in by init(); serviceUser() and the service-side helpers look that
    // user up by it.
    qint64 userId = 0;

    // The decoded answer of `request`, or nothing (the error logged).
    template <typename Response>
    std::optional<Response> call(const APIRequest<Response>& request)
    {
        // Blocks until the reply arrives. On failure the method, path and error description are
        // logged, so a test's later QVERIFY on the empty optional has context.
        const Outcome<Response> outcome = await(client->send(request));
        if (outcome.error)
            qWarning("%s %s: %s", qPrintable(rawValue(request.method)), qPrintable(request.path),
                qPrintable(outcome.error->errorDescription()));
        return outcome.value;
    }
    // The profile as the service answers it now; an empty record when the call fails.
    MeAPI::User profile() { return call(MeAPI::me()).value_or(MeAPI::User {}); }
    // Dereferences the lookup directly, so it relies on the user created in init() still existing
    // in the service.
    const ServiceUser& serviceUser() const { return *service->user(userId); }
    // The friends list as the service answers it now; an empty list when the call fails.
    FriendAPI::List friends(bool includeHidden)
    {
        return call(FriendAPI::list(includeHidden)).value_or(FriendAPI::List {});
    }
    // Keeps the service's list order, so comparisons against a QList check order as well as
    // membership.
    static QList<qint64> idsOf(const FriendAPI::List& list)
    {
        QList<qint64> ids;
        for (const FriendAPI::Summary& summary : list.friends)
            ids << summary.id;
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        service = std::make_unique<TestService>();
        // If the service fails to start, the test stops here before any client is built.
        QVERIFY(service->start());
        // Aligns the service clock with the client's VirtualClock, so timestamps such as createdAt
        // and workingSince come out as exactly t0.
        service->setNow(t0);
        store = std::make_unique<TokenStore>(keyring);
        client = std::make_unique<APIClient>(service->baseUrl(), *store, clock);
        const auto user = service->createSignedInUser();
        userId = user.userId;
        // Hands the freshly issued tokens to the client, so the first request needs no sign-in or
        // refresh.
        client->store({user.tokens.accessToken, user.tokens.refreshToken, user.tokens.expiresIn});
    }
    void cleanup()
    {
        // The client is torn down first because it was built against *store and clock; the service
        // goes last, once no client can reach it.
        client.reset();
        store.reset();
        service.reset();
    }

    void activityUploadedReadsBackAsDaysAndWeek()
    {
        const QString kept = QStringLiteral("0b6b6f1e-1111-4000-8000-000000000001");
        const QString refused = QStringLiteral("0b6b6f1e-1111-4000-8000-000000000002");
        // The service will refuse this segment id with the code DUPLICATE, so a single upload
        // returns both an accepted and a rejected entry.
        service->rejectSegments({refused}, QStringLiteral("DUPLICATE"));
        // Moves service time two hours past t0, so the 45-minute segment lies wholly in the past.
        service->setNow(t0.addSecs(2 * 3600));

        const auto upload = call(ActivityAPI::upload({{kept, t0, t0.addSecs(45 * 60)}, {refused, t0, t0}}));
        QVERIFY(upload);
        QCOMPARE(upload->accepted, 1);
        QCOMPARE(upload->rejected, (QList<ActivityAPI::UploadResponse::Rejected> {{refused, "DUPLICATE"}}));

        const auto days = call(ActivityAPI::days({2026, 1, 4}, {2026, 1, 5}));
        QVERIFY(days);
        // The range covers Jan 4 and Jan 5, yet only Jan 5 has activity and only one entry comes
        // back.
        QCOMPARE(days->days.size(), 1);
        const ActivityAPI::Day& day = days->days.first();
        QCOMPARE(day.date, LocalDate(2026, 1, 5));
        QCOMPARE(day.seconds, 45 * 60);
        // 09:00 to 09:45 touches the 19th and 20th half hours of the day.
        QCOMPARE(day.slotBits(), (quint64(1) << 18) | (quint64(1) << 19));

        const auto week = call(ActivityAPI::currentWeek());
        QVERIFY(week);
        // t0 is a Monday, so the current week starts on t0's own date.
        QCOMPARE(week->weekStart, LocalDate(2026, 1, 5));
        QCOMPARE(week->seconds, 45 * 60);
        QCOMPARE(week->togetherDays, 0);
    }

    void profileIsReadUpdatedFieldByFieldAndGetsANewInviteCode()
    {
        const auto user = call(MeAPI::me());
        QVERIFY(user);
        QCOMPARE(user->id, userId);
        // Ids above 2^32 prove the id travels as a 64-bit value without truncation.
        QVERIFY(user->id > (qint64(1) << 32));
        QCOMPARE(user->petKind, "CHOCO");
        QCOMPARE(user->createdAt, t0);
        QCOMPARE(user->inviteCode, serviceUser().inviteCode);

        MeAPI::Update kind;
        kind.petKind = PetKind::honeycomb;
        const auto changed = call(MeAPI::update(kind));
        QVERIFY(changed);
        // The profile holds the pet kind as wire text; petKindFromWire turns it back into the enum
        // for the comparison.
        QCOMPARE(petKindFromWire(changed->petKind), PetKind::honeycomb);

        MeAPI::Update worn;
        worn.decoration = QStringLiteral("snow-hat");
        // value_or gives an empty record, so a failed call shows up as a failed comparison instead
        // of dereferencing an empty optional.
        QCOMPARE(call(MeAPI::update(worn)).value_or(MeAPI::User {}).decoration, "snow-hat");
        // Only the field sent changed.
        QCOMPARE(serviceUser().petKind, "HONEYCOMB");
        worn.decoration = QString();
        QVERIFY(call(MeAPI::update(worn)));
        // After the decoration is cleared, the profile reports it as absent, not as an empty
        // string.
        QCOMPARE(profile().decoration, std::nullopt);

        MeAPI::Update named;
        named.nickname = QStringLiteral("말랑콩");
        named.timezone = QStringLiteral("Asia/Seoul");
        const auto renamed = call(MeAPI::update(named));
        QVERIFY(renamed);
        QCOMPARE(renamed->nickname, "말랑콩");
        QCOMPARE(renamed->timezone, "Asia/Seoul");

        const auto code = call(MeAPI::regenerateInviteCode());
        QVERIFY(code);
        // Regenerating must hand out a code different from the one the profile first reported.
        QVERIFY(code->inviteCode != user->inviteCode);
        QVERIFY(code->inviteUrl.endsWith(code->inviteCode));
        QCOMPARE(profile().inviteCode, code->inviteCode);
    }

    void presenceAndStatusIconReachTheService()
    {
        QVERIFY(call(PresenceAPI::heartbeat(ActivityStatus::working, StatusIcon::focus)));
        QCOMPARE(serviceUser().presence.status, "WORKING");
        QCOMPARE(serviceUser().presence.icon, "FOCUS");
        // A heartbeat with no icon clears the service's stored icon rather than keeping the
        // previous one.
        QVERIFY(call(PresenceAPI::heartbeat(ActivityStatus::away, std::nullopt)));
        QCOMPARE(serviceUser().presence.status, "AWAY");
        QCOMPARE(serviceUser().presence.icon, std::nullopt);

        QVERIFY(call(PresenceAPI::setStatusIcon(StatusIcon::music)));
        QCOMPARE(profile().statusIcon, "MUSIC");
        QVERIFY(call(PresenceAPI::setStatusIcon(std::nullopt)));
        QCOMPARE(profile().statusIcon, std::nullopt);
    }

    void friendIsAddedListedHiddenSharedTimeWithAndRemoved()
    {
        ServiceState::NewUser newUser;
        newUser.nickname = QStringLiteral("별");
        newUser.petKind = QStringLiteral("PEANUT");
        // The friend is created directly in the service, so only the add call below goes through
        // the API.
        const qint64 star = service->createUser(newUser);

        const auto added = call(FriendAPI::add(service->user(star)->inviteCode));
        QVERIFY(added);
        QCOMPARE(added->id, star);
        QCOMPARE(added->nickname, "별");
        QCOMPARE(petKindFromWire(added->petKind), PetKind::peanut);

        service->startWorking(userId);
        service->startWorking(star);
        // Both users have worked for one hour of service time when the list and the together view
        // are read.
        service->advance(3600);
        const FriendAPI::List listed = friends(false);
        QCOMPARE(idsOf(listed), QList<qint64> {star});
        QCOMPARE(listed.friends.first().presence.status, "WORKING");
        // workingSince is the moment startWorking ran, t0, not the time after advance.
        QCOMPARE(listed.friends.first().presence.workingSince, t0);
        QCOMPARE(listed.friends.first().hidden, false);

        const auto together = call(FriendAPI::together(star, 17));
        QVERIFY(together);
        QCOMPARE(together->to, LocalDate(2026, 1, 5));
        // from is to + (1 - 7*17), which is 118 days back. Together with to, that spans 119 days,
        // exactly 17 weeks.
        QCOMPARE(together->from, LocalDate(2026, 1, 5).adding(1 - 7 * 17));
        // The one shared hour appears as a single entry for Jan 5 with the value 60.
        QCOMPARE(together->days, (QList<FriendAPI::Together::Day> {{{2026, 1, 5}, 60}}));
        const auto mate = call(MeAPI::todayMate());
        QVERIFY(mate && mate->mate);
        QCOMPARE(mate->mate->id, star);

        QVERIFY(call(FriendAPI::hide(star)));
        // A hidden friend drops out of the default list but is still counted and listed when
        // includeHidden is true.
        QCOMPARE(idsOf(friends(false)), QList<qint64>());
        const FriendAPI::List withHidden = friends(true);
        QCOMPARE(withHidden.hiddenCount, 1);
        QCOMPARE(idsOf(withHidden), QList<qint64> {star});
        QVERIFY(withHidden.friends.first().hidden);
        QVERIFY(call(FriendAPI::unhide(star)));
        QCOMPARE(idsOf(friends(false)), QList<qint64> {star});

        QVERIFY(call(FriendAPI::unfriend(star)));
        // Unfriending removes the friend even from the list that includes hidden ones.
        QCOMPARE(idsOf(friends(true)), QList<qint64>());
    }

    void squishesAreSentPendingAndAcknowledged()
    {
        const qint64 moon = service->createUser();
        // Squishes require friendship, so the two users are linked directly in the service first.
        QVERIFY(service->makeFriends(userId, moon));

        QVERIFY(call(SquishAPI::send(moon)));
        QCOMPARE(service->state().squishes().pending(moon).size(), 1);
        // A second one inside the cooldown reaches the caller as the service's refusal.
        const auto refused = await(client->send(SquishAPI::send(moon)));
        QVERIFY(refused.error);
        QCOMPARE(refused.error->code(), "SQUISH_COOLDOWN");

        // The caller's cooldown does not block the other direction. Moon's two sends, sixty
        // seconds apart, are both accepted.
        QVERIFY(service->sendSquish(moon, userId).result == ServiceState::SquishResult::Sent);
        service->advance(60);
        QVERIFY(service->sendSquish(moon, userId).result == ServiceState::SquishResult::Sent);
        const auto pending = call(SquishAPI::pending());
        QVERIFY(pending);
        QCOMPARE(pending->items.size(), 1);
        const SquishAPI::Pending::Item& item = pending->items.first();
        QCOMPARE(item.fromFriendId, moon);
        // Both squishes from one sender come back grouped as a single item, with a count of 2 and
        // both ids.
        QCOMPARE(item.count, 2);
        // lastSentAt is the later send, t0 plus the 60 seconds the service advanced.
        QCOMPARE(item.lastSentAt, t0.addSecs(60));
        QCOMPARE(item.squishIds.size(), 2);
        QVERIFY(item.squishIds.first() > (qint64(1) << 32));

        QVERIFY(call(SquishAPI::ack(item.squishIds)));
        const auto after = call(SquishAPI::pending());
        QVERIFY(after);
        // After acknowledging, the pending list is empty.
        QCOMPARE(after->items.size(), 0);
    }

    // An answer far larger than any real one is cut off as it arrives and comes to an
    // unexpected answer with its status (so a 5xx stays worth retrying); a large real one reads.
    void oversizedAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<bool>("reads");
        QTest::newRow("1 MB") << 200 << 1 << true;
        QTest::newRow("20 MB") << 200 << 20 << false;
        QTest::newRow("20 MB error page") << 503 << 20 << false;
    }
    void oversizedAnswers()
    {
        QFETCH(int, status);
        QFETCH(int, megabytes);
        QFETCH(bool, reads);
        // A valid week record followed by padding spaces. The JSON stays well formed, so only its
        // size decides whether it is read.
        QByteArray body = R"({"weekStart":"2026-01-05","seconds":60,"togetherDays":1})";
        // 20 × 1024 × 1024 = 20,971,520 bytes, which still fits in int.
        body += QByteArray(megabytes * 1024 * 1024, ' ');
        service->injectFault(QStringLiteral("GET"), QStringLiteral("/api/v1/me/weeks/current"),
            Fault::rawAnswer(status, body));
        const Outcome<ActivityAPI::Week> outcome = await(client->send(ActivityAPI::currentWeek()));
        QCOMPARE(outcome.value.has_value(), reads);
        if (reads) {
            QCOMPARE(outcome.value->togetherDays, 1);
            return;
        }
        QVERIFY(outcome.error);
        QCOMPARE(outcome.kind(), APIError::Kind::unexpectedStatus);
        QCOMPARE(outcome.error->status(), status);
        // Only the 503 row counts as retryable; an oversized 200 is cut off without being worth a
        // retry.
        QCOMPARE(outcome.error->isRetryable(), status >= 500);
    }

    // Texts of the own profile are kept and stored: each comes bounded, cut between characters.
    void profileTextsAreBounded()
    {
        // A megabyte of a name (below the cap on answers), its 64th character one with a combining mark.
        const QString nickname = QString(63, u'n') + QStringLiteral("e\u0301") + QString(1'000'000, u'x');
        // Writes the nickname straight into service state, so it bypasses the API's update path.
        service->state().user(userId)->nickname = nickname;
        const auto user = call(MeAPI::me());
        QVERIFY(user);
        // The expected text is 63 n's followed by e and its combining mark: 64 characters but 65
        // UTF-16 units. The cut counts e with its mark as one character and does not split them.
        QCOMPARE(user->nickname, std::optional<QString>(QString(63, u'n') + QStringLiteral("e\u0301")));
        // The rest of the record still decodes normally after the nickname is cut.
        QCOMPARE(user->inviteCode, serviceUser().inviteCode);
    }
};

KERPLIN_TEST(EndpointRoundTripTest)
#include "EndpointRoundTripTest.moc"
