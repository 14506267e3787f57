#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace kerplin {

class AuthSession;
class FriendStore;

// Routes the addresses the application is opened with (from its command line or forwarded by
// a later start): each, in the order given, goes to the sign-in session, which consumes every
// sign-in callback, and anything else to the friends store as a possible invite link.
class URLRouter
{
public:
    URLRouter(AuthSession& session, FriendStore& friends);

    void open(const QList<QUrl>& urls);
    // As a later start hands them over; text that is no valid address is dropped.
    void open(const QStringList& urls);

private:
    AuthSession& m_session;
    FriendStore& m_friends;
};

} // namespace kerplin
