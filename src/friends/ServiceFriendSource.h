#pragma once

#include "friends/FriendSource.h"

namespace kerplin {

class APIError;

// The friends list as the service keeps it: loads of the list and today's mate, realtime
// events applied to it, and each change of the user's sent on. When the service refuses a
// change, the list is reloaded from it. Background failures are logged and dropped; the next
// trigger loads again.
class ServiceFriendSource final : public FriendSource
{
public:
    ServiceFriendSource(FriendStore& store, const FriendStore::Services& services);

    bool countsAsSignedIn() const override;
    void signedInChanged(bool signedIn) override;
    void refresh() override;
    QCoro::Task<> reload() override;
    void apply(const RealtimeMessage::PresenceChanged& change, const QDateTime& now) override;
    void apply(const RealtimeMessage::WorkStarted& start) override;

    void squish(const QString& friendID) override;
    void hide(const QString& friendID) override;
    void unhide(const QString& friendID) override;
    void unfriend(const QString& friendID) override;
    QCoro::Task<bool> loadHidden() override;
    QCoro::Task<> loadTogether(Friend with, CancelToken cancel) override;
    QCoro::Task<std::optional<QString>> join(QString code) override;
    int togetherDaysThisWeek() const override;

private:
    // Whether an answer asked for in `session` may still be applied: the user has not signed
    // out (or in again) since.
    bool isCurrent(quint64 session) const;

    QCoro::Task<> load(CancelToken cancel);
    QCoro::Task<> loadMate(CancelToken cancel, quint64 session);
    QCoro::Task<> postSquish(QString friendID, qint64 numericID);
    QCoro::Task<> postHide(qint64 numericID);
    QCoro::Task<> postUnhide(qint64 numericID);
    QCoro::Task<> postUnfriend(qint64 numericID);

    FriendStore& m_store;
    const FriendStore::Services& m_services;
    // The load started by the latest refresh; cancelled by the next one and by sign-out.
    CancelToken m_refresh;
    // Moves at every change of the sign-in flag, so an answer can tell it outlived its session.
    quint64 m_session = 0;
};

} // namespace kerplin
