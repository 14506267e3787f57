/*
 * Finds the piece at an offset by listing every piece edge in one QTextBoundaryFinder walk and
 * taking the pair of edges around the offset. before() and after() call at() again one position
 * outside the current piece. Boundary types other than character, word and sentence cover the
 * whole text.
 */
#include "TextBoundaries.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace kerplin {

namespace {

bool isWholeText(QAccessible::TextBoundaryType type)
{
    return type != QAccessible::CharBoundary && type != QAccessible::WordBoundary
        && type != QAccessible::SentenceBoundary;
}

QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        // Characters are taken as graphemes, so a combining sequence counts as one character.
        return QTextBoundaryFinder::Grapheme;
    }
}

// Where pieces of `type` start or end in `text`, in order, its two ends included. One walk
// forward, each step at least a character on, and never more steps than characters.
QList<int> edges(const QString& text, QAccessible::TextBoundaryType type)
{
    const int length = int(text.size());
    QList<int> found {0};
    QTextBoundaryFinder finder(finderType(type), text);
    int last = 0;
    for (int steps = 0; steps < length; ++steps) {
        const int position = int(finder.toNextBoundary());
        // Past the last boundary toNextBoundary returns −1, which also ends the walk.
        if (position <= last || position > length)
            break;
        last = position;
        const auto reasons = finder.boundaryReasons();
        // Only positions that start or end an item are kept as edges.
        if (reasons & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
            found.append(position);
    }
    // The text's end is always an edge, even when the walk stopped early.
    if (found.last() != length)
        found.append(length);
    return found;
}

bool isInside(const QString& text, int offset)
{
    return offset >= 0 && offset <= text.size();
}

} // namespace

TextBoundaries::Range TextBoundaries::at(const QString& text, int offset, QAccessible::TextBoundaryType type)
{
    const int length = int(text.size());
    if (!isInside(text, offset))
        return {};
    if (isWholeText(type))
        return {0, length};
    if (offset == length)
        return {length, length};
    const QList<int> all = edges(text, type);
    Range range {0, length};
    // With edges 0, 2, 3, 5 (as for "ab cd" by word), offset 4 gives start 3 and end 5. An offset
    // on an edge starts the piece there.
    for (int edge : all) {
        if (edge <= offset)
            range.start = edge;
        else {
            range.end = edge;
            break;
        }
    }
    return range;
}

TextBoundaries::Range TextBoundaries::before(
    const QString& text, int offset, QAccessible::TextBoundaryType type)
{
    if (!isInside(text, offset))
        return {};
    if (isWholeText(type))
        return {0, 0};
    const Range current = at(text, offset, type);
    if (current.start <= 0)
        return {0, 0};
    // One before the current start lies inside the previous piece.
    return at(text, current.start - 1, type);
}

TextBoundaries::Range TextBoundaries::after(
    const QString& text, int offset, QAccessible::TextBoundaryType type)
{
    const int length = int(text.size());
    if (!isInside(text, offset))
        return {};
    if (isWholeText(type))
        return {length, length};
    const Range current = at(text, offset, type);
    if (current.end >= length)
        return {length, length};
    // The current end is where the next piece starts.
    return at(text, current.end, type);
}

QString TextBoundaries::slice(const QString& text, Range range)
{
    // The error range's −1 values are caught here and give an empty text.
    if (range.start < 0 || range.end < range.start)
        return {};
    return text.mid(range.start, range.end - range.start);
}

} // namespace kerplin
