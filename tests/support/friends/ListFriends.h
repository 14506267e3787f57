#pragma once

#include "friends/Friend.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace kerplin::test {

inline const QDateTime listNow {QDate(2026, 3, 4), QTime(15, 0), Qt::UTC};

// A friend for the list: working (since an hour ago) or resting (seen five minutes ago).
inline Friend listFriend(const QString& id, const QString& name, bool working,
    std::optional<StatusIcon> icon = std::nullopt, PetKind kind = PetKind::choco)
{
    Friend f;
    f.id = id;
    f.name = name;
    f.petKind = kind;
    f.presence = working ? Friend::Presence::working(listNow.addSecs(-3600))
                         : Friend::Presence::away(listNow.addSecs(-300));
    f.statusIcon = icon;
    return f;
}

inline QList<Friend> workingFriends(int count)
{
    QList<Friend> list;
    for (int i = 1; i <= count; ++i)
        list << listFriend(QString::number(i), QStringLiteral("친구%1").arg(i), true);
    return list;
}

} // namespace kerplin::test
