/*
 * Routes each opened address in order: the sign-in session tries it first, and any it declines
 * goes to the friends store.
 */
#include "URLRouter.h"

#include "core/AuthSession.h"
#include "friends/FriendStore.h"

namespace kerplin {

URLRouter::URLRouter(AuthSession& session, FriendStore& friends)
    : m_session(session)
    , m_friends(friends)
{ }

void URLRouter::open(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!m_session.handleCallback(url))
            m_friends.openInviteLink(url);
    }
}

void URLRouter::open(const QStringList& urls)
{
    QList<QUrl> parsed;
    for (const QString& text : urls) {
        const QUrl url(text);
        // Text that does not make a valid URL is dropped.
        if (url.isValid())
            parsed.append(url);
    }
    open(parsed);
}

} // namespace kerplin
