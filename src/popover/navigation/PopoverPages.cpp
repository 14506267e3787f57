#include "PopoverPages.h"

#include "PopoverView.h"
#include "base/NotificationCenter.h"
#include "friends/FriendStore.h"

#include <QEvent>
#include <QTimer>

namespace kerplin {

PopoverPages::PopoverPages(
    FriendStore& friends, Published<bool>& hasSeenPetPicker, Factories factories, QObject* parent)
    : QObject(parent)
    , m_friends(friends)
    , m_hasSeenPetPicker(hasSeenPetPicker)
    , m_factories(std::move(factories))
{
    m_navigation.observe(NotificationCenter::shared());
    connect(&m_navigation, &PopoverNavigation::pagesChanged, this, &PopoverPages::choose);
    // Raised before the store holds the new value: the choice waits for the event loop.
    connect(&m_friends, &FriendStore::changed, this, &PopoverPages::scheduleChoice);
    choose(false);
}

std::function<QWidget*(PopoverPage page, QWidget* parent)> PopoverPages::builder()
{
    return [this](PopoverPage page, QWidget* parent) { return build(page, parent); };
}

QWidget* PopoverPages::build(PopoverPage page, QWidget* parent)
{
    // Remember what the page is about, to build it anew when that changes.
    if (page == PopoverPage::glimmerby) {
        m_builtMate = identity(m_friends.todayMate());
        // Signing in shows the last choice at once; without a mate by then, choose again.
        if (!m_builtMate)
            scheduleChoice();
    } else if (page == PopoverPage::friendProfile)
        m_builtFriendID = m_navigation.flags().profileFriendID;
    return factoryFor(page)(m_navigation, parent);
}

void PopoverPages::drive(PopoverView& root)
{
    connect(this, &PopoverPages::chosen, &root, &PopoverView::setSignedInPage);
    connect(this, &PopoverPages::renewNeeded, &root, &PopoverView::renewPage);
    root.installEventFilter(this);
    root.setSignedInPage(m_chosen, false);
}

PopoverPages::Factory PopoverPages::factoryFor(PopoverPage page) const
{
    const Factory* given = nullptr;
    switch (page) {
    case PopoverPage::signIn:
        given = &m_factories.signIn;
        break;
    case PopoverPage::customize:
        given = &m_factories.customize;
        break;
    case PopoverPage::profile:
        given = &m_factories.profile;
        break;
    case PopoverPage::glimmerby:
        given = &m_factories.glimmerby;
        break;
    case PopoverPage::friendProfile:
        given = &m_factories.friendProfile;
        break;
    case PopoverPage::invite:
        given = &m_factories.invite;
        break;
    case PopoverPage::home:
        given = &m_factories.home;
        break;
    }
    if (given && *given)
        return *given;
    return [](PopoverNavigation&, QWidget* parent) -> QWidget* { return new QWidget(parent); };
}

bool PopoverPages::eventFilter(QObject* watched, QEvent* event)
{
    // Before the first paint, so a new user never sees another page first.
    if (event->type() == QEvent::Show && qobject_cast<PopoverView*>(watched))
        m_navigation.appeared(m_hasSeenPetPicker());
    return QObject::eventFilter(watched, event);
}

void PopoverPages::scheduleChoice()
{
    if (m_choicePending)
        return;
    m_choicePending = true;
    QTimer::singleShot(0, this, [this] {
        m_choicePending = false;
        choose(false);
    });
}

void PopoverPages::choose(bool animated)
{
    PopoverNavigation::Inputs inputs;
    // The root puts the sign-in page over whatever is chosen while signed out.
    inputs.signedIn = true;
    inputs.flags = m_navigation.flags();
    const std::optional<Friend> mate = m_friends.todayMate();
    inputs.hasMate = mate.has_value();
    for (const Friend& f : m_friends.friends())
        inputs.friendIDs.append(f.id);
    m_chosen = PopoverNavigation::choosePage(inputs);
    Q_EMIT chosen(m_chosen, animated);

    // A page on screen that shows another mate or friend now is built for them (the root builds
    // only the page it shows).
    if (identity(mate) != m_builtMate)
        Q_EMIT renewNeeded(PopoverPage::glimmerby);
    if (inputs.flags.profileFriendID != m_builtFriendID)
        Q_EMIT renewNeeded(PopoverPage::friendProfile);
}

std::optional<Friend> PopoverPages::identity(const std::optional<Friend>& mate)
{
    // The page draws the mate's name, pet and decoration from what it was given; presence it
    // reads from the store as it changes.
    if (!mate)
        return std::nullopt;
    Friend who;
    who.id = mate->id;
    who.name = mate->name;
    who.petKind = mate->petKind;
    who.decoration = mate->decoration;
    return who;
}

} // namespace kerplin
