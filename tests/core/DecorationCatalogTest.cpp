/*
 * Tests decoding, loading and lookup of seasonal decorations, and when one is revealed. Catalog
 * JSON is built as text: record gives a complete entry whose tail can add fields, and catalog
 * wraps entries under a version header. Decoding is all or nothing, so any malformed part yields
 * an empty list. Reveal checks use Decorations built by hand with only id, season and date window
 * set, judged at noon in Seoul.
 */
#include "core/DecorationCatalog.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace kerplin;

namespace {

// Both the instant and the month-day windows are read in this zone.
const QTimeZone seoul("Asia/Seoul");

// A record with every field; `change` edits its JSON text before it goes into a catalog.
QByteArray record(const char* id, const char* more = "")
{
    // `more` goes in just before the closing brace, so it must begin with a comma. A field it
    // repeats appears twice, and the tests rely on the later copy being the one decoded.
    return QByteArray(R"({"id": ")") + id + R"(", "name": "털모자", "season": "winter", "summary": "따뜻해요",
        "start": "12-1", "end": "2-28", "palette": {"r": "#D9635B"}, "rows": ["..rr"])"
        + more + "}";
}

QByteArray catalog(const QList<QByteArray>& records, const QByteArray& head = R"("version": 1,)")
{
    // A non-empty head must end with a comma, since the decorations key follows it directly; an
    // empty head yields a catalog with no version.
    return "{" + head + R"( "decorations": [)" + records.join(",") + "]}";
}

// Only the fields the reveal rule reads are set; the rest keep their defaults.
Decoration withWindow(
    const QString& id, std::optional<QString> season, const QString& start, const QString& end)
{
    Decoration d;
    d.id = id;
    d.season = std::move(season);
    d.start = start;
    d.end = end;
    return d;
}

} // namespace

class DecorationCatalogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEveryField()
    {
        // Unknown keys such as extra are ignored, and explicit nulls on the optional fields decode
        // as absent instead of failing.
        const auto all = DecorationCatalog::decode(catalog({
            record("a", R"(, "stillRows": ["r"], "effect": "snow", "extra": 1)"),
            record("b", R"(, "season": null, "stillRows": null, "effect": null)"),
        }));
        QCOMPARE(all.size(), 2);
        const Decoration& a = all[0];
        QCOMPARE(a.id, QStringLiteral("a"));
        QCOMPARE(a.name, QStringLiteral("털모자"));
        QCOMPARE(a.season, QStringLiteral("winter"));
        QCOMPARE(a.summary, QStringLiteral("따뜻해요"));
        QCOMPARE(a.start, QStringLiteral("12-1"));
        QCOMPARE(a.end, QStringLiteral("2-28"));
        QCOMPARE(a.palette, (QMap<QString, QString> {{"r", "#D9635B"}}));
        QCOMPARE(a.rows, QStringList {"..rr"});
        QCOMPARE(a.stillRows, QStringList {"r"});
        QCOMPARE(a.effect, QStringLiteral("snow"));
        const Decoration& b = all[1];
        QCOMPARE(b.season, std::nullopt);
        QCOMPARE(b.stillRows, std::nullopt);
        QCOMPARE(b.effect, std::nullopt);
    }

    // Every record row places its bad record beside a good one, so an empty result shows the fault
    // discards the good record too.
    void oneBadPartEmptiesTheWholeCatalog_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray good = record("good");
        QTest::newRow("no version") << catalog({good}, "");
        QTest::newRow("version as text") << catalog({good}, R"("version": "1",)");
        // 1.5 is a number but not a whole one, so the version must be an integer.
        QTest::newRow("version with a fraction") << catalog({good}, R"("version": 1.5,)");
        QTest::newRow("no decorations") << QByteArray(R"({"version": 1})");
        QTest::newRow("decorations not a list") << QByteArray(R"({"version": 1, "decorations": {}})");
        // Written out in full rather than through record, so summary can be left out.
        QTest::newRow("a record without summary") << catalog(
            {good, R"({"id": "x", "name": "n", "start": "1-1", "end": "1-2", "palette": {}, "rows": []})"});
        QTest::newRow("a palette colour that is no text")
            << catalog({good, record("x", R"(, "palette": {"r": 1})")});
        QTest::newRow("a row that is no text") << catalog({good, record("x", R"(, "rows": ["..", 3])")});
        QTest::newRow("a season that is no text") << catalog({good, record("x", R"(, "season": 3)")});
        QTest::newRow("a null name") << catalog({good, record("x", R"(, "name": null)")});
        // Cut-off JSON that does not parse.
        QTest::newRow("not JSON") << QByteArray("{\"version\": 1,");
    }
    void oneBadPartEmptiesTheWholeCatalog()
    {
        QFETCH(QByteArray, json);
        QVERIFY(DecorationCatalog::decode(json).isEmpty());
    }

    void loadsFromAFolder()
    {
        QTemporaryDir folder;
        // An empty folder and no folder at all both give an empty catalog, not a failure.
        QCOMPARE(DecorationCatalog::load(QUrl::fromLocalFile(folder.path())).size(), 0);
        QCOMPARE(DecorationCatalog::load(std::nullopt).size(), 0);
        // The catalog is read from seasonal.json inside the folder.
        QFile file(QDir(folder.path()).filePath(QStringLiteral("seasonal.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(catalog({record("a")}));
        file.close();
        QCOMPARE(DecorationCatalog::load(QUrl::fromLocalFile(folder.path())).size(), 1);
    }

    void findsTheFirstWithTheId()
    {
        const auto all = DecorationCatalog::decode(catalog(
            {record("a"), record("b", R"(, "name": "first")"), record("b", R"(, "name": "second")")}));
        // decode keeps duplicate ids; find returns the earliest, the record named first.
        QCOMPARE(DecorationCatalog::find(all, QStringLiteral("b"))->name, QStringLiteral("first"));
        QCOMPARE(DecorationCatalog::find(all, QStringLiteral("c")), std::nullopt);
        QCOMPARE(DecorationCatalog::find(all, std::nullopt), std::nullopt);
    }

    void revealsBySeasonGroup()
    {
        // Windows are month-day pairs; this one crosses the new year, so it covers the fifth of
        // January.
        const Decoration earlyNewYear = withWindow("early", "newyear", "12-29", "1-31");
        const Decoration lateNewYear = withWindow("late", "newyear", "1-20", "2-20");
        const Decoration broken = withWindow("broken", "spring", "3", "4-1");
        const Decoration loner = withWindow("loner", std::nullopt, "1-1", "1-10");
        const QList<Decoration> all {earlyNewYear, lateNewYear, broken, loner};
        const QDateTime jan5 = QDateTime(QDate(2026, 1, 5), QTime(12, 0), seoul);

        // Its own window has not begun, another of its group's has.
        QVERIFY(!lateNewYear.isInSeason(jan5, seoul));
        // The late entry's window opens on the twentieth of January, but its group shares the
        // newyear season with the early entry, whose window is open.
        QVERIFY(DecorationCatalog::isRevealed(all, lateNewYear, jan5, seoul));
        // Without a season only its own window counts.
        QVERIFY(DecorationCatalog::isRevealed(all, loner, jan5, seoul));
        // Ten days later is the fifteenth, past the loner's window, and with no season there is no
        // group to fall back on.
        QVERIFY(!DecorationCatalog::isRevealed(all, loner, jan5.addDays(10), seoul));
        // A group of entries whose windows do not read is never revealed.
        QVERIFY(!DecorationCatalog::isRevealed(all, broken, jan5.addDays(80), seoul));
        // An empty catalog reveals no seasonal decoration, even one in its own window.
        QVERIFY(!DecorationCatalog::isRevealed({}, earlyNewYear, jan5, seoul));
    }
};

KERPLIN_TEST(DecorationCatalogTest)
#include "DecorationCatalogTest.moc"
