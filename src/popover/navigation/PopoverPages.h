#pragma once

#include "PopoverNavigation.h"
#include "base/Published.h"
#include "friends/Friend.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace kerplin {

class FriendStore;
class PopoverView;

// Drives the popover's root from its navigation: whenever a page flag, today's mate or the
// friends list changes, it asks the navigation which page to show and has the root show it; the
// root builds each page through builder() as it comes on screen. The sign-in page covers
// everything while signed out; the root follows the sign-in state itself.
//
// It is made before the root, which is made with its builder; drive() then has the root follow
// the choice, through signals.
//
// A page operation or notice slides to its page; a page change that only follows from the data
// (the mate arrived, the friend left the list) happens at once, as does the first run's
// customize page.
class PopoverPages final : public QObject
{
    Q_OBJECT
public:
    // Builds one page with `parent` (the root) as its parent. The navigation holds the operations
    // the page's buttons call, and what the page is about (the friend's id); today's mate is the
    // friends store's.
    using Factory = std::function<QWidget*(PopoverNavigation& navigation, QWidget* parent)>;

    // A page left empty shows an empty page.
    struct Factories
    {
        Factory signIn;
        Factory customize;
        Factory profile;
        Factory glimmerby;
        Factory friendProfile;
        Factory invite;
        Factory home;
    };

    PopoverPages(FriendStore& friends, Published<bool>& hasSeenPetPicker, Factories factories,
        QObject* parent = nullptr);

    PopoverNavigation& navigation() { return m_navigation; }

    // What a root is made with to build its pages; it keeps what each page was built for, to
    // build it anew when that changes.
    std::function<QWidget*(PopoverPage page, QWidget* parent)> builder();
    // Has `root` show the page chosen, now and at each change, and build the one on screen anew
    // when it shows another mate or friend; a new user starts on the customize page as `root`
    // first shows.
    void drive(PopoverView& root);

Q_SIGNALS:
    // The page to show while signed in; the change slides when `animated`.
    void chosen(kerplin::PopoverPage page, bool animated);
    // The page on screen, if it is `page`, shows another mate or friend now.
    void renewNeeded(kerplin::PopoverPage page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Factory factoryFor(PopoverPage page) const;
    QWidget* build(PopoverPage page, QWidget* parent);
    void scheduleChoice();
    void choose(bool animated);
    static std::optional<Friend> identity(const std::optional<Friend>& mate);

    FriendStore& m_friends;
    Published<bool>& m_hasSeenPetPicker;
    Factories m_factories;
    PopoverNavigation m_navigation;
    bool m_choicePending = false;
    PopoverPage m_chosen = PopoverPage::home;
    // What the pages on screen were built for: they show it until built anew.
    std::optional<Friend> m_builtMate;
    std::optional<QString> m_builtFriendID;
};

} // namespace kerplin
