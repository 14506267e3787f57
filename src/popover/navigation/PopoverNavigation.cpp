/*
 * Holds the popover's page flags and turns them into one page. Each setter first closes the tray,
 * then copies the flags, changes one flag and passes the copy to change(). change() emits
 * pagesChanged only when the flags differ. Tray changes travel on their own signal, which
 * followTray() binds to a page's lifetime. observe() maps the application's notices to the same
 * setters.
 */
#include "PopoverNavigation.h"

#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"

namespace kerplin {

// The rules are checked in order, so customize outranks the profile, which outranks the mate page,
// and so on down to home.
PopoverPage PopoverNavigation::choosePage(const Inputs& in)
{
    const Flags& f = in.flags;
    if (!in.signedIn)
        return PopoverPage::signIn;
    if (f.showingCustomize)
        return PopoverPage::customize;
    if (f.showingProfile)
        return PopoverPage::profile;
    // The glimmerby flag stays set without a mate, so the page appears once a mate arrives.
    if (f.showingGlimmerby && in.hasMate)
        return PopoverPage::glimmerby;
    // The friend's profile is chosen only while that id is in the list; otherwise the check falls
    // through to the invite page and home.
    if (f.profileFriendID && in.friendIDs.contains(*f.profileFriendID))
        return PopoverPage::friendProfile;
    if (f.showingInvite)
        return PopoverPage::invite;
    return PopoverPage::home;
}

PopoverNavigation::PopoverNavigation(QObject* parent)
    : QObject(parent)
{ }

void PopoverNavigation::setCustomize(bool on)
{
    // The tray closes first, so its unanimated close is emitted before any pagesChanged and even
    // when the flag is already set.
    closeTray();
    Flags next = m_flags;
    next.showingCustomize = on;
    change(next, true);
}

void PopoverNavigation::setProfile(bool on)
{
    closeTray();
    Flags next = m_flags;
    next.showingProfile = on;
    change(next, true);
}

void PopoverNavigation::setInvite(bool on)
{
    closeTray();
    Flags next = m_flags;
    next.showingInvite = on;
    change(next, true);
}

void PopoverNavigation::setGlimmerby(bool on)
{
    closeTray();
    Flags next = m_flags;
    next.showingGlimmerby = on;
    change(next, true);
}

void PopoverNavigation::setFriendProfile(const std::optional<QString>& friendID)
{
    closeTray();
    Flags next = m_flags;
    next.profileFriendID = friendID;
    change(next, true);
}

void PopoverNavigation::setTray(bool open)
{
    // An unchanged value emits nothing, which stops a page's echo of a change the navigation
    // pushed to it.
    if (m_flags.trayOpen == open)
        return;
    m_flags.trayOpen = open;
    Q_EMIT trayOpenChanged(open, true);
}

void PopoverNavigation::showInvite()
{
    closeTray();
    Flags next = m_flags;
    // Every flag that outranks invite is cleared, or an earlier rule would still hide the invite
    // page.
    next.showingProfile = false;
    next.showingCustomize = false;
    next.showingGlimmerby = false;
    next.profileFriendID.reset();
    next.showingInvite = true;
    change(next, true);
}

void PopoverNavigation::showFriendProfile(const QVariantMap& userInfo)
{
    const QVariant id = userInfo.value(notifications::friendIDKey);
    // Only a QString id is accepted; a missing key gives an invalid variant and returns here,
    // leaving both the tray and the page untouched.
    if (id.typeId() != QMetaType::QString)
        return;
    closeTray();
    Flags next = m_flags;
    next.showingProfile = false;
    next.showingInvite = false;
    next.showingCustomize = false;
    next.showingGlimmerby = false;
    // The profile flags are cleared because they outrank the friend's profile in choosePage.
    next.profileFriendID = id.toString();
    change(next, true);
}

void PopoverNavigation::popoverDidClose()
{
    closeTray();
}

void PopoverNavigation::appeared(bool hasSeenPetPicker)
{
    // The tray is left alone here, and the customize page comes without a slide because it is the
    // first thing the user sees.
    if (hasSeenPetPicker)
        return;
    Flags next = m_flags;
    next.showingCustomize = true;
    change(next, false);
}

void PopoverNavigation::followTray(QObject* page, std::function<void(bool open, bool animated)> apply)
{
    // The page is the connection's context, so `apply` stops being called once the page is
    // destroyed.
    connect(this, &PopoverNavigation::trayOpenChanged, page, std::move(apply));
}

void PopoverNavigation::observe(NotificationCenter& center)
{
    center.observe(notifications::showInvite, this, [this](const QVariantMap&) { showInvite(); });
    center.observe(notifications::showFriendProfile, this,
        [this](const QVariantMap& userInfo) { showFriendProfile(userInfo); });
    center.observe(notifications::popoverDidClose, this, [this](const QVariantMap&) { popoverDidClose(); });
}

void PopoverNavigation::closeTray()
{
    if (!m_flags.trayOpen)
        return;
    m_flags.trayOpen = false;
    Q_EMIT trayOpenChanged(false, false);
}

void PopoverNavigation::change(const Flags& next, bool animated)
{
    // The comparison includes the tray flag, but the setters have already settled it through
    // closeTray, so only page flags can trigger a change here.
    if (next == m_flags)
        return;
    m_flags = next;
    Q_EMIT pagesChanged(animated);
}

} // namespace kerplin
