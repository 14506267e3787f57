/*
 * Checks the decoration catalog shipped in the source bundle. It checks that the catalog loads
 * through the app's resource folder and that each entry has a unique id, text, a known season,
 * well-formed palette colours and 16-column rows. Each entry's lowest still pixel must land on
 * rows 3 to 6. Together the entries must cover all five seasons and both effects. A helper gathers
 * the face cells of a pet, and the last test checks that no decoration pixel of any entry lands on
 * them.
 */
#include "TestMain.h"
#include "core/AppResources.h"
#include "core/DecorationCatalog.h"
#include "pet/PetSpriteLook.h"
#include "pixel/SpriteTables.h"

#include <QRegularExpression>
#include <QSet>

using namespace kerplin;

namespace {

const QString bundle = QStringLiteral(KERPLIN_SOURCE_BUNDLE);

// Where the pet's eyes and cheeks are drawn with this face and these deformations.
QSet<QPair<int, int>> faceCells(PetKind kind, PetExpression expression, int pinch, int melt)
{
    const PixelSprite sprite = petSprite(kind);
    // The two face colours are read from fixed cells of the plain sprite, with fallbacks if a cell
    // is empty. Any pixel of the deformed sprite drawn in either colour then counts, wherever
    // pinch or melt moved it.
    const QStringList faceColours {
        sprite.cell(5, 8).value_or(QStringLiteral("#3A3230")),
        sprite.cell(4, 9).value_or(QStringLiteral("#EFB7A8")),
    };
    QSet<QPair<int, int>> cells;
    for (const Pixel& p : sprite.pixels(expression, pinch, melt)) {
        if (faceColours.contains(p.hex))
            cells.insert({p.x, p.y});
    }
    return cells;
}

} // namespace

class ShippedCatalogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theCatalogComesFromTheBundle()
    {
        const QList<Decoration> catalog
            = DecorationCatalog::load(AppResources(bundle).folderURL(u"Decorations"));
        QVERIFY(!catalog.isEmpty());
        // Looking up the first entry's own id must succeed, so find works on what load returned.
        QVERIFY(DecorationCatalog::find(catalog, catalog.first().id).has_value());
    }

    void everyEntryFits()
    {
        // This loads the same folder by a direct file URL, without going through AppResources.
        const auto all
            = DecorationCatalog::load(QUrl::fromLocalFile(bundle + QStringLiteral("/Decorations")));
        QVERIFY(!all.isEmpty());

        const QSet<QString> seasons {"winter", "newyear", "spring", "summer", "autumn"};
        const QRegularExpression colour(QStringLiteral("^#[0-9A-F]{6}$"));
        QSet<QString> ids;
        QSet<QString> seasonsSeen;
        QSet<QString> effects;
        for (const Decoration& d : all) {
            const QByteArray where = d.id.toUtf8();
            // A repeated id fails here; `where` names the offending decoration in every failure
            // message.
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
                // Palette keys are single characters, and "." may not be one.
                QVERIFY2(it.key().size() == 1 && it.key() != u".", where);
                QVERIFY2(colour.match(it.value()).hasMatch(), where);
            }
            // A missing still form is checked as an empty list, which passes both checks.
            for (const QStringList& rows : {d.rows, d.stillRows.value_or(QStringList())}) {
                QVERIFY2(rows.size() <= 16, where);
                for (const QString& row : rows)
                    QVERIFY2(row.size() == 16, where);
            }
            // It sits on the head (whose top is row 4) and above the face.
            int lowest = -1;
            // Only the decoration and the still flag are set; the other fields keep their
            // defaults.
            for (const Pixel& p : PetSpriteLook {.decoration = d, .still = true}.decorationPixels())
                lowest = qMax(lowest, p.y);
            // With no pixels at all, lowest stays -1 and the check fails. A lowest pixel on row 6
            // passes; one on row 7 fails.
            QVERIFY2(lowest >= 3 && lowest <= 6, where);
        }
        // The sets must be equal, so each season needs at least one entry.
        QCOMPARE(seasonsSeen, seasons);
        QCOMPARE(effects, (QSet<QString> {"snow", "petals"}));
    }

    // No decoration covers an eye or a cheek of any pet, whatever face it makes, pinched or
    // melting (the decoration sinks with the melting head).
    void decorationsLeaveEveryFaceFree()
    {
        const auto all
            = DecorationCatalog::load(QUrl::fromLocalFile(bundle + QStringLiteral("/Decorations")));
        QVERIFY(!all.isEmpty());
        for (PetKind kind : allCases<PetKind>()) {
            for (PetExpression expression : allCases<PetExpression>()) {
                // That gives 3 pinch levels times 5 melt levels, so 15 deformations for each kind
                // and expression.
                for (int pinch = 0; pinch <= 2; ++pinch) {
                    for (int melt = 0; melt <= 4; ++melt) {
                        const auto face = faceCells(kind, expression, pinch, melt);
                        // At least two face cells must be found, or the overlap check below would
                        // pass vacuously.
                        QVERIFY(face.size() >= 2);
                        for (const Decoration& d : all) {
                            const PetSpriteLook look {kind, expression, pinch, melt, d, true};
                            for (const Pixel& p : look.decorationPixels()) {
                                QVERIFY2(!face.contains({p.x, p.y}),
                                    qPrintable(QStringLiteral("%1 on %2 at (%3, %4)")
                                                   .arg(d.id, rawValue(kind))
                                                   .arg(p.x)
                                                   .arg(p.y)));
                            }
                        }
                    }
                }
            }
        }
    }
};

KERPLIN_TEST(ShippedCatalogTest)
#include "ShippedCatalogTest.moc"
