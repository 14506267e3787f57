#pragma once

#include "ScreenProbe.h"
#include "SecretToolView.h"
#include "model/PetKind.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kerplin::test {

// One real kerplin process as a person runs it: its own settings file (which also keeps it a
// separate instance) and keyring item, its windows on the screen, its standard error, and the
// person's hands on its tray item. Several can run side by side on one X server; each finds only
// its own windows.
class AppProcess
{
public:
    // `name` tells the keyring items of several processes apart.
    AppProcess(const ScreenProbe& screen, const QString& name);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // Writes the settings file before the start: the service to talk to, the keyring account,
    // and `extra` keys.
    bool writeSettings(const QUrl& serviceBase, const QJsonObject& extra = {});
    QString settingsPath() const { return m_profile.filePath(QStringLiteral("Kerplin.json")); }
    QJsonObject settings() const;
    QString keyringAccount() const { return m_account; }

    // Signs the process in before it starts, as an earlier sign-in would have: the tokens go into
    // its keyring item, issued by the service writeSettings named.
    bool storeTokens(
        const QString& accessToken, const QString& refreshToken, const QDateTime& accessExpiresAt);
    // A variable of the process's environment, for the next start.
    void setEnvironment(const QString& name, const QString& value) { m_environment.insert(name, value); }

    // Starts the binary with a browser that follows the sign-in page on to the callback.
    bool start(int timeoutMs);
    bool isRunning() const { return m_process && m_process->state() == QProcess::Running; }
    QProcess* process() const { return m_process.get(); }
    // What the desktop runs for a link: a second kerplin with the same settings, which hands the
    // link to this one and ends.
    bool open(const QString& url, int timeoutMs);
    // A second kerplin with the same settings and `addresses` (none: the start that opens the
    // panel of the running one); true when it handed them over and ended.
    bool startAgain(const QStringList& addresses, int timeoutMs);
    // SIGTERM, then waits for the end; true when it ended by itself with status 0.
    bool terminate(int timeoutMs);
    // Ends it at once, if it still runs.
    void kill();

    // Everything the process has written to its standard error so far.
    const QByteArray& log();

    std::optional<ScreenProbe::Window> window(
        const std::function<bool(const ScreenProbe::Window&)>& which) const;
    std::optional<ScreenProbe::Window> trayItem() const;
    std::optional<ScreenProbe::Window> petPanel() const;
    std::optional<ScreenProbe::Window> popover() const;
    // Whether the tray item shows the drawn face.
    bool showsFace() const;
    // Clicks the tray item until the panel is open (or closed).
    bool setPopoverOpen(bool open);
    // The sign-in page's dark provider button, while the panel shows it.
    std::optional<QPoint> signInButton() const;

    ToolView keyringItem() const;
    // Removes the process's keyring item.
    void clearKeyring() const;

private:
    const ScreenProbe& m_screen;
    QTemporaryDir m_profile;
    QString m_account;
    QUrl m_serviceBase;
    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_log;
};

// The pet on the screen, told apart from its background by the colours of its sprite.
namespace petpixels {
// The colours of a pet of `kind`'s sprite.
QSet<QRgb> colours(PetKind kind);
// How many pixels of `shot` show the colours of a pet of `kind`.
int count(const QImage& shot, PetKind kind);
// How many columns of `shot` show them: the pet's width on the screen.
int width(const QImage& shot, PetKind kind);
// Most of a medium pet's cells, whatever its breath and blink.
int wholeMediumPet(PetKind kind);
// The widest the pet under `rect` gets within `ms`, looked at as often as the screen allows.
int widest(const ScreenProbe& screen, const QRect& rect, PetKind kind, int ms);
} // namespace petpixels

} // namespace kerplin::test
