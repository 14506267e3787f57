#pragma once

#include <QString>
#include <QStringView>

namespace kerplin {

// The length limit of a nickname, counted in characters as the user sees them (grapheme
// clusters): a family emoji or a Hangul syllable typed as jamo counts one.
class NicknameLimit
{
public:
    static constexpr int maxCharacters = 12;

    // The number of user-perceived characters in `text`.
    static int length(QStringView text);
    // `text` cut to its first `max` user-perceived characters; unchanged when it is no longer.
    static QString limited(const QString& text, int max = maxCharacters);
};

} // namespace kerplin
