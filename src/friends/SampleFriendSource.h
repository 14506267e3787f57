#pragma once

#include "friends/FriendSource.h"

namespace kerplin {

// The twelve built-in sample friends (SampleFriends), shown without a service: nothing is sent
// anywhere and the user counts as signed in. Loads and realtime events change nothing; a
// squish only cools down; hiding is kept in the settings; joining is refused.
class SampleFriendSource final : public FriendSource
{
public:
    // Joining is refused with this.
    static const QString joinMessage;

    // Fills `store` with the sample friends at once.
    SampleFriendSource(FriendStore& store, const FriendStore::Services& services);

    bool countsAsSignedIn() const override { return true; }
    void signedInChanged(bool) override { }
    void refresh() override { }
    QCoro::Task<> reload() override;
    void apply(const RealtimeMessage::PresenceChanged&, const QDateTime&) override { }
    void apply(const RealtimeMessage::WorkStarted&) override { }

    void squish(const QString&) override { }
    void hide(const QString& friendID) override;
    void unhide(const QString& friendID) override;
    void unfriend(const QString&) override { }
    QCoro::Task<bool> loadHidden() override;
    QCoro::Task<> loadTogether(Friend with, CancelToken cancel) override;
    QCoro::Task<std::optional<QString>> join(QString code) override;
    // The days of this week with minutes in any sample record.
    int togetherDaysThisWeek() const override;

private:
    // Fills the store from the table, leaving out the hidden ones.
    void load();

    FriendStore& m_store;
    const FriendStore::Services& m_services;
};

} // namespace kerplin
