#pragma once

#include "VirtualScheduler.h"
#include "base/Published.h"
#include "popover/login/LoginView.h"
#include "ui/AuthProviderLogos.h"

#include <QList>

#include <memory>

namespace kerplin::test {

// A sign-in session reduced to what the page sees: its published fields, and operations that
// record the call and publish what the real session would.
struct FakeLoginSession
{
    Published<std::optional<AuthProvider>> pendingProvider;
    Published<std::optional<QString>> message;
    QList<AuthProvider> signIns;
    int cancels = 0;

    LoginView::Session session()
    {
        return {pendingProvider, message,
            [this](AuthProvider provider) {
                signIns.append(provider);
                message = std::nullopt;
                pendingProvider = provider;
            },
            [this] {
                ++cancels;
                pendingProvider = std::nullopt;
            }};
    }
};

inline std::optional<QUrl> sourceLogos()
{
    return QUrl::fromLocalFile(QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Logos"));
}

// A page on a fake session, with the shipped logos and virtual time.
struct LoginPageFixture
{
    explicit LoginPageFixture(AuthProviderLogos::FolderLookup logoFolder = sourceLogos)
        : logos(std::move(logoFolder))
    { }

    // Shown on its own at the popover's page width and its height for it.
    std::unique_ptr<LoginView> makePage()
    {
        auto page = std::make_unique<LoginView>(fake.session(), pet, logos, scheduler);
        QObject::connect(page.get(), &LoginView::quitRequested, [this] { ++quits; });
        fit(*page);
        page->show();
        return page;
    }
    static void fit(LoginView& page) { page.resize(pageWidth, page.heightForWidth(pageWidth)); }

    static constexpr int pageWidth = 324;
    FakeLoginSession fake;
    Published<PetKind> pet {PetKind::hobbang};
    AuthProviderLogos logos;
    VirtualScheduler scheduler;
    int quits = 0;
};

} // namespace kerplin::test
