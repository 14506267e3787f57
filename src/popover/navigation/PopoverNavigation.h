#pragma once

#include "PopoverPage.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kerplin {

class NotificationCenter;

// Which page the popover shows: the flags the pages' buttons and the popover's notices set, and
// the first-match rule that turns them, the sign-in state, today's mate and the friends list into
// one page. Pure state; PopoverPages builds and shows what it chooses.
//
// A flag whose page cannot show yet (no mate, a friend not in the list) stays set, so the page
// shows as soon as what it waits for arrives, unless an earlier rule matches then. Nothing resets
// the flags when the panel closes or the user signs out: the popover reopens where it was.
class PopoverNavigation final : public QObject
{
    Q_OBJECT
public:
    struct Flags
    {
        bool showingCustomize = false;
        bool showingInvite = false;
        bool showingProfile = false;
        // The id of the friend whose profile is open.
        std::optional<QString> profileFriendID;
        bool showingGlimmerby = false;
        // The home page's status tray.
        bool trayOpen = false;

        friend bool operator==(const Flags&, const Flags&) = default;
    };

    // What the choice depends on.
    struct Inputs
    {
        bool signedIn = false;
        Flags flags;
        bool hasMate = false;
        // The ids of the friends in the list, in list order.
        QStringList friendIDs;
    };

    // The first page whose rule matches: sign-in while signed out, then customize, the own
    // profile, today's mate (only while there is one), a friend's profile (only while that friend
    // is listed), the invite page, and last the home page.
    static PopoverPage choosePage(const Inputs& inputs);

    explicit PopoverNavigation(QObject* parent = nullptr);

    const Flags& flags() const { return m_flags; }

    // The pages' operations. Each closes the status tray at once and then sets its flag; the page
    // change that follows slides.
    void setCustomize(bool on);
    void setProfile(bool on);
    void setInvite(bool on);
    void setGlimmerby(bool on);
    // None closes the friend's profile.
    void setFriendProfile(const std::optional<QString>& friendID);
    // The home page opens or closes its status tray.
    void setTray(bool open);

    // Reactions to the popover's notices (observe() connects them).
    // An invite link arrived: the invite page, over nothing but the sign-in page.
    void showInvite();
    // A squish notification was clicked: the profile of the friend under "friendID", when that
    // is text; anything else is ignored.
    void showFriendProfile(const QVariantMap& userInfo);
    // The panel closed: only the tray closes.
    void popoverDidClose();
    // The popover came on screen: a user who never saw the pet picker starts on the customize
    // page, without a slide.
    void appeared(bool hasSeenPetPicker);

    // Keeps a home page's status tray in step with the flag for as long as `page` lives (a page
    // that opens its tray itself reports it with setTray).
    void followTray(QObject* page, std::function<void(bool open, bool animated)> apply);

    // Follows "KerplinShowInvite", "KerplinShowFriendProfile" and "KerplinPopoverDidClose".
    void observe(NotificationCenter& center);

Q_SIGNALS:
    // A page flag changed; `animated` says whether the page change slides.
    void pagesChanged(bool animated);
    // The tray opened or closed; a close forced by a page change or by the panel closing is not
    // animated.
    void trayOpenChanged(bool open, bool animated);

private:
    void closeTray();
    void change(const Flags& next, bool animated);

    Flags m_flags;
};

} // namespace kerplin
