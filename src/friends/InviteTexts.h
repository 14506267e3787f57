#pragma once

#include <QString>

namespace kerplin {

// Texts the invite page and the empty friends card share.
struct InviteTexts
{
    static inline const QString myCodeCaption = QStringLiteral("내 초대 코드");
    // Two lines in both places.
    static inline const QString explanation
        = QStringLiteral("친구를 초대하면 서로 작업 중인지 보이고,\n꾹을 보내고, 함께한 날이 쌓여요.");
    static constexpr qreal explanationLineSpacing = 3;
};

} // namespace kerplin
