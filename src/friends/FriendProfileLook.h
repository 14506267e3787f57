#pragma once

#include "friends/Friend.h"
#include "model/PetExpression.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kerplin {

// What a friend's profile page shows for the friend, the squish cooldown and the unfriend
// question, at one instant. Colours are named by role and resolved when drawn.
struct FriendProfileLook
{
    static inline const QString title = QStringLiteral("친구");
    static inline const QString squishText = QStringLiteral("꾹 보내기");
    static inline const QString coolingText = QStringLiteral("꾹 보냈어요");
    static inline const QString hideText = QStringLiteral("목록에서 숨기기");
    static inline const QString hideHelp = QStringLiteral("친구 관계와 함께한 날은 그대로예요");
    static inline const QString unfriendText = QStringLiteral("친구 끊기");
    static inline const QString confirmText = QStringLiteral("끊기");
    static inline const QString cancelText = QStringLiteral("취소");
    static constexpr double awayPetOpacity = 0.55;
    static constexpr double coolingOpacity = 0.45;

    QString name;
    PetKind petKind = PetKind::choco;
    std::optional<Decoration> decoration;
    PetExpression petExpression = PetExpression::normal;
    double petOpacity = 1.0;
    // Only for a working friend with an icon.
    std::optional<StatusIcon> badge;
    QString badgeAccessibleName;
    bool away = false; // the dot and the presence text take the caption colour
    QString presenceText;
    QString squishButtonText;
    bool squishEnabled = true;
    double squishOpacity = 1.0;
    QString squishAccessibleName;
    QString explanation;
    bool confirmingUnfriend = false;
    // "모찌와 친구를 끊을까요?"
    QString unfriendQuestion;

    bool operator==(const FriendProfileLook&) const = default;

    static FriendProfileLook make(
        const Friend& shown, bool cooling, bool confirmingUnfriend, const QDateTime& now);
};

} // namespace kerplin
