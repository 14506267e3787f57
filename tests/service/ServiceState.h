#pragma once

#include "Friendships.h"
#include "ServiceClock.h"
#include "ServiceUser.h"
#include "SignInCodes.h"
#include "Squishes.h"
#include "TokenRegistry.h"

#include <QHash>
#include <QObject>

#include <map>
#include <optional>

namespace kerplin::testservice {

// Everything the service knows: accounts, tokens, sign-in codes, friendships and squishes, its
// clock and the switches tests turn. The route areas read and change it; it knows nothing of
// HTTP. Changes that friends must hear of are signalled, and FriendEvents pushes them out.
class ServiceState : public QObject
{
    Q_OBJECT
public:
    struct NewUser
    {
        std::optional<QString> nickname;
        QString petKind = QStringLiteral("CHOCO");
        QString timezone = QStringLiteral("UTC");
    };

    // Ids start above 2^32 so that a client squeezing them into 32 bits shows at once.
    static constexpr qint64 firstUserId = (qint64(1) << 32) + 1;

    explicit ServiceState(QObject* parent = nullptr);

    ServiceClock& clock() { return m_clock; }
    const ServiceClock& clock() const { return m_clock; }
    QDateTime now() const { return m_clock.now(); }
    TokenRegistry& tokens() { return m_tokens; }
    SignInCodes& signInCodes() { return m_codes; }

    ServiceUser& addUser(const NewUser& newUser);
    ServiceUser* user(qint64 id);
    const ServiceUser* user(qint64 id) const;
    const std::map<qint64, ServiceUser>& users() const { return m_users; }
    QString freshInviteCode() const;

    IssuedTokens issueTokens(qint64 userId);
    qint64 accessTokenLifetime() const { return m_accessLifetime; }
    void setAccessTokenLifetime(qint64 seconds) { m_accessLifetime = seconds; }
    // How long before its access token runs out an open socket is told "token.expiring".
    qint64 tokenExpiringLead() const { return m_expiringLead; }
    void setTokenExpiringLead(qint64 seconds) { m_expiringLead = seconds; }
    // The account the browser page signs in; none makes a new account per sign-in.
    std::optional<qint64> signInUser() const { return m_signInUser; }
    void setSignInUser(std::optional<qint64> id) { m_signInUser = id; }

    void rejectSegment(const QString& clientSegmentId, const QString& reason);
    std::optional<QString> rejectionFor(const QString& clientSegmentId) const;
    // A strict service refuses a whole upload with 400 "INVALID_INPUT" when any segment's end is
    // not after its start, instead of rejecting that segment alone.
    bool refusesFlatSegments() const { return m_refuseFlatSegments; }
    void setRefusesFlatSegments(bool refuse) { m_refuseFlatSegments = refuse; }

    // A presence report (HTTP heartbeat or the socket's "presence.update").
    void reportPresence(qint64 userId, const QString& status, const std::optional<QString>& icon);
    void setStatusIcon(qint64 userId, const std::optional<QString>& icon);
    // A user driven by hand (tests, the demo) instead of by an app: a working stretch that ends
    // is kept as activity, as the app would have uploaded it. The status icon stays as it is.
    void startWorking(qint64 userId);
    void stopWorking(qint64 userId, const QString& status = QStringLiteral("RESTING"));
    // The user's working time: the uploaded segments and, while working, the stretch until now.
    QList<ActivityLedger::Interval> workingIntervals(qint64 userId) const;

    const Friendships& friendships() const { return m_friendships; }
    bool befriend(qint64 a, qint64 b);
    // Ends the friendship and drops the squishes still pending between the two.
    bool unfriend(qint64 a, qint64 b);
    bool setHidden(qint64 owner, qint64 friendId, bool hidden);

    enum class SquishResult { Sent, NotFriends, CoolingDown };
    struct SquishOutcome
    {
        SquishResult result = SquishResult::NotFriends;
        Squish squish;
        int retryAfterSeconds = 0;
    };
    SquishOutcome sendSquish(qint64 from, qint64 to);
    Squishes& squishes() { return m_squishes; }
    const Squishes& squishes() const { return m_squishes; }
    qint64 squishCooldown() const { return m_squishCooldown; }
    void setSquishCooldown(qint64 seconds) { m_squishCooldown = seconds; }

    // The service's own address, for links it hands out.
    QString siteUrl() const { return m_siteUrl; }
    void setSiteUrl(const QString& url) { m_siteUrl = url; }

Q_SIGNALS:
    // The status, icon or working-since of the user changed; `workStarted` when the user has
    // just begun to work.
    void presenceChanged(qint64 userId, bool workStarted);
    void friendshipMade(qint64 a, qint64 b);
    void friendshipEnded(qint64 a, qint64 b);
    void squishSent(const kerplin::testservice::Squish& squish);

private:
    void updatePresence(ServiceUser& user, const Presence& next);

    ServiceClock m_clock;
    TokenRegistry m_tokens;
    SignInCodes m_codes;
    std::map<qint64, ServiceUser> m_users;
    qint64 m_nextUserId = firstUserId;
    qint64 m_accessLifetime = 3600;
    qint64 m_expiringLead = 60;
    std::optional<qint64> m_signInUser;
    QHash<QString, QString> m_rejectedSegments;
    bool m_refuseFlatSegments = false;
    QString m_siteUrl;
    Friendships m_friendships;
    Squishes m_squishes;
    qint64 m_squishCooldown = 10;
};

} // namespace kerplin::testservice
