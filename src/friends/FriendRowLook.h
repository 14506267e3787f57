#pragma once

#include "friends/Friend.h"
#include "model/PetExpression.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kerplin {

// What one row of the friends list shows for a friend at an instant: the pet and its badge,
// the name and presence line, and the squish pill. Rows compare looks and redraw only when
// theirs changed.
struct FriendRowLook
{
    static inline const QString squishText = QStringLiteral("꾹");
    static inline const QString sentText = QStringLiteral("보냈어요");
    static inline const QString openHint = QStringLiteral("친구 프로필 보기");
    // A cooling pill, and a resting friend's pet.
    static constexpr double coolingPillOpacity = 0.45;
    static constexpr double restingPetOpacity = 0.55;

    QString id;
    QString name;
    bool working = false;
    PetKind petKind = PetKind::choco;
    std::optional<Decoration> decoration;
    PetExpression expression = PetExpression::normal;
    double petOpacity = 1.0;
    // Only a working friend with an icon shows a badge.
    std::optional<StatusIcon> badge;
    QString badgeAccessibleName;
    QString statusText;
    bool cooling = false;
    QString pillText;
    double pillOpacity = 1.0;
    // The pill's tooltip and the row's squish action: "<name>에게 꾹 보내기".
    QString squishName;

    bool operator==(const FriendRowLook&) const = default;

    static FriendRowLook make(const Friend& shown, bool cooling, const QDateTime& now);
};

} // namespace kerplin
