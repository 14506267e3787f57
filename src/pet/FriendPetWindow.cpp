/*
 * Runs one friend's pet panel. One private constructor builds the FriendPetModel and sizes either
 * its own FloatingPanel, which holds a FriendPetView, or an outside FloatingWindow. walk() drives
 * a HopWalk from a timer at 30 ticks per second, and setRoaming() hands movement to a PetWanderer;
 * each one ends the other first. resize(), update() and setAccessibleName() write to the model,
 * which the view follows, and press() may play a sound before it emits squished().
 */
#include "FriendPetWindow.h"

#include "base/Clock.h"
#include "pet/FriendPetModel.h"
#include "pet/FriendPetView.h"
#include "pet/PetLogging.h"
#include "pet/SquishFeedback.h"
#include "platform/desktop/FloatingPanel.h"
#include "ui/WindowAppearance.h"

#include <QLoggingCategory>

#include <cmath>

namespace kerplin {

namespace {

std::optional<QString> idOf(const std::optional<Decoration>& decoration)
{
    // Decorations are compared by id alone, and none matches only none.
    return decoration ? std::optional(decoration->id) : std::nullopt;
}

} // namespace

FriendPetWindow::FriendPetWindow(QString friendID, PetKind kind, std::optional<Decoration> decoration,
    PetSize size, Environment environment, QObject* parent)
    : FriendPetWindow(std::move(friendID), kind, std::move(decoration), size,
        std::make_unique<FloatingPanel>(), nullptr, std::move(environment), parent)
{
    auto* view = new FriendPetView(*m_model, m_env.timing, m_ownedPanel.get());
    // Connected, the view may outlive this window briefly without reaching it.
    connect(view, &FriendPetView::pressed, this, &FriendPetWindow::press);
    // As with the own pet, only the pet takes the pointer; presses beside it reach what lies
    // beneath.
    FloatingPanel* panel = m_ownedPanel.get();
    connect(view, &FriendPetView::pressableAreaChanged, panel,
        [panel](QRect area) { panel->setInputArea(area.isEmpty() ? std::nullopt : std::optional(area)); });
    m_ownedPanel->setContent(view);
    if (m_env.appearance)
        WindowAppearance::follow(panel, *m_env.appearance);
}

FriendPetWindow::FriendPetWindow(QString friendID, PetKind kind, std::optional<Decoration> decoration,
    PetSize size, FloatingWindow& panel, Environment environment, QObject* parent)
    : FriendPetWindow(std::move(friendID), kind, std::move(decoration), size, nullptr, &panel,
        std::move(environment), parent)
{ }

FriendPetWindow::FriendPetWindow(QString friendID, PetKind kind, std::optional<Decoration> decoration,
    PetSize size, std::unique_ptr<FloatingPanel> ownedPanel, FloatingWindow* panel, Environment environment,
    QObject* parent)
    : QObject(parent)
    , m_friendID(std::move(friendID))
    , m_kind(kind)
    , m_soundKind(kind)
    , m_env(std::move(environment))
    , m_model(std::make_unique<FriendPetModel>(kind, std::move(decoration), size))
    , m_ownedPanel(std::move(ownedPanel))
    , m_panel(panel ? panel : m_ownedPanel.get())
{
    // The frame is square, for example 128 by 128 at medium.
    const double side = panelSide(m_model->size());
    m_panel->setFrame({0, 0, side, side});
}

// The wanderer and the walk's timer go before the panel they move.
FriendPetWindow::~FriendPetWindow()
{
    m_wanderer.reset();
    stopWalking();
}

void FriendPetWindow::place(QPointF origin)
{
    m_walk.setCurrentX(origin.x());
    m_walk.setBaseY(origin.y());
    m_panel->setOrigin(origin);
}

void FriendPetWindow::walk(double x)
{
    stopRoaming();
    stopWalking();
    if (!std::isfinite(x))
        qCWarning(lcFriendPets) << "Friend" << m_friendID << "was sent to no place; it stays where it is";
    const QRectF frame = m_panel->frame();
    // A new walk starts from the panel's current frame at the present time.
    m_walk = HopWalk(gait, frame.x(), x, frame.y(), m_env.timing.clock.now());
    // A target already reached emits at once and sets no timer.
    if (HopWalk::isThere(m_walk.currentX(), m_walk.targetX())) {
        Q_EMIT arrived();
        return;
    }
    m_walking = true;
    // The generation ties each tick to this walk.
    const quint64 generation = ++m_walkGeneration;
    m_walkTimer = m_env.timing.scheduler.every(
        Scheduler::Ms(1000 / ticksPerSecond), this, [this, generation] { step(generation); });
}

void FriendPetWindow::step(quint64 generation)
{
    // A tick already on its way when its walk ended moves nothing.
    if (!m_walking || generation != m_walkGeneration)
        return;
    const HopWalk::Step next = m_walk.step(m_env.timing.clock.now());
    m_panel->setOrigin(next.origin);
    if (!next.arrived)
        return;
    stopWalking();
    Q_EMIT arrived();
}

void FriendPetWindow::stopWalking()
{
    m_walkTimer.cancel();
    m_walkTimer = {};
    // Bumping the generation makes ticks already queued do nothing.
    ++m_walkGeneration;
    m_walking = false;
}

void FriendPetWindow::stopRoaming()
{
    if (!m_wanderer)
        return;
    m_wanderer->setEnabled(false);
    m_wanderer.reset();
}

void FriendPetWindow::resize(PetSize size, std::optional<double> x, std::optional<double> baseY)
{
    if (m_model->size() == size)
        return;
    const QRectF old = m_panel->frame();
    const double side = panelSide(size);
    if (baseY)
        m_walk.setBaseY(*baseY);
    // Keeps the centre: a frame at x 100 that is 128 wide, resized to large (160), gives 164 - 80
    // = 84.
    const double newX = x.value_or(old.center().x() - side / 2);
    if (m_walking)
        m_walk.shift(newX - old.x());
    else
        m_walk.setCurrentX(newX);
    const bool wasRoaming = isRoaming();
    // Roaming ends before the frame changes and starts again after it.
    stopRoaming();
    // The view follows this assignment and rebuilds the pet.
    m_model->size = size;
    m_panel->setFrame({newX, m_walk.baseY(), side, side});
    if (wasRoaming)
        setRoaming(true);
}

void FriendPetWindow::setRoaming(bool roaming)
{
    if (!roaming) {
        stopRoaming();
        return;
    }
    if (m_wanderer)
        return;
    stopWalking();
    m_wanderer = std::make_unique<PetWanderer>(*m_panel, m_env.screens, m_env.timing);
    m_wanderer->setEnabled(true);
}

void FriendPetWindow::update(PetKind kind, std::optional<Decoration> decoration)
{
    if (kind != m_kind) {
        m_kind = kind;
        m_model->kind = kind;
    }
    if (idOf(decoration) != idOf(m_model->decoration()))
        m_model->decoration = std::move(decoration);
}

void FriendPetWindow::setAccessibleName(const QString& name)
{
    if (name != m_model->accessibleName())
        m_model->accessibleName = name;
}

void FriendPetWindow::close()
{
    stopRoaming();
    stopWalking();
    m_panel->dismiss();
}

void FriendPetWindow::press()
{
    // Needs both callbacks, with sound on at this moment, and always uses the kind the window was
    // made with.
    if (m_env.soundOn && m_env.soundOn() && m_env.playSquishSound)
        m_env.playSquishSound(m_soundKind);
    // A haptic tap has no counterpart on a Linux desktop.
    Q_EMIT squished();
}

} // namespace kerplin
