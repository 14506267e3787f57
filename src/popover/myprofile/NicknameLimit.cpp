/*
 * Counts and cuts nickname text by grapheme cluster with Qt's grapheme boundary finder. length()
 * counts every boundary after the start. limited() keeps the text up to the boundary that closes
 * the max-th cluster, so a cut never splits an emoji or a syllable.
 */
#include "NicknameLimit.h"

#include <QTextBoundaryFinder>

namespace kerplin {

namespace {
// The position after the `count`th character, or -1 when the text has fewer.
qsizetype endOfCharacter(QStringView text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    int seen = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++seen == count)
            return finder.position();
    }
    return -1;
}
} // namespace

int NicknameLimit::length(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    int count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QString NicknameLimit::limited(const QString& text, int max)
{
    // A zero or negative limit gives empty text before any finder is built.
    if (max <= 0)
        return {};
    const qsizetype end = endOfCharacter(text, max);
    // A text of exactly `max` clusters ends on its last boundary, so left() returns it whole.
    return end < 0 ? text : text.left(end);
}

} // namespace kerplin
