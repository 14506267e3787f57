/*
 * Checks that each response record decodes what the service sends and names exactly what it
 * refuses. Overloads of text render a decoded record as one line: fields are separated by blanks,
 * lists appear in brackets, and absent optionals show as -. decodedText then returns either that
 * line or the failure's description, so each table row states its whole expected outcome as a
 * single string. The decoders table finds the record type by name, and with renames or nulls one
 * key of a shared sample to build a failing variant. Separate tests pin how slotBits reads a day's
 * slot text, and that a segment reads back its own JSON.
 */
#include "DecodingFailure.h"
#include "TestMain.h"
#include "api/ActivityAPI.h"
#include "api/FriendAPI.h"
#include "api/MeAPI.h"
#include "api/SquishAPI.h"

#include <functional>

using namespace kerplin;

namespace {

// One line of text for each decoded value, "-" for an absent one, so a table row can state the
// whole record it expects.
QString text(const QString& s)
{
    return s;
}
QString text(qint64 n)
{
    return QString::number(n);
}
QString text(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
QString text(const QDateTime& t)
{
    // Instants are rendered in UTC with milliseconds, so an offset in the JSON shows as converted.
    return t.toUTC().toString(Qt::ISODateWithMs);
}
QString text(const LocalDate& d)
{
    return d.toString();
}
// The records that appear inside lists and optionals, declared before the templates use them.
QString text(const ActivityAPI::UploadResponse::Rejected& r);
QString text(const ActivityAPI::Day& d);
QString text(const MeAPI::TodayMate::Mate& m);
QString text(const FriendAPI::Summary& s);
QString text(const FriendAPI::Together::Day& d);
QString text(const SquishAPI::Pending::Item& i);
// An absent optional prints -, so a missing key and a null key read the same in a row.
template <typename T>
QString text(const std::optional<T>& value)
{
    return value ? text(*value) : QStringLiteral("-");
}
template <typename T>
QString text(const QList<T>& items)
{
    QStringList parts;
    for (const T& item : items)
        parts << text(item);
    // Lists print as [a, b], and an empty list prints [].
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}
template <typename... T>
QString fields(const T&... values)
{
    // Fields are joined by single blanks, so an empty text field leaves two blanks in a row.
    return QStringList {text(values)...}.join(u' ');
}

QString text(const ActivityAPI::Segment& s)
{
    return fields(s.clientSegmentId, s.start, s.end);
}
QString text(const ActivityAPI::UploadResponse::Rejected& r)
{
    // A rejection prints as id:reason.
    return r.clientSegmentId + u':' + r.reason;
}
QString text(const ActivityAPI::UploadResponse& r)
{
    return fields(r.accepted, r.adjusted, r.rejected);
}
QString text(const ActivityAPI::Day& d)
{
    // The day also shows slotBits in hex. The slot text 0011 sets bits 2 and 3, and 4 + 8 = 12
    // reads as bits=c.
    return fields(d.date, d.seconds, d.slots) + QStringLiteral(" bits=") + QString::number(d.slotBits(), 16);
}
QString text(const ActivityAPI::Days& d)
{
    return text(d.days);
}
QString text(const ActivityAPI::Week& w)
{
    return fields(w.weekStart, w.seconds, w.togetherDays);
}
QString text(const MeAPI::User& u)
{
    return fields(
        u.id, u.nickname, u.petKind, u.decoration, u.statusIcon, u.timezone, u.inviteCode, u.createdAt);
}
QString text(const MeAPI::InviteCode& c)
{
    return fields(c.inviteCode, c.inviteUrl);
}
QString text(const MeAPI::TodayMate::Mate& m)
{
    return fields(m.id, m.nickname, m.petKind, m.decoration);
}
QString text(const MeAPI::TodayMate& t)
{
    // Only the optional mate is shown, so no mate prints -.
    return text(t.mate);
}
QString text(const FriendAPI::Summary& s)
{
    // The nested presence fields are flattened into the same line as the summary's own fields.
    return fields(s.id, s.nickname, s.petKind, s.decoration, s.presence.status, s.presence.icon,
        s.presence.workingSince, s.lastSeenAt, s.hidden);
}
QString text(const FriendAPI::List& l)
{
    return fields(l.friends, l.hiddenCount);
}
QString text(const FriendAPI::Added& a)
{
    return fields(a.id, a.nickname, a.petKind);
}
QString text(const FriendAPI::Together::Day& d)
{
    // A together day prints as date:minutes.
    return d.date.toString() + u':' + QString::number(d.minutes);
}
QString text(const FriendAPI::Together& t)
{
    return fields(t.from, t.to, t.totalDays, t.days);
}
QString text(const SquishAPI::Pending::Item& i)
{
    return fields(i.fromFriendId, i.count, i.lastSentAt, i.squishIds);
}
QString text(const SquishAPI::Pending& p)
{
    return text(p.items);
}

template <typename Record>
QString decodedText(const QByteArray& json)
{
    // result stays a null string when decoding throws, so isNull separates success from failure.
    QString result;
    const QString failure
        = test::decodingFailure([&] { result = text(Record::decode(JsonReader::parse(json))); });
    return result.isNull() ? failure : result;
}

// Maps the record column of decoding_data to the decoder for that type.
const QHash<QString, std::function<QString(const QByteArray&)>> decoders {
    {"Segment", decodedText<ActivityAPI::Segment>},
    {"UploadResponse", decodedText<ActivityAPI::UploadResponse>},
    {"Days", decodedText<ActivityAPI::Days>},
    {"Week", decodedText<ActivityAPI::Week>},
    {"User", decodedText<MeAPI::User>},
    {"InviteCode", decodedText<MeAPI::InviteCode>},
    {"TodayMate", decodedText<MeAPI::TodayMate>},
    {"List", decodedText<FriendAPI::List>},
    {"Added", decodedText<FriendAPI::Added>},
    {"Together", decodedText<FriendAPI::Together>},
    {"Pending", decodedText<SquishAPI::Pending>},
};

// The id is 2^53 + 1, which a double cannot hold exactly, so it checks that ids are read as exact
// 64-bit integers. createdAt at +09:00 reads as 00:00 UTC, and the unknown key must be ignored.
const QByteArray user
    = R"({"id": 9007199254740993, "nickname": "콩", "petKind": "Choco", "decoration": "snow-hat",
    "statusIcon": "FOCUS", "timezone": "Asia/Seoul", "inviteCode": "AB12CD", "createdAt": "2024-01-05T09:00:00+09:00",
    "unknown": {"ignored": true}})";

