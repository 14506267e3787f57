/*
 * Keeps friendships as per-user lists of sides in one hash: each friendship puts a side under each
 * of the two users, each side with its own hidden flag. add and remove always change both lists
 * together, so contains(a, b) and contains(b, a) agree. find is the one lookup the queries share.
 */
#include "Friendships.h"

#include <algorithm>

namespace kerplin::testservice {

// Linear scan of the owner's list; nullptr when the owner has no list or no side for that friend.
// The pointer is into the list and goes stale once that list changes.
const Friendships::Side* Friendships::find(qint64 owner, qint64 friendId) const
{
    const auto it = m_sides.constFind(owner);
    if (it == m_sides.constEnd())
        return nullptr;
    const auto side = std::find_if(
        it->cbegin(), it->cend(), [friendId](const Side& each) { return each.friendId == friendId; });
    return side == it->cend() ? nullptr : &*side;
}

bool Friendships::add(qint64 a, qint64 b)
{
    // Self-friendship and duplicates are refused here, so each owner holds at most one side per
    // friend.
    if (a == b || contains(a, b))
        return false;
    m_sides[a].append(Side {b, false});
    m_sides[b].append(Side {a, false});
    return true;
}

bool Friendships::remove(qint64 a, qint64 b)
{
    if (!contains(a, b))
        return false;
    // The emptied list stays in the hash; friendsOf and hiddenCount treat it like no list at all.
    m_sides[a].removeIf([b](const Side& side) { return side.friendId == b; });
    m_sides[b].removeIf([a](const Side& side) { return side.friendId == a; });
    return true;
}

bool Friendships::contains(qint64 a, qint64 b) const
{
    return find(a, b) != nullptr;
}

QList<qint64> Friendships::friendsOf(qint64 userId) const
{
    QList<qint64> ids;
    for (const Side& side : m_sides.value(userId))
        ids.append(side.friendId);
    return ids;
}

bool Friendships::isHidden(qint64 owner, qint64 friendId) const
{
    const Side* side = find(owner, friendId);
    return side && side->hidden;
}

bool Friendships::setHidden(qint64 owner, qint64 friendId, bool hidden)
{
    if (!contains(owner, friendId))
        return false;
    // Goes through the owner's list; since add allows one side per friend, at most one side
    // changes.
    for (Side& side : m_sides[owner]) {
        if (side.friendId == friendId)
            side.hidden = hidden;
    }
    return true;
}

int Friendships::hiddenCount(qint64 owner) const
{
    // value() gives an empty list for an unknown owner, so the count is 0.
    const QList<Side> sides = m_sides.value(owner);
    return static_cast<int>(
        std::count_if(sides.cbegin(), sides.cend(), [](const Side& s) { return s.hidden; }));
}

} // namespace kerplin::testservice
