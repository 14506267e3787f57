/*
 * Builds a pet's cells from its kind's sprite, then adds a decoration's text rows read through the
 * decoration's palette. Decoration cells come after the pet's, and on a melting pet they sink by
 * the same sag the deformation gives.
 */
#include "PetSpriteLook.h"

#include "pixel/PetDeformation.h"
#include "pixel/SpriteTables.h"

namespace kerplin {

namespace {

void appendRows(QList<Pixel>& cells, const QMap<QString, QString>& palette, const QStringList& rows)
{
    for (int y = 0; y < rows.size(); ++y) {
        const QStringList characters = PixelSprite::characters(rows[y]);
        for (int x = 0; x < characters.size(); ++x) {
            const auto found = palette.constFind(characters[x]);
            // Characters the palette lacks leave a gap, but x still advances, so the columns stay
            // aligned.
            if (found != palette.constEnd())
                cells.append(Pixel {x, y, *found});
        }
    }
}

} // namespace

QList<Pixel> PetSpriteLook::pixels() const
{
    return petSprite(kind).pixels(expression, pinch, melt) + decorationPixels();
}

QList<Pixel> PetSpriteLook::decorationPixels() const
{
    QList<Pixel> cells;
    if (!decoration)
        return cells;
    appendRows(cells, decoration->palette, decoration->rows);
    if (still && decoration->stillRows)
        appendRows(cells, decoration->palette, *decoration->stillRows);
    if (melt >= 1) {
        for (Pixel& p : cells)
            p.y += PetDeformation::sag(p.y, melt);
    }
    return cells;
}

} // namespace kerplin
