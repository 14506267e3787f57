/*
 * Turns text rows and a palette into a grid of optional colours, one cell per user-visible
 * character, and derives the pet's drawn cells from it. pixels paints the face onto a copy of the
 * grid, then hands the result to PetDeformation, pinching before melting. pinched also receives
 * the unpainted sprite so that it can read its shading colour.
 */
#include "PixelSprite.h"

#include "pixel/PetDeformation.h"

#include <QTextBoundaryFinder>

namespace kerplin {

namespace {

// Used only when the sprite has no colour at (5, 8) or (4, 9).
const QString defaultEyeColor = QStringLiteral("#3A3230");
const QString defaultCheekColor = QStringLiteral("#EFB7A8");

struct Position
{
    int x;
    int y;
};

// The default face of every sprite: two eyes on row 8, two cheeks on row 9.
constexpr Position defaultFace[] = {{5, 8}, {10, 8}, {4, 9}, {11, 9}};

struct Face
{
    QList<Position> eyes;
    QList<Position> cheeks;
};

// Eyes and cheeks for each expression. withFace paints the eyes last, so in the happy face the eye
// at (4, 9) replaces the cheek there.
Face faceOf(PetExpression expression)
{
    switch (expression) {
    case PetExpression::normal:
        return {{{5, 8}, {10, 8}}, {{4, 9}, {11, 9}}};
    case PetExpression::squeeze:
        return {{{4, 8}, {5, 8}, {10, 8}, {11, 8}}, {{4, 9}, {11, 9}}};
    case PetExpression::surprised:
        return {{{5, 7}, {5, 8}, {10, 7}, {10, 8}}, {{4, 9}, {11, 9}}};
    case PetExpression::happy:
        // Chevrons pointing to the middle of the face, the cheeks pushed outward.
        return {{{4, 7}, {5, 8}, {4, 9}, {11, 7}, {10, 8}, {11, 9}}, {{2, 9}, {3, 9}, {12, 9}, {13, 9}}};
    case PetExpression::sleepy:
        // No cheeks, so the cheek cells keep the colour the erasing step gave them.
        return {{{4, 8}, {5, 8}, {10, 8}, {11, 8}}, {}};
    }
    // Reached only for a value outside the listed cases; the face is then only erased.
    return {};
}

} // namespace

PixelSprite::PixelSprite(const QMap<QString, QString>& palette, const QStringList& rows)
{
    m_grid.reserve(rows.size());
    for (const QString& row : rows) {
        QList<Cell> cells;
        // Split into grapheme clusters, so a character built from several code units still fills
        // one cell.
        for (const QString& character : characters(row)) {
            const auto found = palette.constFind(character);
            if (character == u"." || found == palette.constEnd())
                cells.append(std::nullopt);
            else
                cells.append(*found);
        }
        m_grid.append(cells);
    }
}

QStringList PixelSprite::characters(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

PixelSprite::Cell PixelSprite::cell(int x, int y) const
{
    // Checked against the row's own length, since rows may differ in length.
    if (y < 0 || y >= m_grid.size() || x < 0 || x >= m_grid[y].size())
        return std::nullopt;
    return m_grid[y][x];
}

QList<Pixel> PixelSprite::allPixels() const
{
    QList<Pixel> result;
    for (int y = 0; y < m_grid.size(); ++y) {
        const QList<Cell>& row = m_grid[y];
        for (int x = 0; x < row.size(); ++x) {
            if (row[x])
                result.append(Pixel {x, y, *row[x]});
        }
    }
    return result;
}

QList<Pixel> PixelSprite::withFace(PetExpression expression) const
{
    // Colours come from the unchanged sprite; painting goes to a copy. A sprite too small for a
    // face simply lacks the cells that would fall outside it.
    const QString eye = cell(5, 8).value_or(defaultEyeColor);
    const QString cheek = cell(4, 9).value_or(defaultCheekColor);
    PixelSprite copy = *this;
    const auto paint = [&copy](Position p, const QString& hex) {
        // Skips cells beyond a row's end or past the last row. Positions here are never negative,
        // so there is no lower check.
        if (p.y < copy.m_grid.size() && p.x < copy.m_grid[p.y].size())
            copy.m_grid[p.y][p.x] = hex;
    };
    for (const Position p : defaultFace) {
        // Erases the default face by copying each position's inward neighbour from the original
        // sprite: (5, 8) takes (6, 8), and (11, 9) takes (10, 9). A transparent neighbour falls
        // back to the eye colour.
        const int inward = p.x < 8 ? p.x + 1 : p.x - 1;
        paint(p, cell(inward, p.y).value_or(eye));
    }
    const Face face = faceOf(expression);
    for (const Position p : face.cheeks)
        paint(p, cheek);
    for (const Position p : face.eyes)
        paint(p, eye);
    return copy.allPixels();
}

QList<Pixel> PixelSprite::pixels(PetExpression expression, int pinch, int melt) const
{
    // Each deformation runs only for a positive level, the same levels those functions act on.
    QList<Pixel> result = withFace(expression);
    if (pinch >= 1)
        result = PetDeformation::pinched(*this, std::move(result), pinch);
    if (melt >= 1)
        result = PetDeformation::melted(std::move(result), melt);
    return result;
}

} // namespace kerplin
