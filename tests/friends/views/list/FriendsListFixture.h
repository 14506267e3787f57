#pragma once

#include "BundleFonts.h"
#include "FakeSecretBackend.h"
#include "ListFriends.h"
#include "UiFixture.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "core/SampleFriendsSwitch.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"
#include "friends/views/FriendsSection.h"

#include <QTemporaryDir>

#include <memory>

namespace kerplin::test {

// A real friends store in the sample mode (it sends nothing) on virtual time, whose published
// fields the tests set as the service would, and the section on it at the page's width.
struct FriendsListFixture
{
    static constexpr int sectionWidth = 324 + 2 * FriendsSection::bleed;

    FriendsListFixture()
    {
        registerBundleFonts();
        defaults.setBool(SampleFriendsSwitch::key, true);
        store = std::make_unique<FriendStore>(
            FriendStore::Services {defaults, isSignedIn, api, scheduler, clock, calendar, {}},
            createFriendSource(defaults));
        store->friends = QList<Friend>();
    }

    FriendsSection& makeSection()
    {
        section = std::make_unique<FriendsSection>(*store, clock, scheduler);
        QObject::connect(section.get(), &FriendsSection::inviteRequested, [this] { ++invites; });
        QObject::connect(section.get(), &FriendsSection::openFriendRequested,
            [this](const Friend& chosen) { opened << chosen.id; });
        section->resize(sectionWidth, section->sizeHint().height());
        section->show();
        return *section;
    }
    void fit() { section->resize(sectionWidth, section->sizeHint().height()); }
    // Lets a fold or a hover fade run to its end.
    void settleMotion() { scheduler.advanceSeconds(FriendsSection::foldSeconds); }

    QTemporaryDir dir;
    DefaultsStore defaults {dir.filePath(QStringLiteral("Kerplin.json"))};
    Published<bool> isSignedIn {true};
    FakeSecretBackend keyring;
    TokenStore tokenStore {keyring};
    VirtualClock clock {listNow};
    VirtualScheduler scheduler {&clock};
    VirtualCalendar calendar;
    APIClient api {QUrl(QStringLiteral("http://127.0.0.1:9")), tokenStore, clock};
    AppearanceFixture appearance;
    std::unique_ptr<FriendStore> store;
    std::unique_ptr<FriendsSection> section;
    int invites = 0;
    QStringList opened;
};

} // namespace kerplin::test
