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
// friends list changes, it asks the navigation which page to show and has the root show it,
// building each page through its factory as it comes on screen. The sign-in page covers
// everything while signed out; the root follows the sign-in state itself.
//
// A page operation or notice slides to its page; a page change that only follows from the data
// (the mate arrived, the friend left the list) happens at once, as does the first run's
// customize page.
class PopoverPages final : public QObject
{
    Q_OBJECT
public:
    // Builds one page. The navigation holds the operations the page's buttons call, and what the
    // page is about (the friend's id); today's mate is the friends store's.
    using Factory = std::function<QWidget*(PopoverNavigation& navigation)>;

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

    PopoverPages(
        PopoverView& root, FriendStore& friends, Published<bool>& hasSeenPetPicker, Factories factories);

    PopoverNavigation& navigation() { return m_navigation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Factory factoryFor(PopoverPage page) const;
    void scheduleChoice();
    void choose(bool animated);
    static std::optional<Friend> identity(const std::optional<Friend>& mate);

    PopoverView& m_root;
    FriendStore& m_friends;
    Published<bool>& m_hasSeenPetPicker;
    Factories m_factories;
    PopoverNavigation m_navigation;
    bool m_choicePending = false;
    // What the pages on screen were built for: they show it until built anew.
    std::optional<Friend> m_builtMate;
    std::optional<QString> m_builtFriendID;
};

} // namespace kerplin
