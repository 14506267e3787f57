#include "PetFaceCells.h"
#include "TestMain.h"
#include "core/AppResources.h"
#include "core/DecorationCatalog.h"

#include <QRegularExpression>
#include <QSet>

using namespace kerplin;

namespace {

const QString bundle = QStringLiteral(KERPLIN_SOURCE_BUNDLE);

// The coloured cells of rows drawn over the pet, as the pet drawing reads them.
QList<QPoint> cellsOf(const Decoration& d, const QStringList& rows)
{
    QList<QPoint> cells;
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            if (d.palette.contains(rows[y].at(x)))
                cells.append(QPoint(x, y));
        }
    }
    return cells;
}

} // namespace

class ShippedCatalogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theProcessCatalogComesFromTheBundle()
    {
        AppResources::useBundle(bundle);
        QVERIFY(!DecorationCatalog::all().isEmpty());
        QVERIFY(DecorationCatalog::find(DecorationCatalog::all().first().id).has_value());
        AppResources::useBundle(std::nullopt);
    }

    void everyEntryFits()
    {
        const auto all
            = DecorationCatalog::load(QUrl::fromLocalFile(bundle + QStringLiteral("/Decorations")));
        QVERIFY(!all.isEmpty());

        const QSet<QString> seasons {"winter", "newyear", "spring", "summer", "autumn"};
        const QRegularExpression colour(QStringLiteral("^#[0-9A-F]{6}$"));
        const QSet<QPoint> face = test::petFaceCells();
        QSet<QString> ids;
        QSet<QString> seasonsSeen;
        QSet<QString> effects;
        for (const Decoration& d : all) {
            const QByteArray where = d.id.toUtf8();
            QVERIFY2(!ids.contains(d.id), where);
            ids.insert(d.id);
            QVERIFY2(!d.name.isEmpty() && !d.summary.isEmpty(), where);
            QVERIFY2(d.season && seasons.contains(*d.season), where);
            seasonsSeen.insert(*d.season);
            QVERIFY2(!d.periodText().isEmpty(), where);
            if (d.effect) {
                QVERIFY2(*d.effect == u"snow" || *d.effect == u"petals", where);
                effects.insert(*d.effect);
            }
            for (auto it = d.palette.begin(); it != d.palette.end(); ++it) {
                QVERIFY2(it.key().size() == 1 && it.key() != u".", where);
                QVERIFY2(colour.match(it.value()).hasMatch(), where);
            }
            const QStringList still = d.stillRows.value_or(QStringList());
            int lowest = -1;
            for (const QStringList& rows : {d.rows, still}) {
                QVERIFY2(rows.size() <= 16, where);
                for (const QString& row : rows)
                    QVERIFY2(row.size() == 16, where);
                // Above the eyes of every pet, whatever face it makes: rows 0 to 6.
                for (const QPoint& cell : cellsOf(d, rows)) {
                    QVERIFY2(cell.y() <= 6 && !face.contains(cell), where);
                    lowest = qMax(lowest, cell.y());
                }
            }
            // It sits on the head, whose top is row 4.
            QVERIFY2(lowest >= 3, where);
        }
        QCOMPARE(seasonsSeen, seasons);
        QCOMPARE(effects, (QSet<QString> {"snow", "petals"}));
    }
};

KERPLIN_TEST(ShippedCatalogTest)
#include "ShippedCatalogTest.moc"
