/*
 * Builds and animates the demo world inside a `TestService`. `seed` creates the sign-in user and
 * one friend per table row, and writes decoration, icon, past activity and initial presence
 * straight into the service state. It also gives each friend a `Member` holding the times of its
 * next presence change and next squish. `step` compares those times with the service clock, calls
 * `startWorking`, `stopWorking` and `sendSquish`, and reschedules through `after`. Every random
 * draw goes through the shared `RandomSource`, so a scripted source decides them all.
 */
#include "DemoWorld.h"

#include "TestService.h"
#include "base/RandomSource.h"

#include <QTimeZone>

namespace kerplin::testservice {

namespace {
// One row of the seed table; a null pointer in a field means the friend has no such feature.
struct DemoFriend
{
    const char* nickname;
    const char* petKind;
    const char* decoration; // nullptr: none
    const char* statusIcon; // nullptr: none
};

// One of each pet kind. Decoration ids are those of the app's seasonal catalog; an id the app
// does not know shows no decoration.
constexpr DemoFriend demoFriends[] = {
    {"도윤", "CHOCO", nullptr, "CODE"},
    {"서아", "BUTTER", "spring-blossom", nullptr},
    {"하린", "HOBBANG", "winter-beanie", "STUDY"},
    {"지호", "SHERBET", nullptr, "DESIGN"},
    {"수아", "PEANUT", nullptr, "MUSIC"},
    {"은우", "HONEYCOMB", "autumn-leaf", nullptr},
};

// How far back the seeded work goes: the friend profile's together calendar shows 17 weeks.
constexpr int historyDays = 7 * 17;

// Turns a null table field into `std::nullopt` and any other field into a UTF-8 decoded string.
std::optional<QString> optionalText(const char* text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}
} // namespace

DemoWorld::DemoWorld(TestService& service, RandomSource& random, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_random(random)
{
    // Ticks are skipped entirely while the service clock is stopped, so a test holding the clock
    // keeps full control over when `step` runs.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_service.state().clock().isStopped())
            step();
    });
}

// Ids come out in seed order, which matches the table order.
QList<qint64> DemoWorld::friendIds() const
{
    QList<qint64> ids;
    for (const Member& member : m_friends)
        ids.append(member.id);
    return ids;
}

// Picks a random moment offset from the service's current time. For example, `after(20, 55)` lands
// 20 to 55 seconds after now.
QDateTime DemoWorld::after(int loSeconds, int hiSeconds) const
{
    return m_service.now().addSecs(m_random.uniformInt(loSeconds, hiSeconds));
}

// Each person gets the host's system time zone, which `seedHistory` uses to place the daily work
// stretches.
qint64 DemoWorld::addPerson(const QString& nickname, const QString& petKind)
{
    return m_service.createUser(
        ServiceState::NewUser {nickname, petKind, QString::fromUtf8(QTimeZone::systemTimeZoneId())});
}

void DemoWorld::seed()
{
    const QDateTime now = m_service.now();
    // The user is created before the friends, so `m_userId` is set before `makeFriends` and
    // `sendSquish` use it.
    m_userId = addPerson(QStringLiteral("콩이"), QStringLiteral("CHOCO"));
    m_service.setSignInUser(m_userId);
    seedHistory(m_userId);

    for (qsizetype i = 0; i < std::ssize(demoFriends); ++i) {
        const DemoFriend& row = demoFriends[i];
        const qint64 id = addPerson(QString::fromUtf8(row.nickname), QString::fromLatin1(row.petKind));
        // Dereferenced without a check, on the assumption that `createUser` has just made this id.
        ServiceUser& person = *m_service.state().user(id);
        person.decoration = optionalText(row.decoration);
        person.statusIcon = optionalText(row.statusIcon);
        seedHistory(id);

        // Every other friend is at work already; the rest were last seen a while ago.
        Presence& presence = person.presence;
        presence.icon = person.statusIcon;
        Member member {id, {}, {}};
        // Staggers the first changes by 40 s per row: row 0 is due 20 to 55 s after seeding, row 1
        // 60 to 95 s, and row 5 220 to 255 s.
        const int offset = static_cast<int>(i) * 40;
        member.nextChange = after(20 + offset, 55 + offset);
        // Rows 0, 2 and 4 start working; rows 1, 3 and 5 do not.
        if (i % 2 == 0) {
            presence.status = QStringLiteral("WORKING");
            // Work began 5 to 90 minutes before the seed time.
            presence.workingSince = now.addSecs(-60 * m_random.uniformInt(5, 90));
            presence.lastSeenAt = now;
            // The third friend squishes within the first minute, before going off work.
            member.nextSquish = i == 2 ? after(15, 45) : after(120, 400);
        } else {
            presence.status = m_random.chance(0.5) ? QStringLiteral("RESTING") : QStringLiteral("AWAY");
            presence.lastSeenAt = now.addSecs(-60 * m_random.uniformInt(3, 180));
        }
        // The pairing happens after presence is set, so the user's friend list already shows the
        // seeded state.
        m_service.makeFriends(m_userId, id);
        m_friends.append(member);
    }
}

