/*
 * Reshapes a pet's cell list on the grid in two separate steps, which PixelSprite::pixels runs
 * with pinching before melting. pinched splits the cells into rows held in a QMap, so rows come
 * back top to bottom; it trims and recolours the ends of the waist rows and widens rows 5 and 12.
 * melted writes every cell into a map keyed by row, then column, so a later write replaces an
 * earlier one. It returns one cell per position in that order.
 */
#include "PetDeformation.h"

#include "pixel/PixelSprite.h"

#include <QMap>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace kerplin {

namespace {

// Drip and puddle colours: meltDark ends each side run and fills the puddle under columns 4 to 11,
// and meltLight is used elsewhere.
const QString meltLight = QStringLiteral("#DCEEF4");
const QString meltDark = QStringLiteral("#A9CCD9");

// True for the default eye and cheek positions (5, 8), (10, 8), (4, 9) and (11, 9), which the
// waist shading must leave as painted.
bool isFaceCell(const Pixel& p)
{
    return (p.y == 8 && (p.x == 5 || p.x == 10)) || (p.y == 9 && (p.x == 4 || p.x == 11));
}

void sortByColumn(QList<Pixel>& row)
{
    std::stable_sort(row.begin(), row.end(), [](const Pixel& a, const Pixel& b) { return a.x < b.x; });
}

} // namespace

QList<Pixel> PetDeformation::pinched(const PixelSprite& sprite, QList<Pixel> faced, int level)
{
    if (level < 1)
        return faced;
    const bool strong = level >= 2;

    QMap<int, QList<Pixel>> rows;
    for (Pixel& p : faced)
        rows[p.y].append(std::move(p));

    // Row to the number of cells taken from each of its ends.
    const QList<std::pair<int, int>> removal = strong
        ? QList<std::pair<int, int>> {{8, 1}, {9, 2}, {10, 2}, {11, 1}}
        : QList<std::pair<int, int>> {{9, 1}, {10, 1}};
    // The shading colour comes from the unpainted sprite: column 7 of row 12, else the eye cell
    // (5, 8), else a fixed colour.
    const QString shade = sprite.cell(7, 12).value_or(sprite.cell(5, 8).value_or(QStringLiteral("#3A3230")));
    for (const auto& [y, n] : removal) {
        auto found = rows.find(y);
        if (found == rows.end())
            continue;
        QList<Pixel> row = *found;
        sortByColumn(row);
        // A row too short to lose its ends keeps its shape.
        if (row.size() <= 2 * n + 2)
            continue;
        // Drops n cells from each end: a 12-cell row on columns 2 to 13 with n = 2 keeps columns 4
        // to 11.
        row = row.mid(n, row.size() - 2 * n);
        // Only the strong pinch shades, and only rows 9 and 10. On row 9 the new ends fall on the
        // cheeks at 4 and 11 and keep their colour, while row 10's ends at the same columns are
        // shaded.
        if (strong && (y == 9 || y == 10)) {
            for (Pixel* end : {&row.first(), &row.last()}) {
                if (!isFaceCell(*end))
                    end->hex = shade;
            }
        }
        *found = row;
    }

    // Rows 5 and 12 gain one cell beyond each end in that end's colour, so columns 3 to 12 become
    // 2 to 13.
    if (strong) {
        for (const int y : {5, 12}) {
            auto found = rows.find(y);
            if (found == rows.end() || found->isEmpty())
                continue;
            sortByColumn(*found);
            const Pixel left = found->first();
            const Pixel right = found->last();
            found->prepend(Pixel {left.x - 1, y, left.hex});
            found->append(Pixel {right.x + 1, y, right.hex});
        }
    }

    QList<Pixel> result;
    // Rows join in ascending order; a row left untouched keeps its input order.
    for (const QList<Pixel>& row : std::as_const(rows))
        result.append(row);
    return result;
}

// Rows 10 and below stay put. At levels 1 and 2, rows up to 5 sink one row and rows 6 to 9 don't
// move; from level 3 they sink two and one.
int PetDeformation::sag(int row, int level)
{
    if (level < 1 || row >= 10)
        return 0;
    const int drop = level <= 2 ? 1 : 2;
    return row <= 5 ? drop : drop - 1;
}

QList<Pixel> PetDeformation::melted(const QList<Pixel>& cells, int level)
{
    if (level < 1)
        return cells;

    // Lowest rows first, so that a sinking upper cell covers the cell it lands on.
    QList<Pixel> ordered = cells;
    std::stable_sort(
        ordered.begin(), ordered.end(), [](const Pixel& a, const Pixel& b) { return a.y > b.y; });
    std::map<std::pair<int, int>, QString> map; // (y, x) to colour; a later write wins
    for (const Pixel& p : std::as_const(ordered))
        map[{p.y + sag(p.y, level), p.x}] = p.hex;

    if (level >= 2) {
        // The base spreads by one cell at each side, both in the colour of its leftmost cell.
        for (const int y : {12, 13}) {
            // Both bounds use the smallest column, so the range holds every key of row y.
            const auto first = map.lower_bound({y, std::numeric_limits<int>::min()});
            const auto end = map.lower_bound({y + 1, std::numeric_limits<int>::min()});
            if (first == end)
                continue;
            const int left = first->first.second;
            const int right = std::prev(end)->first.second;
            const QString hex = first->second;
            map[{y, left - 1}] = hex;
            map[{y, right + 1}] = hex;
        }
    }

    // The same depth sag gives rows up to 5; the side runs move down with it.
    const int drop = level <= 2 ? 1 : 2;
    struct Run
    {
        int x;
        int top;
        int length;
    };
    // At level 3 (drop 2), the left run fills column 1 on rows 9 to 11 and the right run fills
    // column 14 on rows 10 to 12. Columns 5 and 10 get level - 2 cells from row 14, so none below
    // level 3. Runs overwrite cells; the puddle after them does not.
    const Run runs[] = {{1, drop + 7, level}, {14, drop + 8, level}, {5, 14, level - 2}, {10, 14, level - 2}};
    for (const Run& run : runs) {
        for (int i = 0; i < run.length; ++i)
            map[{run.top + i, run.x}] = i == run.length - 1 ? meltDark : meltLight;
    }

    // The puddle fills only what is still empty.
    for (int x = 4 - level; x <= 11 + level; ++x)
        map.try_emplace({14, x}, x >= 4 && x <= 11 ? meltDark : meltLight);
    // From level 3 a second, light row 15 spans columns 5 - level to 10 + level, e.g. 2 to 13 at
    // level 3.
    if (level >= 3) {
        for (int x = 5 - level; x <= 10 + level; ++x)
            map.try_emplace({15, x}, meltLight);
    }

    // Map order gives rows top to bottom and columns left to right.
    QList<Pixel> result;
    result.reserve(static_cast<qsizetype>(map.size()));
    for (const auto& [position, hex] : map)
        result.append(Pixel {position.second, position.first, hex});
    return result;
}

} // namespace kerplin
