/*
 * Tests values stored in a JSON defaults file. A type-erased Probe runs each codec (bool, double,
 * text, PetSize, optional text, set of text) against a table: the JSON stored, the value read, and
 * the JSON written after an assignment. Other tests check that each assignment reaches the store
 * before its subscribers. They also check that an outside edit of the file is picked up after the
 * watch's quiet period in virtual time. The edit reaches the matching values without being written
 * back.
 */
#include "base/StoredValue.h"

#include "TestMain.h"
#include "VirtualScheduler.h"
#include "base/FileWatch.h"
#include "model/PetSize.h"
#include "model/StoredRawValue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

using namespace kerplin;
using kerplin::test::VirtualScheduler;

namespace {

// Every probe reads and writes this one key.
const QString key = QStringLiteral("key");

// One codec under test, its type hidden: reads a stored value under `key` and shows it as text,
// or makes one and assigns it the row's value.
struct Probe
{
    std::function<QString(DefaultsStore&)> read;
    std::function<void(DefaultsStore&)> assign;
};

// The closures capture the default, the assigned value and the formatter by copy, which hides T
// behind std::function. Each call builds a fresh StoredValue on the given store.
template <typename T>
Probe probe(T defaultValue, T assigned, std::function<QString(const T&)> show)
{
    // The trailing () reads the current value.
    return {[=](DefaultsStore& store) { return show(StoredValue<T>(store, key, defaultValue)()); },
        [=](DefaultsStore& store) {
            StoredValue<T> value(store, key, defaultValue);
            value = assigned;
        }};
}

QString showBool(const bool& v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
QString showDouble(const double& v)
{
    return QString::number(v);
}
QString showText(const QString& v)
{
    return v;
}
QString showSize(const PetSize& v)
{
    return rawValue(v);
}
QString showOptionalText(const std::optional<QString>& v)
{
    return v.value_or(QStringLiteral("none"));
}
QString showSet(const QSet<QString>& v)
{
    // QSet has no order, so sorting gives a stable text: {"b", "a"} shows as "a,b".
    QStringList sorted(v.begin(), v.end());
    sorted.sort();
    return sorted.join(u',');
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A failed open marks the test failed but returns from this helper only.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which parses to an empty JSON object.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QTest data columns carry QVariant, so Probe must be a registered metatype.
Q_DECLARE_METATYPE(Probe)

class StoredValueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each codec reads its own JSON type back (a missing key or another type gives the default,
    // and reading writes nothing), and writes an assignment in that type; none removes the key.
    void codecs_data()
    {
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QByteArray>("stored"); // the JSON value under the key; empty: absent
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QByteArray>("written"); // after the assignment; empty: the key is removed

        const Probe onByDefault = probe<bool>(true, false, showBool);
        QTest::newRow("bool, absent") << onByDefault << QByteArray() << "true" << QByteArray("false");
        QTest::newRow("bool, stored") << onByDefault << QByteArray("false") << "false" << QByteArray("false");
        // Neither 0 nor the text "false" is a JSON bool, so the default true is read.
        QTest::newRow("bool, a number") << onByDefault << QByteArray("0") << "true" << QByteArray("false");
        QTest::newRow("bool, a text")
            << onByDefault << QByteArray("\"false\"") << "true" << QByteArray("false");

        const Probe volume = probe<double>(0.7, 0.25, showDouble);
        QTest::newRow("double, absent") << volume << QByteArray() << "0.7" << QByteArray("0.25");
        QTest::newRow("double, stored") << volume << QByteArray("0.3") << "0.3" << QByteArray("0.25");
        // The whole number 1 is still a JSON number; QString::number shows it as "1".
        QTest::newRow("double, a whole number") << volume << QByteArray("1") << "1" << QByteArray("0.25");
        QTest::newRow("double, a text") << volume << QByteArray("\"0.3\"") << "0.7" << QByteArray("0.25");

        const Probe name = probe<QString>(QString(), QStringLiteral("콩떡"), showText);
        QTest::newRow("text, absent") << name << QByteArray() << "" << QByteArray("\"콩떡\"");
        QTest::newRow("text, stored") << name << QByteArray("\"콩\"") << "콩" << QByteArray("\"콩떡\"");
        // A JSON bool is not text, so the empty default is read.
        QTest::newRow("text, a bool") << name << QByteArray("true") << "" << QByteArray("\"콩떡\"");

        const Probe size = probe<PetSize>(PetSize::medium, PetSize::small, showSize);
        QTest::newRow("case, absent") << size << QByteArray() << "medium" << QByteArray("\"small\"");
        QTest::newRow("case, stored") << size << QByteArray("\"huge\"") << "huge" << QByteArray("\"small\"");
        // Only the exact raw spelling decodes. "Huge" with a capital, and the index 3, both fall
        // back to medium.
        QTest::newRow("case, spelled otherwise")
            << size << QByteArray("\"Huge\"") << "medium" << QByteArray("\"small\"");
        QTest::newRow("case, its index") << size << QByteArray("3") << "medium" << QByteArray("\"small\"");

        const Probe wear
            = probe<std::optional<QString>>(std::nullopt, QStringLiteral("scarf"), showOptionalText);
        // Assigning nullopt is the one row where the key is removed, so its written value is
        // empty.
        const Probe takeOff = probe<std::optional<QString>>(std::nullopt, std::nullopt, showOptionalText);
        QTest::newRow("optional, absent") << wear << QByteArray() << "none" << QByteArray("\"scarf\"");
        QTest::newRow("optional, stored")
            << wear << QByteArray("\"snowcap\"") << "snowcap" << QByteArray("\"scarf\"");
        QTest::newRow("optional, a number") << wear << QByteArray("5") << "none" << QByteArray("\"scarf\"");
        QTest::newRow("optional, none removes the key")
            << takeOff << QByteArray("\"snowcap\"") << "snowcap" << QByteArray();

        const Probe owned = probe<QSet<QString>>(
            {}, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}, showSet);
        // The JSON arrays are compared in order, so the set built from c, a, b must be written as
        // a, b, c.
        QTest::newRow("set, absent") << owned << QByteArray() << "" << QByteArray(R"(["a", "b", "c"])");
        QTest::newRow("set, stored") << owned << QByteArray(R"(["b", "a"])") << "a,b"
                                     << QByteArray(R"(["a", "b", "c"])");
        QTest::newRow("set, a text") << owned << QByteArray("\"a\"") << ""
                                     << QByteArray(R"(["a", "b", "c"])");
        // [1, 2] is an array, but not of texts, so the empty default is read.
        QTest::newRow("set, not texts")
            << owned << QByteArray("[1, 2]") << "" << QByteArray(R"(["a", "b", "c"])");
    }
    void codecs()
    {
        QFETCH(Probe, probe);
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        // The unrelated key "other" is always present and must survive the assignment; an empty
        // stored value leaves "key" out.
        writeFile(path,
            stored.isEmpty() ? QByteArray(R"({"other": 1})") : R"({"other": 1, "key": )" + stored + "}");
        DefaultsStore store(path);

        QCOMPARE(probe.read(store), expected);
        // The read must write nothing.
        QCOMPARE(store.writeCount(), 0);

        probe.assign(store);
        QVERIFY(store.sync());
        const QJsonObject json = QJsonDocument::fromJson(readFile(path)).object();
        if (written.isEmpty())
            QVERIFY(!json.contains(key));
        else
            QCOMPARE(json.value(key), QJsonDocument::fromJson("[" + written + "]").array().at(0));
        QCOMPARE(json.value(QStringLiteral("other")), QJsonValue(1));
    }

    // The store holds an assignment before any subscriber hears of it; repeats are written too.
    void everyAssignmentIsWrittenBeforeItIsDelivered()
    {
        QTemporaryDir dir;
        DefaultsStore store(dir.filePath(QStringLiteral("Kerplin.json")));
        StoredValue<bool> value(store, key, false);
        QObject owner;
        QList<std::pair<bool, bool>> seen; // (delivered, stored at delivery)
        // The subscriber looks at the store, not the value, to show the write came before the
        // delivery.
        value.subscribe(&owner, [&](bool v) { seen.append({v, store.boolValue(key).value_or(false)}); });

        value = true;
        value = true;

        // Both repeats are delivered with the store already true, and two writes show repeats are
        // written too.
        QCOMPARE(seen, (QList<std::pair<bool, bool>> {{true, true}, {true, true}}));
        QCOMPARE(store.writeCount(), 2);
    }

    // An edit of the file made outside reaches the value of the edited key as an assignment that
    // is not written back; what a subscriber assigns in turn to another value is written, and
    // keys the edit did not touch stay as they are.
    void outsideEditIsTakenInNotWrittenBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kerplin.json"));
        writeFile(path, R"({"volume": 0.7, "wander": true, "shown": true})");
        VirtualScheduler scheduler;
        DefaultsStore store(path, scheduler);
        // The file watch schedules its quiet-period wait on the virtual scheduler given above.
        store.followOutsideEdits();
        StoredValue<double> volume(store, QStringLiteral("volume"), 0.5);
        StoredValue<bool> wander(store, QStringLiteral("wander"), false);
        StoredValue<bool> shown(store, QStringLiteral("shown"), false);
        StoredValue<bool> loud(store, QStringLiteral("loud"), false);
        QObject owner;
        QList<double> volumes;
        volume.subscribe(&owner, [&](double v) {
            volumes << v;
            // This assignment, made by a subscriber during the edit's delivery, is written like
            // any other.
            loud = v > 0.8;
        });
        QList<bool> wanders;
        wander.subscribe(&owner, [&](bool v) { wanders << v; });
        QList<bool> shows;
        shown.subscribe(&owner, [&](bool v) { shows << v; });

        const QByteArray edited = R"({"volume": 0.9, "shown": true, "handAdded": 1})";
        // The edit changes volume, removes wander, keeps shown as it was and adds a key no value
        // knows.
        writeFile(path, edited);
        // The event loop runs until the watch notices the change and schedules its wait.
        QTRY_VERIFY(scheduler.pendingCount() > 0);
        // Advancing by the quiet period fires that wait, so the file is read and the changes are
        // delivered.
        scheduler.advance(FileWatch::quiet);

        QCOMPARE(volumes, QList<double> {0.9});
        QCOMPARE(volume(), 0.9);
        // A removed key is the default again.
        QCOMPARE(wanders, QList<bool> {false});
        QCOMPARE(wander(), false);
        // shown is still true, so it hears nothing.
        QCOMPARE(shows, QList<bool> {});
        QCOMPARE(loud(), true);
        // The one write is loud's; the edit itself is not written back.
        QCOMPARE(store.writeCount(), 1);
        QVERIFY(store.sync());
        const QJsonObject json = QJsonDocument::fromJson(readFile(path)).object();
        // The file keeps handAdded and drops wander. It gains loud from the subscriber's write.
        QCOMPARE(json,
            (QJsonObject {{QStringLiteral("volume"), 0.9}, {QStringLiteral("shown"), true},
                {QStringLiteral("handAdded"), 1}, {QStringLiteral("loud"), true}}));
    }
};

KERPLIN_TEST(StoredValueTest)
#include "StoredValueTest.moc"
