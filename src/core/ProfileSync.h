#pragma once

#include "api/MeAPI.h"
#include "base/CancelToken.h"
#include "base/Published.h"
#include "base/SerialLane.h"
#include "model/PetKind.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace kerplin {

class APIClient;
class AppState;

// Keeps the user's own profile in step with the service: loads it at every sign-in (and at
// launch when signed in), copies the service's nickname, pet kind and invite code in, pushes
// the worn decoration and the computer's time zone when the service holds others, and sends
// every local change of pet kind and worn decoration.
//
// A local change is applied at once and kept in the settings as unsent until the service has
// taken it or refused it for good, so a change made offline goes up with the next load. Values
// copied from the service are never echoed back. Two sends of the same field never overlap,
// so the service can't take an older choice after a newer one. Main thread only.
class ProfileSync final : public QObject
{
    Q_OBJECT
public:
    // A pet kind's raw value, lower case.
    static const QString unsentPetKindKey;
    // A decoration id; the empty text for a decoration taken off.
    static const QString unsentDecorationKey;
    // Shown when an operation fails other than through the service client.
    static const QString retryLaterMessage;

    // The settings are `state`'s.
    ProfileSync(AppState& state, Published<bool>& isSignedIn, APIClient& api, QObject* parent = nullptr);

    // A nickname save is waiting for the service.
    Published<bool> isSavingNickname {false};
    // An invite-code regeneration is waiting for the service.
    Published<bool> isRegenerating {false};

    // Follows the sign-in flag (its current value at once: signed in loads, signed out forgets
    // the unsent values and the invite code) and the pet kind and worn decoration. Runs once.
    void start();
    // Cancels a running load and starts a new one; returns at once.
    void refresh();
    // Saves the nickname as typed, trimmed (nothing is sent when it is the current one); returns
    // at once, and nicknameAnswered tells how it ended.
    void saveNickname(QString typed);
    // Asks the service for a new invite code; returns at once, and inviteCodeAnswered tells how
    // it ended.
    void regenerateInviteCode();

    // Whether a load or a send of an unsent value is under way or about to start.
    bool isSyncing() const { return m_jobs > 0; }

Q_SIGNALS:
    // Raised once by every assignment of a published field, before the field holds it.
    void changed();
    // A nickname save ended: no message when it was saved or unchanged, else the one to show.
    void nicknameAnswered(const std::optional<QString>& message);
    // An invite-code regeneration ended: no message when the new code is in, else the one to
    // show.
    void inviteCodeAnswered(const std::optional<QString>& message);
    // The service's invite code, for the friends list and its stored copy; none once the user
    // signed out.
    void inviteCodeChanged(const std::optional<QString>& code);

private:
    // Runs `job` from the event loop, counted by isSyncing().
    void runSoon(std::function<QCoro::Task<>()> job);
    QCoro::Task<> countJob(QCoro::Task<> job);

    QCoro::Task<> load(CancelToken cancel);
    QCoro::Task<> sendUnsentPetKind(CancelToken cancel = CancelToken());
    QCoro::Task<> sendUnsentDecoration(CancelToken cancel = CancelToken());
    // Sends the unsent value under `key` as the update `makeUpdate` builds from it (none: the
    // stored text is unreadable and stays), and forgets it when the service took or refused it,
    // unless a newer value replaced it meanwhile.
    QCoro::Task<> sendUnsent(QString key, SerialLane& lane,
        std::function<std::optional<MeAPI::Update>(const QString&)> makeUpdate, CancelToken cancel);
    void removeIfStill(const QString& key, const QString& sent);
    QCoro::Task<> sendNickname(QString typed);
    QCoro::Task<> sendRegenerate();
    // An operation the user started: `waiting` is true while `request` is under way, `taken`
    // gets its answer. Answers the message to show for a failure.
    template <typename Response>
    QCoro::Task<std::optional<QString>> answerUser(
        Published<bool>& waiting, APIRequest<Response> request, std::function<void(const Response&)> taken);

    // Copies the service's nickname, pet kind and invite code in, without echoing them back.
    void apply(const MeAPI::User& record);
    void setInviteCode(const QString& code);
    void signedOut();

    AppState& m_state;
    Published<bool>& m_isSignedIn;
    APIClient& m_api;
    bool m_started = false;
    // The running load's; cancelled when another starts or the user signs out.
    CancelToken m_load;
    // True only inside apply(), so the pet kind it sets is not taken for a local choice.
    bool m_applyingServerValues = false;
    // The previous assignments of the pet kind and the worn decoration since start().
    std::optional<PetKind> m_lastPetKind;
    std::optional<std::optional<QString>> m_lastDecoration;
    SerialLane m_petKindSends {this};
    SerialLane m_decorationSends {this};
    int m_jobs = 0;
};

} // namespace kerplin
