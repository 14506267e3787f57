#pragma once

#include "BundleFonts.h"
#include "FakeSecretBackend.h"
#include "SignInFixture.h"
#include "VirtualClock.h"
#include "core/SampleFriendsSwitch.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"
#include "popover/home/HomePage.h"

#include <QCoreApplication>
#include <QLayout>

#include <memory>

namespace kerplin::test {

inline const QDateTime homeNow {QDate(2026, 3, 4), QTime(15, 0), Qt::UTC};

inline Friend homeFriend(const QString& id, const QString& name, bool working, PetKind kind = PetKind::choco)
{
    Friend f;
    f.id = id;
    f.name = name;
    f.petKind = kind;
    f.presence = working ? Friend::Presence::working(homeNow.addSecs(-3600))
                         : Friend::Presence::away(homeNow.addSecs(-300));
    return f;
}

// A home page on a real application state, a real friends store (in the sample mode unless told
// otherwise, so it sends nothing) and a sign-in session that speaks to nobody, in virtual time;
// it records what the page asks of the navigation, the sound and the browser.
struct HomePageFixture
{
    explicit HomePageFixture(bool sampleFriends = false)
    {
        registerBundleFonts();
        signIn.clock.set(homeNow);
        signIn.defaults.setBool(SampleFriendsSwitch::key, true);
        store
            = std::make_unique<FriendStore>(FriendStore::Services {signIn.defaults, isSignedIn, signIn.client,
                                                signIn.scheduler, signIn.clock, signIn.calendar, {}},
                createFriendSource(signIn.defaults));
        if (!sampleFriends)
            store->friends = QList<Friend>();
        session = signIn.makeSession();
        state().status = ActivityStatus::working;
    }

    AppState& state() { return signIn.state; }

    HomePage::Services services()
    {
        return {state(), *store, *session, signIn.clock, signIn.scheduler,
            [this](PetKind kind) { sounds << kind; }, [this](const QUrl& url) { opened << url; }, version};
    }
    // A new page whose requests are recorded (navigated, quits).
    HomePage* newPage()
    {
        auto* made = new HomePage(services());
        const auto note = [this](const QString& what) { return [this, what] { navigated << what; }; };
        QObject::connect(made, &HomePage::profileRequested, note(QStringLiteral("profile")));
        QObject::connect(made, &HomePage::customizeRequested, note(QStringLiteral("customize")));
        QObject::connect(made, &HomePage::inviteRequested, note(QStringLiteral("invite")));
        QObject::connect(made, &HomePage::glimmerbyRequested, note(QStringLiteral("glimmerby")));
        QObject::connect(made, &HomePage::friendProfileRequested,
            [this](const QString& id) { navigated << QStringLiteral("friend:") + id; });
        QObject::connect(made, &HomePage::quitRequested, [this] { ++quits; });
        return made;
    }

    // The page at the popover's page width and its height for it, laid out.
    HomePage& makePage()
    {
        page.reset(newPage());
        page->show();
        settle();
        return *page;
    }
    void settle()
    {
        QCoreApplication::processEvents();
        page->resize(pageWidth, page->heightForWidth(pageWidth));
        page->layout()->activate();
        QCoreApplication::processEvents();
    }
    // Where `widget`'s centre lies on the page.
    QPoint centreOf(QWidget* widget) const { return widget->mapTo(page.get(), widget->rect().center()); }

    static constexpr int pageWidth = 324;
    FakeSecretBackend keyring;
    SignInFixture signIn {keyring, QUrl(QStringLiteral("http://127.0.0.1:9"))};
    Published<bool> isSignedIn {true};
    std::unique_ptr<FriendStore> store;
    std::unique_ptr<AuthSession> session;
    std::optional<QString> version = QStringLiteral("1.4.0");
    std::unique_ptr<HomePage> page;
    QList<PetKind> sounds;
    QList<QUrl> opened;
    QStringList navigated;
    int quits = 0;
};

} // namespace kerplin::test