// `json` with the first occurrence of `from` replaced.
QByteArray with(QByteArray json, const QByteArray& from, const QByteArray& to)
{
    // Only the first match is replaced. Q_ASSERT stops a debug run if from is absent, so a
    // mistyped row cannot leave the sample unchanged.
    const qsizetype at = json.indexOf(from);
    Q_ASSERT(at >= 0);
    return json.replace(at, from.size(), to);
}

} // namespace

// Every answer record: what it reads from the service, and what it refuses.
class EndpointRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decoding_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("result"); // the record as text, or the failure's description

        // start is 09:00 at +09:00, which is 00:00 UTC, and its .250 fraction is kept.
        const QByteArray segment
            = R"({"clientSegmentId": "s1", "start": "2024-01-05T09:00:00.250+09:00", "end": "2024-01-05T00:30:00Z"})";
        QTest::newRow("segment") << "Segment" << segment
                                 << "s1 2024-01-05T00:00:00.250Z 2024-01-05T00:30:00.000Z";
        // Renaming a key makes it missing, and the message quotes the key's name.
        QTest::newRow("segment without an end")
            << "Segment" << with(segment, R"("end")", R"("fin")") << R"("end" is missing)";

        const QByteArray upload
            = R"({"accepted": 1, "adjusted": 0, "rejected": [{"clientSegmentId": "s2", "reason": "IN_FUTURE"}]})";
        QTest::newRow("upload answer") << "UploadResponse" << upload << "1 0 [s2:IN_FUTURE]";
        QTest::newRow("nothing rejected")
            << "UploadResponse" << QByteArray(R"({"accepted": 2, "adjusted": 1, "rejected": []})")
            << "2 1 []";
        QTest::newRow("rejected missing")
            << "UploadResponse" << QByteArray(R"({"accepted": 2, "adjusted": 1})")
            << R"("rejected" is missing)";
        // A missing required list and a null one are reported with different words.
        QTest::newRow("rejected null")
            << "UploadResponse" << QByteArray(R"({"accepted": 2, "adjusted": 1, "rejected": null})")
            << R"("rejected" is null)";
        // Nested failures name the key's full path with its index, here rejected[0].reason.
        QTest::newRow("rejection without a reason")
            << "UploadResponse" << with(upload, R"("reason")", R"("why")")
            << R"("rejected[0].reason" is missing)";

        const QByteArray days = R"({"days": [{"date": "2024-01-05", "seconds": 3600, "slots": "0011"},
            {"date": "2024-01-06", "seconds": 0, "slots": ""}]})";
        // The second day's empty slot text prints as an empty field, which is why two blanks come
        // before bits=0.
        QTest::newRow("days") << "Days" << days << "[2024-01-05 3600 0011 bits=c, 2024-01-06 0  bits=0]";
        QTest::newRow("no days") << "Days" << QByteArray(R"({"days": []})") << "[]";
        // Month 13 fails with the date message and the bad text, not with a key path.
        QTest::newRow("one day's date is no date")
            << "Days" << with(days, "2024-01-06", "2024-13-06") << "날짜 형식이 아니에요: 2024-13-06";
        // A quoted number is not accepted as an integer.
        QTest::newRow("seconds as text")
            << "Days" << with(days, "3600", R"("3600")") << R"("days[0].seconds" is not an integer)";
        // The first empty string in the sample is the second day's slots, so that value becomes
        // null and the path is days[1].slots.
        QTest::newRow("slots null") << "Days" << with(days, R"("")", "null") << R"("days[1].slots" is null)";

        const QByteArray week = R"({"weekStart": "2024-01-01", "seconds": 7200, "togetherDays": 3})";
        QTest::newRow("week") << "Week" << week << "2024-01-01 7200 3";
        QTest::newRow("week without together days")
            << "Week" << QByteArray(R"({"weekStart": "2024-01-01", "seconds": 7200})")
            << R"("togetherDays" is missing)";

        // The pet kind text is kept exactly as sent, in mixed case.
        QTest::newRow("user")
            << "User" << user
            << "9007199254740993 콩 Choco snow-hat FOCUS Asia/Seoul AB12CD 2024-01-05T00:00:00.000Z";
        // nickname, decoration and statusIcon may be absent; each prints as -.
        QTest::newRow("user without the optional keys")
            << "User" << QByteArray(R"({"id": 1, "petKind": "CHOCO", "timezone": "UTC", "inviteCode": "X",
                             "createdAt": "2024-01-05T00:00:00Z"})")
            << "1 - CHOCO - - UTC X 2024-01-05T00:00:00.000Z";
        QTest::newRow("user with the optional keys null")
            << "User"
            << with(with(with(user, R"("콩")", "null"), R"("snow-hat")", "null"), R"("FOCUS")", "null")
            << "9007199254740993 - Choco - - Asia/Seoul AB12CD 2024-01-05T00:00:00.000Z";
        QTest::newRow("user without createdAt")
            << "User" << with(user, R"("createdAt")", R"("created")") << R"("createdAt" is missing)";
        QTest::newRow("user without a time zone")
            << "User" << with(user, R"("timezone")", R"("tz")") << R"("timezone" is missing)";
        QTest::newRow("user's pet kind null")
            << "User" << with(user, R"("Choco")", "null") << R"("petKind" is null)";
        QTest::newRow("user's nickname a number")
            << "User" << with(user, R"("콩")", "7") << R"("nickname" is not a string)";
        // 1.5 has a fraction, and 9223372036854775808 is 2^63, one past the largest signed 64-bit
        // value; both are refused as ids.
        QTest::newRow("user's id with a fraction")
            << "User" << with(user, "9007199254740993", "1.5") << R"("id" is not a 64-bit integer)";
        QTest::newRow("user's id beyond 64 bits")
            << "User" << with(user, "9007199254740993", "9223372036854775808")
            << R"("id" is not a 64-bit integer)";
        // An instant without an offset fails with the date message and the refused text.
        QTest::newRow("user's creation no instant")
            << "User" << with(user, "2024-01-05T09:00:00+09:00", "2024-01-05T09:00:00")
            << "날짜 형식이 아니에요: 2024-01-05T09:00:00";

        QTest::newRow("invite code")
            << "InviteCode"
            << QByteArray("{\"inviteCode\": \"ZZ99\", \"inviteUrl\": \"https://x/invite/ZZ99\"}")
            << "ZZ99 https://x/invite/ZZ99";
        QTest::newRow("invite code without its link")
            << "InviteCode" << QByteArray(R"({"inviteCode": "ZZ99"})") << R"("inviteUrl" is missing)";

        const QByteArray mate
            = R"({"mate": {"id": 9007199254740995, "nickname": null, "petKind": "BUTTER", "decoration": "petal"}})";
        QTest::newRow("today's mate") << "TodayMate" << mate << "9007199254740995 - BUTTER petal";
        // An absent mate and a null mate both decode to no mate.
        QTest::newRow("no mate: empty") << "TodayMate" << QByteArray("{}") << "-";
        QTest::newRow("no mate: null") << "TodayMate" << QByteArray(R"({"mate": null})") << "-";
        QTest::newRow("mate without a pet kind")
            << "TodayMate" << with(mate, R"("petKind")", R"("kind")") << R"("mate.petKind" is missing)";
        // A mate that is present must be an object.
        QTest::newRow("mate not an object")
            << "TodayMate" << QByteArray(R"({"mate": [1]})") << R"("mate" is not an object)";

        // The first friend has every key. The second has a null icon, and its null hidden reads as
        // false. The third leaves icon and workingSince out.
        const QByteArray friends = R"({"friends": [
            {"id": 9007199254740997, "nickname": "별", "petKind": "peanut", "decoration": "snow-hat",
             "presence": {"status": "WORKING", "icon": "CODE", "workingSince": "2024-01-05T08:00:00.5Z"},
             "lastSeenAt": "2024-01-05T07:00:00Z", "hidden": true},
            {"id": 2, "petKind": "SHERBET", "presence": {"status": "AWAY", "icon": null}, "hidden": null},
            {"id": 3, "petKind": "CHOCO", "presence": {"status": "RESTING"}, "hidden": false}],
            "hiddenCount": 1})";
        // The first friend's .5 second prints as .500. The other friends' absent nickname,
        // decoration, icon, workingSince and lastSeenAt each print as -.
        QTest::newRow("friends")
            << "List" << friends
            << "[9007199254740997 별 peanut snow-hat WORKING CODE 2024-01-05T08:00:00.500Z "
               "2024-01-05T07:00:00.000Z "
               "true, 2 - SHERBET - AWAY - - - false, 3 - CHOCO - RESTING - - - false] 1";
        QTest::newRow("no friends") << "List" << QByteArray(R"({"friends": [], "hiddenCount": 0})") << "[] 0";
        QTest::newRow("list without hiddenCount")
            << "List" << with(friends, R"("hiddenCount")", R"("hidden")") << R"("hiddenCount" is missing)";
        QTest::newRow("summary without presence")
            << "List" << with(friends, R"("presence")", R"("p")") << R"("friends[0].presence" is missing)";
        // The AWAY status belongs to the second friend, so the path points at friends[1].
        QTest::newRow("presence without status")
            << "List" << with(friends, R"("status": "AWAY")", R"("state": "AWAY")")
            << R"("friends[1].presence.status" is missing)";
        // The hidden: false text belongs to the third friend, so the path is friends[2].hidden.
        QTest::newRow("hidden as text") << "List" << with(friends, R"("hidden": false)", R"("hidden": "no")")
                                        << R"("friends[2].hidden" is not a boolean)";
        // Only the time part is replaced, so the message quotes the whole altered text, date
        // prefix included.
        QTest::newRow("workingSince no instant") << "List" << with(friends, "08:00:00.5Z", "8 o'clock")
                                                 << "날짜 형식이 아니에요: 2024-01-05T8 o'clock";

        const QByteArray added = R"({"id": 9007199254740993, "nickname": "달", "petKind": "HOBBANG"})";
        QTest::newRow("added") << "Added" << added << "9007199254740993 달 HOBBANG";
        // A null nickname is accepted for an added friend.
        QTest::newRow("added without a nickname")
            << "Added" << with(added, R"("달")", "null") << "9007199254740993 - HOBBANG";
        QTest::newRow("added without a pet kind")
            << "Added" << with(added, R"("petKind")", R"("pet")") << R"("petKind" is missing)";

        const QByteArray together = R"({"from": "2023-09-18", "to": "2024-01-14", "totalDays": 2,
            "days": [{"date": "2024-01-05", "minutes": 90}, {"date": "2024-01-06", "minutes": 5}]})";
        QTest::newRow("together") << "Together" << together
                                  << "2023-09-18 2024-01-14 2 [2024-01-05:90, 2024-01-06:5]";
        QTest::newRow("together, no days")
            << "Together"
            << QByteArray(R"({"from": "2023-09-18", "to": "2024-01-14", "totalDays": 0, "days": []})")
            << "2023-09-18 2024-01-14 0 []";
        // A one-digit day is not a date, so 2024-01-6 is refused with the date message.
        QTest::newRow("together day no date")
            << "Together" << with(together, "2024-01-06", "2024-01-6") << "날짜 형식이 아니에요: 2024-01-6";
        QTest::newRow("together without totalDays")
            << "Together" << with(together, R"("totalDays")", R"("total")") << R"("totalDays" is missing)";

        const QByteArray pending = R"({"items": [{"fromFriendId": 9007199254740997, "count": 2,
            "lastSentAt": "2024-01-05T09:00:00Z", "squishIds": [9007199254740993, 7]}]})";
        QTest::newRow("pending") << "Pending" << pending
                                 << "[9007199254740997 2 2024-01-05T09:00:00.000Z [9007199254740993, 7]]";
        QTest::newRow("nothing pending") << "Pending" << QByteArray(R"({"items": []})") << "[]";
        QTest::newRow("pending item without lastSentAt")
            << "Pending" << with(pending, R"("lastSentAt")", R"("at")")
            << R"("items[0].lastSentAt" is missing)";
        // The 7] match is the last squish id, which is index 1.
        QTest::newRow("squish id as text")
            << "Pending" << with(pending, "7]", R"("7"])") << R"("items[0].squishIds[1]" is not an integer)";
        // A null list is refused where a list is required.
        QTest::newRow("squish ids null") << "Pending" << with(pending, "[9007199254740993, 7]", "null")
                                         << R"("items[0].squishIds" is null)";
        // An empty object fails on the required items key.
        QTest::newRow("items missing") << "Pending" << QByteArray("{}") << R"("items" is missing)";
    }
    void decoding()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, result);
        QCOMPARE(decoders.value(record)(json), result);
    }

    // The day's worked half hours come from the first 48 characters of its slot text.
    void slotBits_data()
    {
        QTest::addColumn<QString>("slots");
        QTest::addColumn<quint64>("bits");
        const QString zeros47(47, u'0');
        QTest::newRow("empty") << "" << quint64(0);
        // The character at place i sets bit i: a leading 1 is bit 0, and 01 gives bit 1, which is
        // 2.
        QTest::newRow("a one, then zeros") << "1" + zeros47 << quint64(1);
        QTest::newRow("a zero, then a one") << "01" << quint64(2);
        // The 48th place is the last one counted, giving bit 47.
        QTest::newRow("the 48th") << zeros47 + "1" << (quint64(1) << 47);
        // Only 48 places count, so 60 ones give 48 set bits, 0xFFFFFFFFFFFF.
        QTest::newRow("60 ones: the first 48 only") << QString(60, u'1') << quint64(0xFFFF'FFFF'FFFF);
        // A 1 at the 49th place is past the limit and sets nothing.
        QTest::newRow("past the 48th") << zeros47 + "01" << quint64(0);
        // Only the character 1 sets a bit: in 12x 1 places 0 and 4 do, giving 0b10001, which is
        // 17.
        QTest::newRow("2, x and blank are no work") << "12x 1" << quint64(0b10001);
        // Places are counted in characters: a 1 with a combining mark is one place and not a plain
        // 1, so only the second 1 sets a bit, bit 1.
        QTest::newRow("a one with a combining mark is one other character") << QStringLiteral("1\u0301"
                                                                                              "1")
                                                                            << quint64(0b10);
        // A character outside the 16-bit range takes one place, not two UTF-16 units, so the
        // following 1 is bit 1.
        QTest::newRow("a character beyond 16 bits counts once") << QStringLiteral("\U0001F600"
                                                                                  "1")
                                                                << quint64(0b10);
    }
    void slotBits()
    {
        QFETCH(QString, slots);
        QFETCH(quint64, bits);
        // Only the slot text matters to slotBits here; the date and seconds are fixed.
        const ActivityAPI::Day day {{2024, 1, 5}, 0, slots};
        QCOMPARE(day.slotBits(), bits);
    }

    // A segment lives in the upload queue too: what it writes, it reads back.
    void segmentReadsBackWhatItWrites()
    {
        const ActivityAPI::Segment segment {"8c2f", QDateTime(QDate(2024, 3, 31), QTime(1, 2, 3), Qt::UTC),
            QDateTime(QDate(2024, 3, 31), QTime(4, 5, 6), Qt::UTC)};
        // The segment's JSON output is parsed and decoded again, and the result must equal the
        // original, so its writing and reading formats must agree.
        QCOMPARE(ActivityAPI::Segment::decode(JsonReader::parse(segment.json().toJson())), segment);
    }
};

KERPLIN_TEST(EndpointRecordsTest)
#include "EndpointRecordsTest.moc"
