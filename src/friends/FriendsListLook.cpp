/*
 * Builds the friends list from the visible friends, the cooldowns, the hidden count and which
 * sections are open, then sizes the list from the rows it shows. Each friend becomes a
 * FriendRowLook and goes to the working or resting section by its presence.
 */
#include "FriendsListLook.h"

#include <algorithm>

namespace kerplin {

int FriendsListLook::contentHeightFor(int rows, bool hasHidden)
{
    return rows * rowHeight + (hasHidden ? baseHeightWithHidden : baseHeight);
}

int FriendsListLook::frameHeightFor(int contentHeight)
{
    // Content taller than heightCap is cut to heightCap before bottomPadding is added.
    return std::min(contentHeight, heightCap) + bottomPadding;
}

FriendsListLook FriendsListLook::make(const Input& input)
{
    FriendsListLook look;
    const int visible = int(input.friends.size());
    look.showsList = visible > 0;
    // Example: three friends give "3명"; no friends give noFriendsText and no list.
    look.countText = visible > 0 ? QString::number(visible) + QStringLiteral("명") : noFriendsText;
    for (const Friend& shown : input.friends) {
        FriendRowLook row = FriendRowLook::make(shown, input.cooling.contains(shown.id), input.now);
        (row.working ? look.working : look.resting).append(std::move(row));
    }
    look.workingTitle = QStringLiteral("작업 중 ") + QString::number(look.working.size());
    look.restingTitle = QStringLiteral("쉬는 중 ") + QString::number(look.resting.size());
    look.restingOpen = input.restingOpen;
    look.showsHidden = input.hiddenCount >= 1;
    look.hiddenTitle = QStringLiteral("숨긴 친구 ") + QString::number(input.hiddenCount);
    // The hidden section opens only when something is hidden, whatever input.hiddenOpen asks.
    look.hiddenOpen = input.hiddenOpen && look.showsHidden;
    if (look.hiddenOpen)
        look.hiddenRows = input.hiddenFriends;

    // Resting rows count only while their section is open; hidden rows count only while it is
    // open, since hiddenRows stays empty otherwise.
    const int rows = int(look.working.size()) + (look.restingOpen ? int(look.resting.size()) : 0)
        + int(look.hiddenRows.size());
    // Example: 2 working rows, resting closed and nothing hidden give 2 * rowHeight + baseHeight.
    look.contentHeight = contentHeightFor(rows, input.hiddenCount > 0);
    look.frameHeight = frameHeightFor(look.contentHeight);
    look.showsIndicators = showsIndicatorsFor(look.contentHeight);
    return look;
}

} // namespace kerplin