void DemoWorld::seedHistory(qint64 userId)
{
    ServiceUser& person = *m_service.state().user(userId);
    const QTimeZone zone = person.zone();
    const QDateTime now = m_service.now();
    const QDate today = person.localDate(now);
    // A morning and an afternoon stretch on most days, at slightly different hours per person,
    // so that friends overlap on many days but not on all.
    const auto stretch = [&](QDate day, int fromHour, int chance, int shortest, int longest) {
        // A draw from 1 to 100 above `chance` skips the stretch, so `chance` works as a
        // percentage. For example, 70 keeps the morning stretch on draws from 1 to 70.
        if (m_random.uniformInt(1, 100) > chance)
            return;
        // The stretch starts at `fromHour` local time plus 0 to 150 minutes and lasts `shortest`
        // to `longest` minutes.
        const QDateTime start
            = QDateTime(day, QTime(fromHour, 0), zone).addSecs(60 * m_random.uniformInt(0, 150));
        // Clamping to now keeps today's stretch from running into the future. A stretch that would
        // start at or after now ends up empty and is dropped by the check below.
        const QDateTime end = std::min(start.addSecs(60 * m_random.uniformInt(shortest, longest)), now);
        // Each activity key is built from the stretch's start second, giving one entry per
        // stretch.
        if (start < end)
            person.activity.put(QStringLiteral("demo-%1").arg(start.toSecsSinceEpoch()),
                start.toSecsSinceEpoch(), end.toSecsSinceEpoch());
    };
    // Walks from 118 days ago up to today, 119 days in all.
    for (int back = historyDays - 1; back >= 0; --back) {
        const QDate day = today.addDays(-back);
        // The morning stretch starts from 9:00 with a 70 % chance and lasts 60 to 200 minutes. The
        // afternoon stretch starts from 14:00 with a 55 % chance and lasts 45 to 180 minutes.
        stretch(day, 9, 70, 60, 200);
        stretch(day, 14, 55, 45, 180);
    }
}

// A friend missing from the service state counts as not working.
bool DemoWorld::isWorking(const Member& member) const
{
    const ServiceUser* person = m_service.user(member.id);
    return person && person->presence.status == QLatin1String("WORKING");
}

void DemoWorld::start(int tickMs)
{
    m_timer.start(tickMs);
}

// A friend who is due and working stops, going AWAY with a 35 % chance and RESTING otherwise, and
// is due to start again in 2 to 8 minutes. A friend who is due and idle starts working, is due to
// stop in 3 to 12 minutes, and gets a first squish 1 to 5 minutes out.
void DemoWorld::step()
{
    const QDateTime now = m_service.now();
    for (Member& member : m_friends) {
        if (now >= member.nextChange) {
            if (isWorking(member)) {
                m_service.stopWorking(
                    member.id, m_random.chance(0.35) ? QStringLiteral("AWAY") : QStringLiteral("RESTING"));
                member.nextChange = after(2 * 60, 8 * 60);
            } else {
                m_service.startWorking(member.id);
                member.nextChange = after(3 * 60, 12 * 60);
                member.nextSquish = after(60, 5 * 60);
            }
        }
        // Checked after the change above, so a friend who has just stopped never squishes in the
        // same step.
        if (isWorking(member) && now >= member.nextSquish) {
            m_service.sendSquish(member.id, m_userId);
            // While a friend keeps working, further squishes come every 3 to 10 minutes.
            member.nextSquish = after(3 * 60, 10 * 60);
        }
    }
}

} // namespace kerplin::testservice
