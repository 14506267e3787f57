#pragma once

#include "friends/Friend.h"
#include "friends/FriendRowLook.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace kerplin {

// The friends block's look for the store's state and the two folds: the header's count, the
// working and resting groups, the hidden section, and the list's heights. The list grows with
// its rows up to a cap and scrolls beyond it, so the popover stays small.
struct FriendsListLook
{
    static constexpr int rowHeight = 44;
    static constexpr int titleHeight = 24;
    // The titles and toggles under the rows: the working title and the resting toggle, plus the
    // hidden toggle when there are hidden friends. Counted whether or not they show.
    static constexpr int baseHeight = 48;
    static constexpr int baseHeightWithHidden = 72;
    // Beyond this the list scrolls.
    static constexpr int heightCap = 200;
    // Room under the rows, inside the scrolling frame.
    static constexpr int bottomPadding = 8;

    static inline const QString title = QStringLiteral("친구");
    static inline const QString noFriendsText = QStringLiteral("아직 없음");
    static inline const QString inviteText = QStringLiteral("초대");
    static inline const QString inviteTooltip = QStringLiteral("친구 초대");
    static inline const QString foldText = QStringLiteral("접기 ▴");
    static inline const QString unfoldText = QStringLiteral("펼치기 ▾");

    struct Input
    {
        QList<Friend> friends;
        QSet<QString> cooling;
        int hiddenCount = 0;
        QList<Friend> hiddenFriends;
        bool restingOpen = false;
        bool hiddenOpen = false;
        QDateTime now;
    };

    // "3명", or "아직 없음".
    QString countText;
    // The list (and the invite button) while there is a visible friend, else the empty card.
    bool showsList = false;
    // "작업 중 3".
    QString workingTitle;
    QList<FriendRowLook> working;
    // Empty when nobody rests: then there is no resting toggle.
    QList<FriendRowLook> resting;
    QString restingTitle;
    bool restingOpen = false;
    // The hidden toggle shows while at least one friend is hidden.
    bool showsHidden = false;
    QString hiddenTitle;
    bool hiddenOpen = false;
    // Listed only while the hidden section is open.
    QList<Friend> hiddenRows;
    int contentHeight = 0;
    int frameHeight = 0;
    bool showsIndicators = false;

    bool operator==(const FriendsListLook&) const = default;

    static FriendsListLook make(const Input& input);

    // The list's content height for `rows` unfolded rows.
    static int contentHeightFor(int rows, bool hasHidden);
    // The scrolling frame's height for a content height.
    static int frameHeightFor(int contentHeight);
    static bool showsIndicatorsFor(int contentHeight) { return contentHeight > heightCap; }
    static QString foldLabel(bool open) { return open ? foldText : unfoldText; }
};

} // namespace kerplin
