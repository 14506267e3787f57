#pragma once

#include "friends/Friend.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

namespace kerplin {

// The twelve built-in friends of the sample-friends mode, with presence, status icons and a
// together record that looks lived in, so every friends view can be seen without a service.
class SampleFriends
{
public:
    // Shown as the own invite code when the user has none.
    static const QString inviteCode;

    // The table, ids "1" to "12" in order, with presence instants measured back from `now`; the
    // first wears the winter scarf when `catalog` has it.
    static QList<Friend> friends(const QDateTime& now, const QList<Decoration>& catalog);
    // A record of the last 119 days (today first) for the friend at table position `seed`. It
    // depends only on the seed and each day's distance from today, so it moves with the date.
    static TogetherDays together(int seed, const QDateTime& now, const QTimeZone& zone);
};

} // namespace kerplin
