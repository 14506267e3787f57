#pragma once

#include <QAccessible>
#include <QString>

namespace kerplin {

// The piece of a text (a character, a word, a sentence, the line) at, before or after an offset,
// as assistive technology asks a text field for it. Every answer takes at most a walk through the
// text: Qt 6.4's own answer for the word at the text's end never returns.
//
// Offsets run from 0 to the text's length. The piece at the length is empty there; a piece that
// does not exist (nothing before the first word) is empty at the nearest end; an offset outside
// the text is an error, start and end -1.
class TextBoundaries final
{
public:
    struct Range
    {
        int start = -1;
        int end = -1;

        bool operator==(const Range&) const = default;
    };

    static Range at(const QString& text, int offset, QAccessible::TextBoundaryType type);
    static Range before(const QString& text, int offset, QAccessible::TextBoundaryType type);
    static Range after(const QString& text, int offset, QAccessible::TextBoundaryType type);

    // The text of `range` in `text`; empty for an error.
    static QString slice(const QString& text, Range range);
};

} // namespace kerplin
