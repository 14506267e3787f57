#pragma once

#include <QHash>
#include <QList>

namespace kerplin::testservice {

// Who is friends with whom. A friendship is mutual, but each side keeps its own "hidden" flag:
// hiding a friend takes them out of one's own list and nowhere else.
class Friendships
{
public:
    // False when the two are already friends or are one and the same.
    bool add(qint64 a, qint64 b);
    // False when they were not friends.
    bool remove(qint64 a, qint64 b);
    bool contains(qint64 a, qint64 b) const;

    // The user's friends in the order the friendships were made, hidden ones included.
    QList<qint64> friendsOf(qint64 userId) const;
    bool isHidden(qint64 owner, qint64 friendId) const;
    // False when the two are not friends.
    bool setHidden(qint64 owner, qint64 friendId, bool hidden);
    int hiddenCount(qint64 owner) const;

private:
    struct Side
    {
        qint64 friendId = 0;
        bool hidden = false;
    };
    const Side* find(qint64 owner, qint64 friendId) const;

    QHash<qint64, QList<Side>> m_sides;
};

} // namespace kerplin::testservice
