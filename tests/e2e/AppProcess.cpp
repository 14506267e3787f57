#include "AppProcess.h"

#include "FacePixels.h"
#include "api/APIConfig.h"
#include "api/Tokens.h"
#include "model/HexColor.h"
#include "model/PetSize.h"
#include "pet/PetSpriteLook.h"
#include "popover/navigation/PopoverView.h"
#include "popover/panel/PopoverPanelController.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QSet>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <signal.h>

namespace kerplin::test {

namespace {

// The binary the tests run: this build's, or another one named by KERPLIN_BINARY (an older
// build, to see a test fail where the fault is still there).
QString binary()
{
    return qEnvironmentVariable("KERPLIN_BINARY", QStringLiteral(KERPLIN_BINARY));
}

// The WM_CLASS instance of every window of the application: its executable's name.
const QString instance = QStringLiteral("kerplin");
const QString tokensService = QStringLiteral("kerplin.auth");
// How long a panel may take to open or close after a click on a busy machine.
constexpr int panelAnswerMs = 10'000;

} // namespace

AppProcess::AppProcess(const ScreenProbe& screen, const QString& name)
    : m_screen(screen)
    , m_account(QStringLiteral("e2e-%1-%2").arg(name, QUuid::createUuid().toString(QUuid::WithoutBraces)))
{ }

AppProcess::~AppProcess()
{
    kill();
}

bool AppProcess::writeSettings(const QUrl& serviceBase, const QJsonObject& extra)
{
    if (!m_profile.isValid())
        return false;
    m_serviceBase = serviceBase;
    QJsonObject settings = extra;
    settings.insert(QStringLiteral("KerplinAPIBaseURL"), serviceBase.toString());
    settings.insert(QStringLiteral("KerplinKeyringAccount"), m_account);
    QFile file(settingsPath());
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(settings).toJson()) > 0;
}

