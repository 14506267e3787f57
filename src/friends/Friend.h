#pragma once

#include "api/FriendAPI.h"
#include "api/MeAPI.h"
#include "model/Decoration.h"
#include "model/PetKind.h"
#include "model/StatusIcon.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace kerplin {

// One friend as the friends views, the pets on the desktop and the squish inbox see them.
// Identified by `id`, the service's 64-bit friend id in decimal text.
struct Friend
{
    // Working since an instant, or away and last seen at one.
    struct Presence
    {
        enum class Kind { working, away };

        Kind kind = Kind::away;
        QDateTime at;

        static Presence working(const QDateTime& since) { return {Kind::working, since}; }
        static Presence away(const QDateTime& lastSeen) { return {Kind::away, lastSeen}; }
        bool isWorking() const { return kind == Kind::working; }

        bool operator==(const Presence&) const = default;
    };

    // Stands in for a nickname the service does not send.
    static const QString unnamed;
    // A nickname longer than this is cut: the lists have no room for more, and a hostile
    // service must not make the app hold arbitrarily long texts.
    static constexpr int nameLengthLimit = 64;

    QString id;
    QString name;
    PetKind petKind = PetKind::choco;
    std::optional<Decoration> decoration;
    Presence presence;
    std::optional<StatusIcon> statusIcon;

    bool operator==(const Friend&) const = default;

    // A friend of the friends list. Only "WORKING" (exactly) is working; a missing instant is
    // taken as `now`. Unknown pet kinds become choco, unknown icons none, and a decoration not
    // in `catalog` none.
    static Friend fromServer(
        const FriendAPI::Summary& summary, const QDateTime& now, const QList<Decoration>& catalog);
    // Today's mate as the service names it: away since `now`, without a status icon.
    static Friend fromMate(
        const MeAPI::TodayMate::Mate& mate, const QDateTime& now, const QList<Decoration>& catalog);
    // The service's nickname as shown: the stand-in when absent, cut at the limit.
    static QString nameFromServer(const std::optional<QString>& nickname);
    // The kind a service text names in any case, else `fallback`.
    static PetKind petKindFromServer(QStringView text, PetKind fallback = PetKind::choco);
    // The icon whose raw value is exactly `text`, else none.
    static std::optional<StatusIcon> statusIconFromServer(const std::optional<QString>& text);

    // The one-line presence text of the list and the profile, measured at `now`:
    // "작업 중 · 1시간 2분", "쉬는 중 · 5분 전". An instant after `now` counts as now.
    QString statusText(const QDateTime& now) const;

    // What sends this friend a squish is called wherever it stands (the list's pill, the
    // profile's button, today's mate's pet, the pet on the desktop): "<name>에게 꾹 보내기".
    QString squishActionName() const;

    // The id as the service's number: an optional sign and decimal digits within 64 bits.
    static std::optional<qint64> numericID(QStringView id);
};

// Minutes worked together with one friend per local day, keyed by the instant the day starts
// in the user's time zone. A day without an entry has no record.
using TogetherDays = QMap<QDateTime, int>;

} // namespace kerplin
