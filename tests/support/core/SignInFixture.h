#pragma once

#include "FixedDeviceName.h"
#include "RecordingBrowser.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "core/AuthSession.h"
#include "platform/SecureRandom.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kerplin::test {

// A sign-in session over its own settings file, a recording browser, a computer named by the
// test and the given keyring, speaking to the service at `baseURL`. Its activity sync runs in
// virtual time and is not started.
struct SignInFixture
{
    SignInFixture(SecretBackend& keyring, const QUrl& baseURL)
        : tokenStore(keyring)
        , client(baseURL, tokenStore, clock)
    { }

    QTemporaryDir dir;
    QString settingsPath = dir.filePath(QStringLiteral("Kerplin.json"));
    DefaultsStore defaults {settingsPath};
    VirtualClock clock;
    VirtualCalendar calendar;
    AppState state {defaults, clock, calendar};
    RecordingBrowser browser;
    FixedDeviceName deviceName {QStringLiteral("작업실 노트북")};
    TokenStore tokenStore;
    APIClient client;
    VirtualScheduler scheduler {&clock};
    // Set by the sessions the fixture makes.
    Published<bool> isSignedIn;
    ActivitySync activity {{state, client, tokenStore, scheduler, isSignedIn}};

    AuthSession::Services services(SecureRandom& random = SecureRandom::system())
    {
        return {client, tokenStore, state, defaults, browser, random, deviceName, activity, isSignedIn};
    }
    std::unique_ptr<AuthSession> makeSession() { return std::make_unique<AuthSession>(services()); }
};

// What the browser ends on after the sign-in page: the address the service redirects it to.
inline QUrl followSignInPage(const QUrl& page)
{
    QNetworkAccessManager network;
    QNetworkRequest request(page);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }))
        return {};
    return QUrl(QString::fromUtf8(reply->rawHeader("Location")));
}

} // namespace kerplin::test
