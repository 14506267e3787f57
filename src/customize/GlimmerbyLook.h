#pragma once

#include "customize/GlimmerbySeason.h"

#include <QDate>
#include <QString>

namespace kerplin {

// What the today's-mate page shows that depends on the day and the user's name, worked out
// anew each time the page is brought up to date.
struct GlimmerbyLook
{
    static inline const QString title = QStringLiteral("오늘의 글리머비");
    static inline const QString lineText = QStringLiteral("오늘 가장 오래 곁에 있었어요");
    static inline const QString shareText = QStringLiteral("공유하기");
    static inline const QString noteText
        = QStringLiteral("이 화면은 나만 봐요. 말랑이를 누르면 꾹이 전해져요.");
    static inline const QString ownNameFallback = QStringLiteral("나");
    // Shown on the share button for a moment after a menu item worked, and as the error line
    // when it did not.
    static inline const QString copiedText = QStringLiteral("복사했어요");
    static inline const QString savedText = QStringLiteral("저장했어요");
    static inline const QString copyFailedText = QStringLiteral("이미지를 복사하지 못했어요");
    static inline const QString saveFailedText = QStringLiteral("이미지를 저장하지 못했어요");

    QDate today;
    GlimmerbySeason season = GlimmerbySeason::spring;
    QString dateText;
    QString myName;

    static GlimmerbyLook make(const QDate& today, const QString& nickname);
    bool operator==(const GlimmerbyLook&) const = default;
};

} // namespace kerplin
