#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace kerplin::testservice {

class RealtimeHub;
class ServiceState;
struct Squish;

// Pushes what friends must hear of to their open sockets:
// - "presence.changed" (and "friend.workStarted" when work begins) to every friend who has not
//   hidden the user;
// - "friend.added" and "friend.removed", with {"friendId": the other side}, to both sides;
// - "squish.received" to the receiver;
// - "squish.pending" to a socket that opens while squishes wait for its user.
class FriendEvents : public QObject
{
    Q_OBJECT
public:
    FriendEvents(ServiceState& state, RealtimeHub& hub, QObject* parent = nullptr);

private:
    void presenceChanged(qint64 userId, bool workStarted);
    void friendship(const QString& type, qint64 a, qint64 b);
    void squishSent(const Squish& squish);
    QList<QJsonObject> greeting(qint64 userId) const;
    void push(qint64 userId, const QString& type, const QJsonObject& data);
    static QJsonObject frame(const QString& type, const QJsonObject& data);

    ServiceState& m_state;
    RealtimeHub& m_hub;
};

} // namespace kerplin::testservice
