#pragma once

#include <QString>
#include <QStringView>

namespace kerplin {

// Korean particles follow the last syllable of the word before them: whether it ends in a final
// consonant, and for 로/으로 whether that consonant is ㄹ.
class KoreanParticles
{
public:
    enum class Ending {
        notHangul, // empty, or the last character is not a Hangul syllable
        vowel, // a syllable without a final consonant
        rieul, // final ㄹ
        consonant, // any other final consonant
    };

    static Ending ending(QStringView word);

    // The particle after a name before "함께한 날" and similar: "과" after a syllable with a final
    // consonant, "와" after anything else (an empty or non-Hangul ending included).
    static QString comitativeParticle(QStringView word);

    // The word followed by 로 or 으로; "(으)로" when the word does not end in a Hangul syllable.
    static QString withRo(const QString& word);
};

} // namespace kerplin
