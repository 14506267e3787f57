#pragma once

#include <QString>
#include <QStringView>

namespace kerplin {

// The line that announces a friend's squishes: "모모가 꾹 눌렀어요", "하늘이 꾹 3번 눌렀어요".
class SquishText
{
public:
    // The name to show for a sender missing from the friends list.
    static const QString unknownSender;

    // "이" after a Hangul syllable with a final consonant, "가" after anything else (another
    // syllable, a Latin letter, a digit, nothing).
    static QString subjectParticle(QStringView name);
    // The name, its particle and the count: no number for one squish.
    static QString body(const QString& name, qint64 count);
};

} // namespace kerplin
