/*
 * Builds the sample-friends mode's data from fixed rows. friends() turns each row into a Friend
 * whose presence instant lies secondsAgo before `now`. together() fills a day record
 * deterministically from each day's distance from today and the seed, so repeated calls on one
 * date agree.
 */
#include "SampleFriends.h"

#include "core/DecorationCatalog.h"

#include <algorithm>
#include <array>

namespace kerplin {

const QString SampleFriends::inviteCode = QStringLiteral("P3XW8D");

namespace {

struct Row
{
    const char16_t* name;
    PetKind kind;
    bool working;
    qint64 secondsAgo;
    std::optional<StatusIcon> icon;
};

const std::array<Row, 12> rows {{
    {u"지우", PetKind::hobbang, true, 4800, StatusIcon::study},
    {u"서연", PetKind::peanut, true, 2400, StatusIcon::music},
    {u"민준", PetKind::sherbet, false, 2400, std::nullopt},
    {u"하은", PetKind::sherbet, true, 7500, StatusIcon::design},
    {u"도윤", PetKind::choco, true, 900, StatusIcon::code},
    {u"수아", PetKind::honeycomb, false, 10800, std::nullopt},
    {u"예준", PetKind::butter, true, 3300, std::nullopt},
    {u"지호", PetKind::peanut, false, 93600, std::nullopt},
    {u"채원", PetKind::choco, true, 11400, StatusIcon::focus},
    {u"시우", PetKind::butter, false, 259200, std::nullopt},
    {u"유나", PetKind::hobbang, true, 600, StatusIcon::write},
    {u"하준", PetKind::honeycomb, false, 18000, std::nullopt},
}};

// Minutes for a recorded day, chosen by r % 8.
constexpr std::array<int, 8> minutes {10, 20, 45, 70, 100, 150, 200, 260};
constexpr int recordDays = 119;

} // namespace

QList<Friend> SampleFriends::friends(const QDateTime& now, const QList<Decoration>& catalog)
{
    QList<Friend> table;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const QDateTime at = now.addSecs(-row.secondsAgo);
        Friend f;
        // Ids are 1-based table positions, which together()'s seeds follow at 0-based.
        f.id = QString::number(i + 1);
        f.name = QString::fromUtf16(row.name);
        f.petKind = row.kind;
        f.presence = row.working ? Friend::Presence::working(at) : Friend::Presence::away(at);
        f.statusIcon = row.icon;
        // Only the first row gets a decoration, looked up in the given catalog by its id.
        if (i == 0)
            f.decoration = DecorationCatalog::find(catalog, QStringLiteral("winter-scarf"));
        table.append(f);
    }
    return table;
}

TogetherDays SampleFriends::together(int seed, const QDateTime& now, const QTimeZone& zone)
{
    TogetherDays days;
    const QDate today = now.toTimeZone(zone).date();
    if (!today.isValid())
        return days;
    // Fewer days for later seeds: seed 0 gives 450, seed 5 gives 275, and seeds 10 and 11 are held
    // at 100, out of 1000.
    const qint64 threshold = std::max<qint64>(100, 450 - 35 * qint64(seed));
    for (qint64 k = 0; k < recordDays; ++k) {
        const QDateTime dayStart = today.addDays(-k).startOfDay(zone);
        // A day whose start does not exist in the zone is left out.
        if (!dayStart.isValid())
            continue;
        const qint64 h = (k + 1) * 2654435761LL + (qint64(seed) + 1) * 40503;
        // The double modulo keeps r within 0..999 even if h were negative. Trace for seed 0 and k
        // = 0: h = 2654476264, so r = 264, which is below 450, and today gets minutes[0] = 10.
        const qint64 r = ((h % 1000) + 1000) % 1000;
        if (r < threshold)
            days.insert(dayStart, minutes[r % 8]);
    }
    return days;
}

} // namespace kerplin