QJsonObject AppProcess::settings() const
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool AppProcess::storeTokens(
    const QString& accessToken, const QString& refreshToken, const QDateTime& accessExpiresAt)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
        {QStringLiteral("store"), QStringLiteral("--label=kerplin"), QStringLiteral("xdg:schema"),
            QStringLiteral("kerplin.GenericPassword"), QStringLiteral("service"), tokensService,
            QStringLiteral("account"), m_account});
    tool.write(
        Tokens {accessToken, refreshToken, accessExpiresAt}.itemJson(APIConfig::originOf(m_serviceBase)));
    tool.closeWriteChannel();
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool AppProcess::start(int timeoutMs)
{
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KERPLIN_SETTINGS"), settingsPath());
    env.insert(
        QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kerplin.session.debug=true;qt.qpa.*=false"));
    // The browser: fetches the page the application opens and hands the address the service
    // sends it on to to a second kerplin, as a person's browser would. xdg-open honours
    // BROWSER only when it knows no desktop of its own.
    env.insert(QStringLiteral("BROWSER"), QStringLiteral(KERPLIN_FOLLOW_SIGN_IN));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
    env.insert(QStringLiteral("KERPLIN_BINARY"), binary());
    env.insert(m_environment);
    m_process->setProcessEnvironment(env);
    m_process->start(binary());
    return m_process->waitForStarted(timeoutMs);
}

bool AppProcess::open(const QString& url, int timeoutMs)
{
    return startAgain({url}, timeoutMs);
}

bool AppProcess::startAgain(const QStringList& addresses, int timeoutMs)
{
    if (!m_process)
        return false;
    QProcess second;
    second.setProcessEnvironment(m_process->processEnvironment());
    second.start(binary(), addresses);
    return second.waitForFinished(timeoutMs) && second.exitStatus() == QProcess::NormalExit
        && second.exitCode() == 0;
}

bool AppProcess::terminate(int timeoutMs)
{
    if (!isRunning())
        return false;
    ::kill(static_cast<pid_t>(m_process->processId()), SIGTERM);
    if (!QTest::qWaitFor([&] { return m_process->state() == QProcess::NotRunning; }, timeoutMs))
        return false;
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

void AppProcess::kill()
{
    if (!isRunning())
        return;
    m_process->kill();
    m_process->waitForFinished(5000);
}

const QByteArray& AppProcess::log()
{
    if (m_process)
        m_log += m_process->readAllStandardError();
    return m_log;
}

std::optional<ScreenProbe::Window> AppProcess::window(
    const std::function<bool(const ScreenProbe::Window&)>& which) const
{
    if (!isRunning())
        return std::nullopt;
    const qint64 pid = m_process->processId();
    for (const ScreenProbe::Window& w : m_screen.viewableWindows(instance)) {
        if (w.pid == pid && which(w))
            return w;
    }
    return std::nullopt;
}

std::optional<ScreenProbe::Window> AppProcess::trayItem() const
{
    return window([](const ScreenProbe::Window& w) { return !w.topLevel; });
}

std::optional<ScreenProbe::Window> AppProcess::petPanel() const
{
    const int side = panelSide(PetSize::medium);
    return window(
        [side](const ScreenProbe::Window& w) { return w.topLevel && w.rect.size() == QSize(side, side); });
}

std::optional<ScreenProbe::Window> AppProcess::popover() const
{
    return window(
        [](const ScreenProbe::Window& w) { return w.topLevel && w.rect.width() == PopoverView::frameWidth; });
}

bool AppProcess::showsFace() const
{
    const auto item = trayItem();
    if (!item)
        return false;
    const QImage face = m_screen.grab(item->rect);
    return inkPixels(face, Qt::white) + inkPixels(face, Qt::black) > 50;
}

bool AppProcess::setPopoverOpen(bool open)
{
    if (popover().has_value() == open)
        return true;
    // A click within the reopen guard after the panel closed by itself (another window took the
    // activation) is taken for the closing one and does nothing: to open, the panel is seen closed
    // for longer than that first.
    if (open) {
        QElapsedTimer closedFor;
        closedFor.start();
        const auto guard = PopoverPanelController::reopenGuard + std::chrono::milliseconds(100);
        QTest::qWaitFor(
            [&] {
                if (popover())
                    closedFor.restart();
                return closedFor.elapsed() > guard.count();
            },
            panelAnswerMs);
    }
    // Each click toggles the panel, however late the application takes it: clicked again while a
    // click is still on its way, the second one would undo the first. So a click is repeated only
    // when none answered it within a bound a busy machine keeps.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (popover().has_value() == open)
            return true;
        const auto item = trayItem();
        if (!item || !ScreenProbe::click(item->rect.center()))
            return false;
        if (QTest::qWaitFor([&] { return popover().has_value() == open; }, panelAnswerMs))
            return true;
    }
    return false;
}

std::optional<QPoint> AppProcess::signInButton() const
{
    // The second provider's button is a band of dark rows across most of the panel.
    const auto panel = popover();
    if (!panel)
        return std::nullopt;
    const QImage shot = m_screen.grab(panel->rect);
    QList<int> darkRows;
    for (int y = 0; y < shot.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 80;
        if (dark > shot.width() * 3 / 4)
            darkRows.append(y);
    }
    if (darkRows.size() < 20)
        return std::nullopt;
    return panel->rect.topLeft() + QPoint(shot.width() / 2, darkRows[darkRows.size() / 2]);
}

ToolView AppProcess::keyringItem() const
{
    return viewWithTool({tokensService, m_account});
}

void AppProcess::clearKeyring() const
{
    QProcess::execute(QStringLiteral("secret-tool"),
        {QStringLiteral("clear"), QStringLiteral("service"), tokensService, QStringLiteral("account"),
            m_account});
}

namespace petpixels {

QSet<QRgb> colours(PetKind kind)
{
    QSet<QRgb> colours;
    for (const Pixel& p : PetSpriteLook {kind}.pixels())
        colours.insert(colorFromHex(p.hex).rgb());
    return colours;
}

int count(const QImage& shot, PetKind kind)
{
    const QSet<QRgb> sprite = colours(kind);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            n += sprite.contains(shot.pixel(x, y));
    }
    return n;
}

int width(const QImage& shot, PetKind kind)
{
    const QSet<QRgb> sprite = colours(kind);
    int columns = 0;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            if (sprite.contains(shot.pixel(x, y))) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

int wholeMediumPet(PetKind kind)
{
    const int cell = pixelScale(PetSize::medium);
    return int(PetSpriteLook {kind}.pixels().size()) * cell * cell / 2;
}

int widest(const ScreenProbe& screen, const QRect& rect, PetKind kind, int ms)
{
    QElapsedTimer watched;
    watched.start();
    int widest = 0;
    while (watched.elapsed() < ms) {
        widest = std::max(widest, width(screen.grab(rect), kind));
        QTest::qWait(10);
    }
    return widest;
}

} // namespace petpixels

} // namespace kerplin::test
