/*
 * Table-driven checks of the friend model. The covered conversions turn a service summary or the
 * day's mate record into a Friend, measured against a fixed load instant and a two-entry
 * decoration catalog. Further cases cover trimming nicknames, formatting presence status text,
 * parsing numeric ids, squish cooldown bookkeeping and the seeded sample friends and
 * together-days. Every case fixes its own clock value, either loadedAt or a late evening at UTC+9,
 * so expected texts, instants and day keys are exact. The anonymous-namespace helpers build the
 * catalog and render a presence as one string that data rows can spell out directly.
 */
#include "TestMain.h"
#include "friends/Friend.h"
#include "friends/SampleFriends.h"
#include "friends/SquishCooldowns.h"
#include "model/RawValue.h"

using namespace kerplin;

namespace {
// Reference instant passed as "now" to every conversion. Expected presence texts in the rows are
// offsets from it, and the rows lean on it being exactly noon UTC. For example, addSecs(-7200)
// renders as 10:00 and addSecs(-3600) as 11:00.
const QDateTime loadedAt(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

// Builds a catalog entry whose name equals its id. The start and end strings are the same for
// every entry, so these tests tell decorations apart only by id.
Decoration decoration(const QString& id)
{
    Decoration d;
    d.id = id;
    d.name = id;
    d.start = QStringLiteral("12-1");
    d.end = QStringLiteral("2-28");
    return d;
}

// Only these two ids resolve. A summary or mate naming any other id, such as crown in the resting
// row, comes out with no decoration.
const QList<Decoration> catalog {
    decoration(QStringLiteral("winter-scarf")), decoration(QStringLiteral("hat"))};

// "working 2026-03-04T11:00:00Z" or "away ...".
QString presenceText(const Friend::Presence& presence)
{
    // isWorking alone picks the word, so every presence kind other than working prints as away.
    // Because the row compares one string, it checks both the kind and the instant at once.
    return (presence.isWorking() ? u"working "_qs : u"away "_qs) + presence.at.toString(Qt::ISODate);
}
} // namespace

// Registers the optional types used below as data-table columns for addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)
Q_DECLARE_METATYPE(std::optional<qint64>)

// The friend model built from the service's records, its presence texts, the squish cooldown
// bookkeeping and the sample friends.
class FriendModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    // Input columns mirror the summary fields. Output columns hold the expected rendered values.
    // An empty string in iconOut or decorationOut means no icon or decoration is expected,
    // matching how fromServer() flattens the optionals before comparing.
    void fromServer_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::optional<QDateTime>>("workingSince");
        QTest::addColumn<std::optional<QDateTime>>("lastSeenAt");
        QTest::addColumn<std::optional<QString>>("nickname");
        QTest::addColumn<QString>("petKind");
        QTest::addColumn<std::optional<QString>>("icon");
        QTest::addColumn<std::optional<QString>>("decorationID");
        // What comes out: presence, name, kind, icon, decoration.
        QTest::addColumn<QString>("presence");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("iconOut");
        QTest::addColumn<QString>("decorationOut");

