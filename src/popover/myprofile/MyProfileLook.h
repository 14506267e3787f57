#pragma once

#include "model/ActivityStatus.h"
#include "model/StatusIcon.h"
#include "pet/PetSpriteLook.h"

#include <QString>

#include <optional>

namespace kerplin {

// What the own profile page shows around its nickname, day box and invite code at one moment,
// from the stores' values: the pet on its card with the status badge, the pet line and this
// week's totals. Colours are named by role and resolved when drawn.
struct MyProfileLook
{
    static inline const QString title = QStringLiteral("내 프로필");
    static inline const QString changePetText = QStringLiteral("꾸미기 ›");

    // What the page reads of the stores.
    struct Inputs
    {
        PetKind petKind = PetKind::choco;
        ActivityStatus status = ActivityStatus::working;
        std::optional<StatusIcon> statusIcon;
        std::optional<Decoration> decoration;
        qint64 weekSeconds = 0;
        bool hasFriends = false;
        int togetherDaysThisWeek = 0;
    };

    PetSpriteLook pet;
    // Only while working with an icon.
    std::optional<StatusIcon> badge;
    QString badgeAccessibleName;
    // "초코와 함께 ·".
    QString petLine;

    QString weekTime;
    // "친구와 3일", only with friends.
    std::optional<QString> together;

    bool operator==(const MyProfileLook&) const = default;

    static MyProfileLook make(const Inputs& inputs);
    static QString petLineText(PetKind kind);
};

} // namespace kerplin
