/*
 * Tests how AppState loads its persisted settings from the JSON settings file held by the
 * fixture's DefaultsStore, writes each assignment back, and picks up edits made to that file from
 * outside. A table of Setting entries turns every stored field into a read and an assign working
 * on plain QVariants. Data-driven rows can therefore name a field by text and compare values
 * without knowing its type. countAssignments subscribes to every field, stored or not, to show how
 * many assignments an action makes, while the store's writeCount and valueChanged show which of
 * them reached the file.
 */
#include "StateFixture.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "base/FileWatch.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <functional>
#include <map>

using namespace kerplin;

namespace {

// One setting seen from outside: its key, and its value in the form it is stored in (a bool, a
// double, a text, a sorted list of texts; an invalid QVariant for none).
struct Setting
{
    // The key the value is stored under in the settings file; for the two decoration fields it
    // differs from the table's own key.
    QString key;
    // Reads the field's current value through its call operator and converts it to the stored
    // form.
    std::function<QVariant(const AppState&)> read;
    std::function<void(AppState&, const QVariant&)> assign;
};

// Builds a Setting for a bool field from a pointer to the AppState member, so one helper serves
// every bool setting; the field is read by calling it and assigned with operator=.
Setting boolSetting(const char* key, StoredValue<bool> AppState::*field)
{
    return {QString::fromLatin1(key), [field](const AppState& s) { return QVariant((s.*field)()); },
        [field](AppState& s, const QVariant& v) { s.*field = v.toBool(); }};
}

// For enum fields, rawValue gives the stored case name and fromRawValue parses it back into an
// optional that assign dereferences, so only case names it accepts may be assigned.
template <typename E>
Setting caseSetting(const char* key, StoredValue<E> AppState::*field)
{
    return {QString::fromLatin1(key), [field](const AppState& s) { return QVariant(rawValue((s.*field)())); },
        [field](AppState& s, const QVariant& v) { s.*field = *fromRawValue<E>(v.toString()); }};
}

const std::map<QString, Setting>& settings()
{
    // Built once on first use and keyed by the field name the data rows give; settings().at()
    // throws std::out_of_range for a name missing here.
    static const std::map<QString, Setting> all {
        {QStringLiteral("statusIcon"),
            {QStringLiteral("statusIcon"),
                [](const AppState& s) {
                    // No icon reads as an invalid QVariant, the same form `none` takes in the
                    // rows, and assigning an invalid QVariant clears the icon.
                    return s.statusIcon() ? QVariant(rawValue(*s.statusIcon())) : QVariant();
                },
                [](AppState& s, const QVariant& v) {
                    s.statusIcon = v.isValid() ? fromRawValue<StatusIcon>(v.toString()) : std::nullopt;
                }}},
        {QStringLiteral("nickname"),
            {QStringLiteral("nickname"), [](const AppState& s) { return QVariant(s.nickname()); },
                [](AppState& s, const QVariant& v) { s.nickname = v.toString(); }}},
        {QStringLiteral("keepFriendsNearby"), boolSetting("keepFriendsNearby", &AppState::keepFriendsNearby)},
        {QStringLiteral("notifyOnSquish"), boolSetting("notifyOnSquish", &AppState::notifyOnSquish)},
        {QStringLiteral("showPet"), boolSetting("showPet", &AppState::showPet)},
        {QStringLiteral("soundOn"), boolSetting("soundOn", &AppState::soundOn)},
        {QStringLiteral("soundVolume"),
            {QStringLiteral("soundVolume"), [](const AppState& s) { return QVariant(s.soundVolume()); },
                [](AppState& s, const QVariant& v) { s.soundVolume = v.toDouble(); }}},
        {QStringLiteral("wander"), boolSetting("wander", &AppState::wander)},
        {QStringLiteral("petKind"), caseSetting("petKind", &AppState::petKind)},
        {QStringLiteral("petSize"), caseSetting("petSize", &AppState::petSize)},
        {QStringLiteral("appearanceMode"), caseSetting("appearanceMode", &AppState::appearanceMode)},
        {QStringLiteral("wornDecorationID"),
            {QStringLiteral("wornDecoration"),
                [](const AppState& s) {
                    // Stored under wornDecoration, not the field name; an invalid QVariant stands
                    // for no worn decoration in both directions.
                    return s.wornDecorationID() ? QVariant(*s.wornDecorationID()) : QVariant();
                },
                [](AppState& s, const QVariant& v) {
                    s.wornDecorationID = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
                }}},
        {QStringLiteral("ownedDecorationIDs"),
            {QStringLiteral("ownedDecorations"),
                [](const AppState& s) {
                    // The set has no order, so its items are sorted before comparing: a stored {b,
                    // a} reads as [a, b].
                    QStringList ids(s.ownedDecorationIDs().begin(), s.ownedDecorationIDs().end());
                    ids.sort();
                    return QVariant(ids);
                },
                [](AppState& s, const QVariant& v) {
                    const QStringList ids = v.toStringList();
                    // Duplicates in the assigned list collapse into one set member.
                    s.ownedDecorationIDs = QSet<QString>(ids.begin(), ids.end());
                }}},
        {QStringLiteral("hasNewDecoration"), boolSetting("hasNewDecoration", &AppState::hasNewDecoration)},
        {QStringLiteral("hasSeenPetPicker"), boolSetting("hasSeenPetPicker", &AppState::hasSeenPetPicker)},
    };
    return all;
}

// Counts the assignments of every field of `s`, stored or not, as long as `owner` lives.
void countAssignments(AppState& s, QObject* owner, int& count)
{
    // Includes fields that are never stored, such as status, the squish pulse, movement and the
    // record revision. A test can then tell an assignment that is made but not written from one
    // that is not made at all; the lambda holds count by reference, so count must outlive owner.
    subscribeEach(
        owner, [&count] { ++count; }, s.status, s.statusIcon, s.nickname, s.keepFriendsNearby,
        s.notifyOnSquish, s.showPet, s.soundOn, s.soundVolume, s.wander, s.petKind, s.petSize,
        s.appearanceMode, s.wornDecorationID, s.ownedDecorationIDs, s.hasNewDecoration, s.hasSeenPetPicker,
        s.receivedSquishPulse, s.petIsMoving, s.day.dayKey, s.day.todaySeconds, s.day.todaySlots,
        s.day.squishCount, s.day.recordRevision);
}

// A default-constructed, invalid QVariant: the read form of an empty optional.
const QVariant none;
QVariant text(const char* s)
{
    return QVariant(QString::fromUtf8(s));
}
// Builds the QStringList form a list setting reads as, in the order given, so callers pass the
// expected order already sorted.
QVariant texts(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list)
        out << QString::fromUtf8(s);
    return QVariant(out);
}

} // namespace

class AppStateSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What a stored value reads as: a missing key, a value of another type and a case name
    // spelled differently all give the setting's default.
    void storedValueIsRead_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("stored"); // the JSON value under the key; empty: absent
        QTest::addColumn<QVariant>("expected");
        // Names each row after the field and its stored JSON, or "absent", so a failure names its
        // case.
        const auto row = [](const char* field, const char* stored, const QVariant& expected) {
            QTest::addRow("%s = %s", field, *stored ? stored : "absent")
                << QString::fromLatin1(field) << QByteArray(stored) << expected;
        };
        row("statusIcon", "", none);
        row("statusIcon", "\"CODE\"", text("CODE"));
        row("statusIcon", "\"code\"", none);
        row("statusIcon", "3", none);
        row("nickname", "", text(""));
        row("nickname", "\"콩\"", text("콩"));
        row("nickname", "true", text(""));
        // Bools that default to false turn true only on a JSON true: the number 1 and the text
        // "true" fall back to false.
        for (const char* field : {"keepFriendsNearby", "wander", "hasNewDecoration", "hasSeenPetPicker"}) {
            row(field, "", false);
            row(field, "true", true);
            row(field, "1", false);
            row(field, "\"true\"", false);
        }
        // These default to true, and only a JSON false turns them off; 0 and the text "false" keep
        // the default.
        for (const char* field : {"notifyOnSquish", "showPet", "soundOn"}) {
            row(field, "", true);
            row(field, "false", false);
            row(field, "0", true);
            row(field, "\"false\"", true);
        }
        // The volume defaults to 0.7; the JSON number 1 reads as 1.0, while a text or a bool falls
        // back to the default.
        row("soundVolume", "", 0.7);
        row("soundVolume", "0.25", 0.25);
        row("soundVolume", "1", 1.0);
        row("soundVolume", "\"0.3\"", 0.7);
        row("soundVolume", "false", 0.7);
        row("petKind", "", text("choco"));
        row("petKind", "\"honeycomb\"", text("honeycomb"));
        // Case names must match exactly: other capitals, an unknown name or a number all give the
        // default, choco.
        row("petKind", "\"BUTTER\"", text("choco"));
        row("petKind", "\"Hobbang\"", text("choco"));
        row("petKind", "2", text("choco"));
        row("petSize", "", text("medium"));
        row("petSize", "\"huge\"", text("huge"));
        row("petSize", "\"Large\"", text("medium"));
        row("appearanceMode", "", text("system"));
        row("appearanceMode", "\"dark\"", text("dark"));
        row("appearanceMode", "\"DARK\"", text("system"));
        row("wornDecorationID", "", none);
        row("wornDecorationID", "\"snowcap\"", text("snowcap"));
        row("wornDecorationID", "5", none);
        // A list setting takes only a JSON array of texts; a lone text or an array of numbers
        // reads as the empty set.
        row("ownedDecorationIDs", "", texts({}));
        row("ownedDecorationIDs", "[\"b\", \"a\"]", texts({"a", "b"}));
        row("ownedDecorationIDs", "\"a\"", texts({}));
        row("ownedDecorationIDs", "[1, 2]", texts({}));
    }
    void storedValueIsRead()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, expected);
        const Setting& setting = settings().at(field);
        test::StateFixture f;
        // Absent rows leave the settings file unwritten, so the key is missing when the state
        // loads.
        if (!stored.isEmpty())
            f.writeSettings("{\"" + setting.key.toUtf8() + "\": " + stored + "}");
        auto state = f.makeState();
        QCOMPARE(setting.read(*state), expected);
        // Reading writes nothing back.
        QCOMPARE(f.defaults->writeCount(), 0);
    }

    // A settings file as the released version writes it (every setting away from its default,
    // a past day merged from the service, today's counters) loads into the same values and is
    // not written to.
    void aFileWrittenByTheReleasedVersionLoadsUnchanged()
    {
        // Keys are sorted with four-space indents, and the file is later compared byte for byte,
        // so any rewrite that changes a single byte fails the test.
        const QByteArray written = R"({
    "appearanceMode": "dark",
    "hasNewDecoration": true,
    "hasSeenPetPicker": true,
    "keepFriendsNearby": true,
    "nickname": "콩떡",
    "notifyOnSquish": false,
    "ownedDecorations": [
        "acorn",
        "petal",
        "snowcap"
    ],
    "petKind": "peanut",
    "petSize": "large",
    "seconds-2026-01-06": 5400,
    "seconds-2026-01-07": 95,
    "showPet": false,
    "slots-2026-01-06": 7340032,
    "slots-2026-01-07": 262144,
    "soundOn": false,
    "soundVolume": 0.35,
    "squish-2026-01-07": 2,
    "statusIcon": "MUSIC",
    "wander": true,
    "wornDecoration": "snowcap"
}
)";
        test::StateFixture f;
        f.writeSettings(written);
        auto state = f.makeState();

        QCOMPARE(state->statusIcon(), StatusIcon::music);
        QCOMPARE(state->nickname(), QStringLiteral("콩떡"));
        QCOMPARE(state->keepFriendsNearby(), true);
        QCOMPARE(state->notifyOnSquish(), false);
        QCOMPARE(state->showPet(), false);
        QCOMPARE(state->soundOn(), false);
        QCOMPARE(state->soundVolume(), 0.35);
        QCOMPARE(state->wander(), true);
        QCOMPARE(state->petKind(), PetKind::peanut);
        QCOMPARE(state->petSize(), PetSize::large);
        QCOMPARE(state->appearanceMode(), AppearanceMode::dark);
        QCOMPARE(state->wornDecorationID(), QStringLiteral("snowcap"));
        QCOMPARE(state->ownedDecorationIDs(),
            (QSet<QString> {QStringLiteral("acorn"), QStringLiteral("petal"), QStringLiteral("snowcap")}));
        QCOMPARE(state->hasNewDecoration(), true);
        QCOMPARE(state->hasSeenPetPicker(), true);
        QCOMPARE(state->day.todaySeconds(), 95);
        // 262144 is 1 << 18, the 09:00 half-hour.
        QCOMPARE(state->day.todaySlots(), quint64(1) << 18);
        QCOMPARE(state->day.squishCount(), 2);
        // The day before stores 7340032, which is 0b111 << 20: half-hours 20 to 22, 10:00 to
        // 11:29.
        QCOMPARE(state->day.record(f.clock.now().addDays(-1)), (DayRecord {5400, quint64(0b111) << 20}));
        // The week here spans the day before and today: 5400 + 95 = 5495.
        QCOMPARE(state->day.weekSeconds(), 5495);

        QCOMPARE(f.defaults->writeCount(), 0);
        // The state and then the store are destroyed before the file is read, so a write made
        // while shutting down would also show in the bytes.
        state.reset();
        f.defaults.reset();
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
    }

    // A nickname stored whole by an older version (the service's answer was not bounded) is
    // cut as the service's is now, and stored cut once.
    void anOverlongStoredNicknameIsCut()
    {
        test::StateFixture f;
        // One million characters are stored; the state keeps the first 64 and writes the cut value
        // back, the only write made.
        f.writeSettings("{\"nickname\": \"" + QByteArray(1'000'000, 'n') + "\"}");
        auto state = f.makeState();
        QCOMPARE(state->nickname(), QString(64, u'n'));
        QCOMPARE(f.storedJson().value(QStringLiteral("nickname")).toString(), QString(64, u'n'));
        QCOMPARE(f.defaults->writeCount(), 1);
    }

    // Every assignment is written under the setting's key in its own JSON type, and a new
    // state reads it back; none removes the key.
    void assignmentIsStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("expectedJson"); // empty: the key is removed
        const auto row = [](const char* field, const QVariant& value, const char* json) {
            QTest::addRow("%s <- %s", field, *json ? json : "none")
                << QString::fromLatin1(field) << value << QByteArray(json);
        };
        row("statusIcon", text("FOCUS"), "\"FOCUS\"");
        row("statusIcon", none, "");
        row("nickname", text("콩떡"), "\"콩떡\"");
        row("nickname", text(""), "\"\"");
        for (const char* field : {"keepFriendsNearby", "wander", "hasNewDecoration", "hasSeenPetPicker"})
            row(field, true, "true");
        for (const char* field : {"notifyOnSquish", "showPet", "soundOn"})
            row(field, false, "false");
        row("soundVolume", 0.25, "0.25");
        row("petKind", text("peanut"), "\"peanut\"");
        row("petSize", text("small"), "\"small\"");
        row("appearanceMode", text("light"), "\"light\"");
        row("wornDecorationID", text("snowcap"), "\"snowcap\"");
        row("wornDecorationID", none, "");
        // Assigned out of order but stored sorted; the JSON arrays are compared in full, order
        // included.
        row("ownedDecorationIDs", texts({"b", "c", "a"}), "[\"a\", \"b\", \"c\"]");
    }
    void assignmentIsStored()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, expectedJson);
        const Setting& setting = settings().at(field);
        test::StateFixture f;
        // Something to remove for the rows that assign none.
        f.writeSettings(R"({"statusIcon": "CODE", "wornDecoration": "scarf"})");
        auto state = f.makeState();
        QObject counter;
        int assignments = 0;
        // Every field is counted, so an assignment that also touched another field would show up
        // as more than one.
        countAssignments(*state, &counter, assignments);

        setting.assign(*state, value);

        QCOMPARE(assignments, 1);
        const QJsonObject json = f.storedJson();
        if (expectedJson.isEmpty()) {
            QVERIFY(!json.contains(setting.key));
        } else {
            // The bare value is wrapped in an array so it parses as a document, then taken back
            // out: "0.25" becomes a JSON double.
            const QJsonValue expected = QJsonDocument::fromJson("[" + expectedJson + "]").array().at(0);
            QCOMPARE(json.value(setting.key), expected);
        }
        // Read back as a set: the order assigned is not kept.
        if (value.typeId() == QMetaType::QStringList) {
            QStringList ids = value.toStringList();
            ids.sort();
            value = ids;
        }
        // A fresh state made from the same store shows the value was written, not just held in
        // memory.
        QCOMPARE(setting.read(*f.makeState()), value);
    }

    // Repeats count as assignments: each is stored and delivered.
    void everyAssignmentIsDeliveredAndSignalled()
    {
        test::StateFixture f;
        auto state = f.makeState();
        QObject counter;
        int assignments = 0;
        countAssignments(*state, &counter, assignments);
        QSignalSpy written(f.defaults.get(), &DefaultsStore::valueChanged);
        QList<bool> delivered;
        QObject owner;
        // Collects delivered values in order, to show that assigning an unchanged value still
        // reaches subscribers.
        state->showPet.subscribe(&owner, [&](bool v) { delivered << v; });

        state->showPet = true;
        state->showPet = true;
        // The pulse counts as an assignment but is never stored, which gives three assignments and
        // two writes, both of them from showPet.
        state->receivedSquishPulse = state->receivedSquishPulse() + 1;

        QCOMPARE(delivered, (QList<bool> {true, true}));
        QCOMPARE(assignments, 3);
        QCOMPARE(written.count(), 2);
    }

    void unstoredFieldsStartAfresh()
    {
        test::StateFixture f;
        // These keys name fields that are not loaded from the file; their values differ from the
        // defaults, so loading them would show.
        f.writeSettings(R"({"status": "away", "petIsMoving": true, "receivedSquishPulse": 4})");
        auto state = f.makeState();
        QCOMPARE(state->status(), ActivityStatus::working);
        QCOMPARE(state->petIsMoving(), false);
        QCOMPARE(state->receivedSquishPulse(), 0);
        QCOMPARE(state->day.recordRevision(), 0);
        // Assigning unstored fields must not write either.
        state->petIsMoving = true;
        state->day.recordRevision = 1;
        QCOMPARE(f.defaults->writeCount(), 0);
    }

    void awayClearsTheStatusIcon_data()
    {
        QTest::addColumn<ActivityStatus>("status");
        QTest::addColumn<bool>("iconKept");
        QTest::newRow("away") << ActivityStatus::away << false;
        QTest::newRow("resting") << ActivityStatus::resting << true;
        QTest::newRow("working") << ActivityStatus::working << true;
    }
    void awayClearsTheStatusIcon()
    {
        QFETCH(ActivityStatus, status);
        QFETCH(bool, iconKept);
        test::StateFixture f;
        auto state = f.makeState();
        state->statusIcon = StatusIcon::music;
        // Only away drops the icon, and dropping it also removes the key from the store; resting
        // and working keep both.
        state->status = status;
        QCOMPARE(state->statusIcon().has_value(), iconKept);
        QCOMPARE(f.defaults->contains(QStringLiteral("statusIcon")), iconKept);
    }

    // An edit of the settings file while Kerplin runs reaches the published values as an
    // assignment from the settings rows would, today's counters included, without being
    // written back; Kerplin's own later saves keep it.
    void outsideEditReachesThePublishedValues()
    {
        test::VirtualScheduler scheduler;
        test::StateFixture f;
        f.writeSettings(R"({"soundVolume": 0.7, "appearanceMode": "light", "seconds-2026-01-07": 100})");
        // The store's saves and its watch in virtual time.
        f.defaults = std::make_unique<DefaultsStore>(f.path, scheduler);
        // Starts watching the file; a change seen there is applied once the scheduler has run its
        // queued work.
        f.defaults->followOutsideEdits();
        auto state = f.makeState();
        QList<double> volumes;
        QObject owner;
        state->soundVolume.subscribe(&owner, [&](double v) { volumes << v; });
        QObject counter;
        int assignments = 0;
        countAssignments(*state, &counter, assignments);

        const QByteArray edited = R"({"soundVolume": 0.3, "seconds-2026-01-07": 600, "handAdded": true})";
        {
            // The edit is written to a side file and moved over the original, so the file is
            // replaced rather than written into.
            QFile file(f.path + QStringLiteral(".new"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(edited);
        }
        QVERIFY(QFile::remove(f.path));
        QVERIFY(QFile::rename(f.path + QStringLiteral(".new"), f.path));
        // Waits in real time until the watch has queued its work on the virtual scheduler, then
        // runs it by moving virtual time on by FileWatch::quiet.
        QTRY_VERIFY(scheduler.pendingCount() > 0);
        scheduler.advance(FileWatch::quiet);

        // The volume subscriber hears 0.3 once, appearanceMode, missing from the edit, returns to
        // its default, and today's seconds take the edited 600: three assignments, one per changed
        // value.
        QCOMPARE(volumes, QList<double> {0.3});
        QCOMPARE(state->appearanceMode(), AppearanceMode::system);
        QCOMPARE(state->day.todaySeconds(), 600);
        QCOMPARE(assignments, 3);
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Applying the edit writes nothing: the file still holds the edited bytes, handAdded
        // included.
        QCOMPARE(file.readAll(), edited);

        // Thirty credited seconds complete one batch and force a save, 600 + 30 = 630; the save
        // keeps the outside key and the edited volume and still has no appearanceMode.
        for (int i = 0; i < 30; ++i)
            state->day.addWorkingSecond();
        const QJsonObject stored = f.storedJson();
        QCOMPARE(stored.value(QStringLiteral("seconds-2026-01-07")), QJsonValue(630));
        QCOMPARE(stored.value(QStringLiteral("soundVolume")), QJsonValue(0.3));
        QCOMPARE(stored.value(QStringLiteral("handAdded")), QJsonValue(true));
        QVERIFY(!stored.contains(QStringLiteral("appearanceMode")));
    }
};

KERPLIN_TEST(AppStateSettingsTest)
#include "AppStateSettingsTest.moc"
