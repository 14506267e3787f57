#pragma once

#include "model/PetExpression.h"
#include "pixel/Pixel.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kerplin {

// Pixel art stored as text: a palette from one character to a colour text and rows of
// characters from the top. Pets and status icons are 16 x 16; rows may differ in length.
class PixelSprite
{
public:
    using Cell = std::optional<QString>; // a colour text, or none for a transparent cell

    PixelSprite() = default;
    // "." is transparent even when the palette lists it; so is every character the palette
    // lacks. One cell per character of a row text.
    PixelSprite(const QMap<QString, QString>& palette, const QStringList& rows);

    // grid()[y][x] is the cell of column x in row y.
    const QList<QList<Cell>>& grid() const { return m_grid; }
    // The cell at (x, y), or none when it is transparent or outside the grid.
    Cell cell(int x, int y) const;

    // Every coloured cell, rows from the top and cells from the left, with no face painted.
    QList<Pixel> allPixels() const;
    // The coloured cells with the face painted, in the order of allPixels(); pinch and melt
    // (levels of 0 or less do nothing) deform the pet on the grid. Once deformed, no two cells
    // share a position but their order means nothing.
    QList<Pixel> pixels(PetExpression expression, int pinch = 0, int melt = 0) const;

    // The characters of a row text as the user sees them (one cell each).
    static QStringList characters(const QString& text);

private:
    QList<Pixel> withFace(PetExpression expression) const;

    QList<QList<Cell>> m_grid;
};

} // namespace kerplin