        // ten and eleven are two hours and one hour before loadedAt. In the expected texts they
        // read 10:00 and 11:00 UTC, so each row shows which of workingSince and lastSeenAt the
        // presence took.
        const std::optional<QDateTime> none;
        const std::optional<QDateTime> ten = loadedAt.addSecs(-7200);
        const std::optional<QDateTime> eleven = loadedAt.addSecs(-3600);
        const std::optional<QString> noText;
        // Status WORKING with an instant: presence takes workingSince (ten), not lastSeenAt
        // (eleven). The upper-case kind comes out lower-case, and the hat id resolves from the
        // catalog.
        QTest::newRow("working") << "WORKING" << ten << eleven << std::optional<QString>(u"모찌"_qs)
                                 << "HOBBANG" << std::optional<QString>(u"CODE"_qs)
                                 << std::optional<QString>(u"hat"_qs) << "working 2026-03-04T10:00:00Z"
                                 << u"모찌"_qs << "hobbang"
                                 << "CODE"
                                 << "hat";
        // WORKING without workingSince falls back to loadedAt. A missing nickname yields the fixed
        // fallback name, and the lower-case kind choco passes through unchanged.
        QTest::newRow("working without its instant")
            << "WORKING" << none << eleven << noText << "choco" << noText << noText
            << "working 2026-03-04T12:00:00Z" << u"이름 없는 친구"_qs << "choco"
            << ""
            << "";
        // Status matching is case-sensitive, so lower-case working counts as away from lastSeenAt
        // (eleven). An empty nickname stays empty instead of taking the fallback name. The
        // mixed-case kind is lower-cased, and the lower-case icon code is not recognised, giving
        // no icon.
        QTest::newRow("status in small letters is away")
            << "working" << ten << eleven << std::optional<QString>(u""_qs) << "Butter"
            << std::optional<QString>(u"code"_qs) << noText << "away 2026-03-04T11:00:00Z"
            << ""
            << "butter"
            << ""
            << "";
        // Away with no lastSeenAt uses loadedAt. The unknown kind DRAGON falls back to choco, the
        // upper-case icon FOCUS is kept, and the crown id, absent from the catalog, gives no
        // decoration.
        QTest::newRow("resting without last seen")
            << "RESTING" << ten << none << std::optional<QString>(u"Ann"_qs) << "DRAGON"
            << std::optional<QString>(u"FOCUS"_qs) << std::optional<QString>(u"crown"_qs)
            << "away 2026-03-04T12:00:00Z"
            << "Ann"
            << "choco"
            << "FOCUS"
            << "";
        // An unrecognised status counts as away from lastSeenAt. An empty pet kind falls back to
        // choco, and an empty icon string yields no icon.
        QTest::newRow("unknown status")
            << "BUSY" << ten << eleven << noText << "" << std::optional<QString>(u""_qs) << noText
            << "away 2026-03-04T11:00:00Z" << u"이름 없는 친구"_qs << "choco"
            << ""
            << "";
    }
    void fromServer()
    {
        QFETCH(QString, status);
        QFETCH(std::optional<QDateTime>, workingSince);
        QFETCH(std::optional<QDateTime>, lastSeenAt);
        QFETCH(std::optional<QString>, nickname);
        QFETCH(QString, petKind);
        QFETCH(std::optional<QString>, icon);
        QFETCH(std::optional<QString>, decorationID);

        FriendAPI::Summary summary;
        // 2^40 + 7 = 1099511627783, a value beyond 32 bits, so the check below shows the string id
        // is built from the full 64-bit number.
        summary.id = (qint64(1) << 40) + 7;
        summary.nickname = nickname;
        summary.petKind = petKind;
        summary.decoration = decorationID;
        summary.presence = {status, icon, workingSince};
        summary.lastSeenAt = lastSeenAt;
        summary.hidden = true; // not read
        const Friend f = Friend::fromServer(summary, loadedAt, catalog);

        QCOMPARE(f.id, u"1099511627783"_qs);
        QTEST(presenceText(f.presence), "presence");
        QTEST(f.name, "name");
        QTEST(rawValue(f.petKind), "kind");
        // Optional outputs are flattened to an empty string when absent, so they compare against
        // the rows' empty-string expectations.
        QTEST(f.statusIcon ? rawValue(*f.statusIcon) : QString(), "iconOut");
        QTEST(f.decoration ? f.decoration->id : QString(), "decorationOut");
    }

    // A mate record with no nickname gets the fallback name and an id rendered from its number.
    // Its upper-case kind is mapped, and its catalog decoration is resolved. The mate's presence
    // is always away at the load instant, with no icon, whatever the record holds.
    void theMate()
    {
        const Friend mate
            = Friend::fromMate({12, std::nullopt, u"SHERBET"_qs, u"winter-scarf"_qs}, loadedAt, catalog);
        QCOMPARE(mate.id, u"12"_qs);
        QCOMPARE(mate.name, u"이름 없는 친구"_qs);
        QCOMPARE(mate.petKind, PetKind::sherbet);
        QCOMPARE(mate.decoration->id, u"winter-scarf"_qs);
        QCOMPARE(mate.presence, Friend::Presence::away(loadedAt));
        QCOMPARE(mate.statusIcon, std::nullopt);
    }

    // The limit counts UTF-16 units, so 70 units are cut to 64. With 63 ASCII letters plus two
    // surrogate pairs (67 units), keeping the first emoji would need units 64 and 65, so the cut
    // backs off to 63. With 62 letters plus one pair there are exactly 64 units, and the string
    // passes unchanged.
    void longNicknamesAreCut()
    {
        const QString long70 = QString(70, u'가');
        QCOMPARE(Friend::nameFromServer(long70), QString(64, u'가'));
        // A character outside the basic plane is never split in half.
        const QString emoji = QString(63, u'a') + QString::fromUtf8("😀😀");
        QCOMPARE(Friend::nameFromServer(emoji), QString(63, u'a'));
        const QString fits = QString(62, u'a') + QString::fromUtf8("😀");
        QCOMPARE(Friend::nameFromServer(fits), fits);
    }

    // Away texts show elapsed time in its largest whole unit, rounded down: under 60 s a just-now
    // phrase, then minutes, then hours from 3600 s, then days from 86400 s. So 3599 s gives 59 min
    // and 86399 s gives 23 h. Working texts show minutes, adding hours from 3600 s: 3725 s gives 1
    // h 2 min, and 26 h keeps its 0 min. A future instant clamps to the smallest text of each
    // kind.
    void statusText_data()
    {
        QTest::addColumn<bool>("working");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("away 30 s") << false << 30LL << u"쉬는 중 · 방금 전"_qs;
        QTest::newRow("away 1 min") << false << 60LL << u"쉬는 중 · 1분 전"_qs;
        QTest::newRow("away 59:59") << false << 3599LL << u"쉬는 중 · 59분 전"_qs;
        QTest::newRow("away 1 h") << false << 3600LL << u"쉬는 중 · 1시간 전"_qs;
        QTest::newRow("away 23:59:59") << false << 86399LL << u"쉬는 중 · 23시간 전"_qs;
        QTest::newRow("away 24 h") << false << 86400LL << u"쉬는 중 · 1일 전"_qs;
        QTest::newRow("away 3 days") << false << 3 * 86400LL + 5 << u"쉬는 중 · 3일 전"_qs;
        QTest::newRow("away, seen in the future") << false << -600LL << u"쉬는 중 · 방금 전"_qs;
        QTest::newRow("working just now") << true << 0LL << u"작업 중 · 0분"_qs;
        QTest::newRow("working 25 min") << true << 1500LL << u"작업 중 · 25분"_qs;
        QTest::newRow("working 59:59") << true << 3599LL << u"작업 중 · 59분"_qs;
        QTest::newRow("working 1 h 2 min") << true << 3725LL << u"작업 중 · 1시간 2분"_qs;
        QTest::newRow("working 26 h") << true << 26 * 3600LL << u"작업 중 · 26시간 0분"_qs;
        QTest::newRow("working since the future") << true << -3725LL << u"작업 중 · 0분"_qs;
    }
    void statusText()
    {
        QFETCH(bool, working);
        QFETCH(qint64, secondsAgo);
        Friend f;
        // Subtracting secondsAgo means a negative row value puts the presence instant after
        // loadedAt.
        const QDateTime at = loadedAt.addSecs(-secondsAgo);
        f.presence = working ? Friend::Presence::working(at) : Friend::Presence::away(at);
        // Part seconds are cut, never rounded up.
        QTEST(f.statusText(loadedAt.addMSecs(999)), "text");
    }

    // Accepts ASCII digits with at most one leading sign, within the full qint64 range. Every
    // other row gives nullopt: empty text, a sign alone, two signs, a leading space, trailing
    // letters, non-ASCII digits, and one past INT64_MAX.
    void numericID_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("value");
        const std::optional<qint64> none;
        QTest::newRow("plain") << "12" << std::optional<qint64>(12);
        QTest::newRow("plus") << "+12" << std::optional<qint64>(12);
        QTest::newRow("minus") << "-12" << std::optional<qint64>(-12);
        QTest::newRow("largest") << "9223372036854775807" << std::optional<qint64>(INT64_MAX);
        // The negative end reaches one further than the positive end: -9223372036854775808 is
        // accepted, while the row after it shows 9223372036854775808 is rejected.
        QTest::newRow("smallest") << "-9223372036854775808" << std::optional<qint64>(INT64_MIN);
        QTest::newRow("too large") << "9223372036854775808" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("sign only") << "-" << none;
        QTest::newRow("two signs") << "-+1" << none;
        QTest::newRow("space") << " 1" << none;
        QTest::newRow("letters") << "1a" << none;
        QTest::newRow("other digits") << u"١٢"_qs << none;
    }
    void numericID()
    {
        QFETCH(QString, text);
        QTEST(Friend::numericID(text), "value");
    }

    // extend returns true only when the new deadline is later than the stored one. The first 10 s
    // deadline is taken, the 5 s and repeated 10 s are refused, and 30 s replaces it. expireIfDue
    // removes the entry and returns true only once the time reaches that deadline. Afterwards it
    // returns false because the entry is gone.
    void cooldownsOnlyLengthen()
    {
        SquishCooldowns cooldowns;
        const QDateTime t0 = loadedAt;
        QVERIFY(cooldowns.extend(u"7"_qs, t0.addSecs(10)));
        QVERIFY(!cooldowns.extend(u"7"_qs, t0.addSecs(5)));
        QVERIFY(!cooldowns.extend(u"7"_qs, t0.addSecs(10)));
        QVERIFY(cooldowns.extend(u"7"_qs, t0.addSecs(30)));
        QVERIFY(!cooldowns.expireIfDue(u"7"_qs, t0.addSecs(10)));
        QVERIFY(cooldowns.contains(u"7"_qs));
        QVERIFY(cooldowns.expireIfDue(u"7"_qs, t0.addSecs(30)));
        QVERIFY(!cooldowns.contains(u"7"_qs));
        QVERIFY(!cooldowns.expireIfDue(u"7"_qs, t0.addSecs(31)));
    }

    // An absent or negative wait becomes 0, and anything above 86400 s (one day) is capped there.
    // Values in between, such as 30, pass unchanged.
    void retryAfterIsClamped_data()
    {
        QTest::addColumn<std::optional<qint64>>("sent");
        QTest::addColumn<qint64>("used");
        QTest::newRow("absent") << std::optional<qint64>() << 0LL;
        QTest::newRow("30") << std::optional<qint64>(30) << 30LL;
        QTest::newRow("negative") << std::optional<qint64>(-5) << 0LL;
        QTest::newRow("huge") << std::optional<qint64>(INT64_MAX) << 86400LL;
    }
    void retryAfterIsClamped()
    {
        QFETCH(std::optional<qint64>, sent);
        QTEST(SquishCooldowns::clampedRetryAfter(sent), "used");
    }

    // Pins the sample table exactly: twelve friends with ids 1 to 12 in order, the listed kinds
    // and icons ("-" where none), twelve distinct names, seven working, and a decoration only on
    // the first. The first works since 4800 s (80 min) before load, and the tenth is away since
    // 259200 s (three days).
    void sampleTable()
    {
        const QList<Friend> table = SampleFriends::friends(loadedAt, catalog);
        QCOMPARE(table.size(), 12);
        QStringList ids, kinds, icons, names;
        int working = 0;
        for (const Friend& f : table) {
            ids << f.id;
            kinds << rawValue(f.petKind);
            icons << (f.statusIcon ? rawValue(*f.statusIcon) : u"-"_qs);
            // Only unseen names are added, so the size check below proves no name repeats.
            if (!names.contains(f.name))
                names << f.name;
            // The bool adds as 0 or 1, counting working friends.
            working += f.presence.isWorking();
        }
        QCOMPARE(ids.join(u','), u"1,2,3,4,5,6,7,8,9,10,11,12"_qs);
        QCOMPARE(kinds.join(u','),
            u"hobbang,peanut,sherbet,sherbet,choco,honeycomb,butter,peanut,choco,butter,hobbang,honeycomb"_qs);
        QCOMPARE(icons.join(u','), u"STUDY,MUSIC,-,DESIGN,CODE,-,-,-,FOCUS,-,WRITE,-"_qs);
        QCOMPARE(names.size(), 12);
        QCOMPARE(working, 7);
        QCOMPARE(table[0].presence, Friend::Presence::working(loadedAt.addSecs(-4800)));
        QCOMPARE(table[9].presence, Friend::Presence::away(loadedAt.addSecs(-259200)));
        QCOMPARE(table[0].decoration->id, u"winter-scarf"_qs);
        for (int i = 1; i < 12; ++i)
            QCOMPARE(table[i].decoration, std::nullopt);
    }

    // Generation depends only on the seed and the zone's current day. Each seed fixes how many
    // days carry minutes and the minutes on the most recent days. An empty list checks no single
    // day.
    void sampleTogether_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("daysWithMinutes");
        // Minutes on the first six days, today first; 0 for no entry.
        QTest::addColumn<QList<int>>("firstDays");
        QTest::newRow("seed 0") << 0 << 55 << QList<int> {10, 20, 0, 0, 100, 150};
        QTest::newRow("seed 10") << 10 << 13 << QList<int>();
        QTest::newRow("seed 11") << 11 << 12 << QList<int> {0, 0, 0, 10};
    }
    void sampleTogether()
    {
        QFETCH(int, seed);
        QFETCH(QList<int>, firstDays);
        // Late in the evening in Seoul: the day starts are Seoul's, not UTC's.
        const QTimeZone seoul(9 * 3600);
        // Half an hour before midnight at UTC+9, while the UTC day is still earlier, so day keys
        // taken from UTC instead of the zone would not line up.
        const QDateTime now(QDate(2026, 3, 4), QTime(23, 30), seoul);
        // Keys are local midnights in the given zone, which is why every lookup below uses
        // startOfDay(seoul).
        const TogetherDays days = SampleFriends::together(seed, now, seoul);
        QTEST(int(days.size()), "daysWithMinutes");
        const QDate today(2026, 3, 4);
        for (int k = 0; k < firstDays.size(); ++k)
            QCOMPARE(days.value(today.addDays(-k).startOfDay(seoul), 0), firstDays[k]);
        // All keys lie within the 119 days from 118 days back through today, and none lies in the
        // future.
        QVERIFY(days.firstKey() >= today.addDays(-118).startOfDay(seoul));
        QVERIFY(days.lastKey() <= today.startOfDay(seoul));
        // The same pattern later the same day.
        QCOMPARE(SampleFriends::together(seed, now.addSecs(-3600 * 20), seoul), days);
    }
};

KERPLIN_TEST(FriendModelTest)
#include "FriendModelTest.moc"
