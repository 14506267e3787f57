/*
 * Builds the Korean announcement of a friend's squishes: the name, a subject particle chosen from
 * the name's last character, and the count only when it is above one.
 */
#include "SquishText.h"

namespace kerplin {

const QString SquishText::unknownSender = QStringLiteral("친구");

QString SquishText::subjectParticle(QStringView name)
{
    if (name.isEmpty())
        return QStringLiteral("가");
    // The last scalar, a surrogate pair taken as one.
    char32_t last = name.back().unicode();
    if (name.size() >= 2 && name.back().isLowSurrogate() && name[name.size() - 2].isHighSurrogate())
        last = QChar::surrogateToUcs4(name[name.size() - 2], name.back());
    constexpr char32_t first = 0xAC00;
    constexpr char32_t lastSyllable = 0xD7A3;
    // Hangul syllables come in runs of 28, one for each possible final, and offset 0 in a run has
    // no final. So U+AC01 (offset 1) takes the final-consonant particle and U+AC1C (offset 28)
    // does not.
    const bool hasFinal = last >= first && last <= lastSyllable && (last - first) % 28 != 0;
    return hasFinal ? QStringLiteral("이") : QStringLiteral("가");
}

QString SquishText::body(const QString& name, qint64 count)
{
    const QString subject = name + subjectParticle(name);
    if (count <= 1)
        return subject + QStringLiteral(" 꾹 눌렀어요");
    return subject + QStringLiteral(" 꾹 ") + QString::number(count) + QStringLiteral("번 눌렀어요");
}

} // namespace kerplin
