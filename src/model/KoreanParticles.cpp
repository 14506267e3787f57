/*
 * Classifies a word by its last syllable using Unicode Hangul arithmetic. Precomposed syllables
 * run from U+AC00 to U+D7A3, with 28 final-consonant slots for each, so the offset modulo 28 gives
 * the final: 0 is none and 8 is ㄹ.
 */
#include "KoreanParticles.h"

namespace kerplin {

namespace {
constexpr char16_t firstSyllable = 0xAC00;
constexpr char16_t lastSyllable = 0xD7A3;
constexpr int finalConsonantCount = 28;
constexpr int finalRieul = 8;
} // namespace

KoreanParticles::Ending KoreanParticles::ending(QStringView word)
{
    if (word.isEmpty())
        return Ending::notHangul;
    // Hangul syllables lie in the basic plane, so a trailing surrogate is never one.
    const char16_t last = word.back().unicode();
    if (last < firstSyllable || last > lastSyllable)
        return Ending::notHangul;
    // 가 (0xAC00) gives 0, a vowel; 각 (0xAC01) gives 1, a consonant; 갈 (0xAC08) gives 8, rieul.
    switch ((last - firstSyllable) % finalConsonantCount) {
    case 0:
        return Ending::vowel;
    case finalRieul:
        return Ending::rieul;
    default:
        return Ending::consonant;
    }
}

QString KoreanParticles::comitativeParticle(QStringView word)
{
    const Ending last = ending(word);
    // Here ㄹ counts as a consonant; only 로/으로 treats it like a vowel.
    return last == Ending::consonant || last == Ending::rieul ? QStringLiteral("과") : QStringLiteral("와");
}

QString KoreanParticles::withRo(const QString& word)
{
    switch (ending(word)) {
    case Ending::notHangul:
        // A non-Hangul ending cannot decide, so both forms are written.
        return word + QStringLiteral("(으)로");
    case Ending::vowel:
    case Ending::rieul:
        return word + QStringLiteral("로");
    case Ending::consonant:
        break;
    }
    return word + QStringLiteral("으로");
}

} // namespace kerplin
