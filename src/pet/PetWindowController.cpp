/*
 * Places the own pet's floating window, restores and saves its origin in the defaults store, and
 * turns presses into squishes and drags. Both constructors share init(), which sizes and places
 * the frame, subscribes to the settings and builds the wanderer. Only the first constructor builds
 * a FloatingPanel whose PetView feeds pressBegan, dragChanged and dragEnded. A press pauses the
 * wanderer, a drag past the threshold moves the window, and the release stores the origin if it
 * moved and resumes the wanderer.
 */
#include "PetWindowController.h"

#include "base/DefaultsStore.h"
#include "core/AppState.h"
#include "pet/PetDisplaySize.h"
#include "pet/PetPanelPlacement.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/PointerLocation.h"
#include "ui/WindowAppearance.h"

#include <QLineF>

namespace kerplin {

namespace {

// Only the presence of the x key decides whether an origin counts as stored.
const QString petXKey = QStringLiteral("petX");
const QString petYKey = QStringLiteral("petY");

// The frame's top-left corner, the point that setOrigin moves and that the stored keys hold.
QPointF originOf(const QRectF& frame)
{
    return {frame.x(), frame.y()};
}

} // namespace

PetWindowController::PetWindowController(AppState& state, Environment environment, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_env(std::move(environment))
    , m_ownedPanel(std::make_unique<FloatingPanel>())
    , m_panel(m_ownedPanel.get())
{
    // init() must run first: it creates m_display, which the view is given by reference on the
    // next line.
    init();
    auto* view = new PetView(state, *m_display, m_env.decorations, m_env.timing, m_ownedPanel.get());
    // Connected, the panel's content may outlive the controller briefly without reaching it.
    connect(view, &PetView::pressBegan, this, &PetWindowController::pressBegan);
    connect(view, &PetView::dragChanged, this, &PetWindowController::dragChanged);
    connect(view, &PetView::dragEnded, this, &PetWindowController::dragEnded);
    // Only the pet takes the pointer: the rest of the panel, drawn or not, lets presses through
    // to whatever lies beneath it.
    FloatingPanel* panel = m_ownedPanel.get();
    // An empty pressable area is passed on as no area at all rather than as an empty rectangle.
    connect(view, &PetView::pressableAreaChanged, panel,
        [panel](QRect area) { panel->setInputArea(area.isEmpty() ? std::nullopt : std::optional(area)); });
    m_ownedPanel->setContent(view);
    if (m_env.appearance)
        WindowAppearance::follow(panel, *m_env.appearance);
}

// No view is built and m_ownedPanel stays null, so floatingPanel() returns null and the caller's
// content must call the press and drag methods itself.
PetWindowController::PetWindowController(
    AppState& state, FloatingWindow& panel, Environment environment, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_env(std::move(environment))
    , m_panel(&panel)
{
    init();
}

// The wanderer goes before the panel it moves, taking its timers with it.
PetWindowController::~PetWindowController() = default;

// The size and frame are set before the wanderer is made, so the wanderer starts from the placed
// frame.
void PetWindowController::init()
{
    if (m_env.prepareSquishSounds)
        m_env.prepareSquishSounds();
    const PetSize size = m_state.petSize();
    m_display = std::make_unique<PetDisplaySize>(size);
    const double side = panelSide(size);
    // storedOrigin() is nothing on a first launch; the placement then chooses the default spot on
    // the given screens.
    const QPointF origin = PetPanelPlacement::initialOrigin(
        storedOrigin(), m_env.screens.screens(), m_env.screens.mainScreen(), side);
    m_panel->setFrame({origin, QSizeF(side, side)});

    m_state.petSize.subscribe(this, [this](PetSize newSize) { resize(newSize); }, {.dropRepeats = true});

    m_wanderer = std::make_unique<PetWanderer>(*m_panel, m_env.screens, m_env.timing);
    // Each walk's end saves the origin, as a drag and a resize do.
    connect(m_wanderer.get(), &PetWanderer::walkEnded, this, &PetWindowController::storeOrigin);
    // Walks and drags both report movement through the same petIsMoving setting.
    connect(m_wanderer.get(), &PetWanderer::walkingChanged, &m_state,
        [&state = m_state](bool walking) { state.petIsMoving = walking; });

    // Each value arrives before its field holds it: keep the delivered ones.
    m_state.wander.subscribe(this,
        [this](bool on) {
            m_wander = on;
            updateWandererEnabled();
        },
        {.currentFirst = true});
    m_state.showPet.subscribe(this,
        [this](bool on) {
            m_showPet = on;
            updateWandererEnabled();
        },
        {.currentFirst = true});
    m_state.status.subscribe(this,
        [this](ActivityStatus status) {
            m_away = status == ActivityStatus::away;
            updateWandererEnabled();
        },
        {.currentFirst = true});
    m_env.signedIn.subscribe(this,
        [this](bool signedIn) {
            m_signedIn = signedIn;
            updateWandererEnabled();
        },
        {.currentFirst = true});
}

std::optional<QRectF> PetWindowController::shownFrame() const
{
    if (!m_panel->isPresented())
        return std::nullopt;
    return m_panel->frame();
}

void PetWindowController::updateWandererEnabled()
{
    // All four flags must hold. For example, with wander on, the pet shown and the user signed in,
    // an away status still disables wandering.
    if (m_wanderer)
        m_wanderer->setEnabled(m_wander && m_showPet && !m_away && m_signedIn);
}

std::optional<QPointF> PetWindowController::storedOrigin() const
{
    const DefaultsStore& defaults = m_state.defaults();
    const std::optional<double> x = defaults.doubleValue(petXKey);
    if (!x)
        return std::nullopt;
    // A stored x with no stored y gives y 0.
    return QPointF(*x, defaults.doubleValue(petYKey).value_or(0));
}

void PetWindowController::storeOrigin()
{
    const QPointF origin = originOf(m_panel->frame());
    m_state.defaults().setDouble(petXKey, origin.x());
    m_state.defaults().setDouble(petYKey, origin.y());
}

void PetWindowController::pressBegan()
{
    const QPointF pointer = m_env.pointer.position();
    // For example, with the pointer at (110, 210) and the origin at (100, 200), the offset is (10,
    // 10). A later pointer at (150, 260) then puts the origin at (140, 250).
    m_dragOffset = pointer - originOf(m_panel->frame());
    m_dragStart = pointer;
    m_moved = false;
    // The pause lasts the whole press; dragEnded lifts it.
    m_wanderer->setPaused(true);
    // Every press counts as a squish, even one that turns into a drag.
    m_state.day.registerSquish();
    if (m_state.soundOn() && m_env.playSquishSound)
        m_env.playSquishSound(m_state.petKind());
    // A haptic tap has no counterpart on a Linux desktop.
}

void PetWindowController::dragChanged()
{
    // Movement without a press is ignored; the release clears the offset.
    if (!m_dragOffset)
        return;
    const QPointF pointer = m_env.pointer.position();
    if (!m_moved) {
        // A move of (3, 4) has length 5 and starts the drag, but one of exactly 4 does not. Once
        // m_moved is set, the threshold is no longer checked.
        if (QLineF(m_dragStart, pointer).length() <= dragThreshold)
            return;
        m_moved = true;
    }
    if (!m_state.petIsMoving())
        m_state.petIsMoving = true;
    // The grabbed point stays under the pointer; the panel may leave every screen.
    m_panel->setOrigin(pointer - *m_dragOffset);
}

void PetWindowController::dragEnded()
{
    m_dragOffset.reset();
    // A plain click stores nothing and leaves petIsMoving untouched.
    if (m_moved) {
        storeOrigin();
        m_state.petIsMoving = false;
    }
    // A plain click restarts the rest with a new delay too.
    m_wanderer->setPaused(false);
}

void PetWindowController::resize(PetSize size)
{
    m_display->size = size;
    const double side = panelSide(size);
    // The wanderer is paused while the frame is rebuilt so that it does not move the panel
    // mid-resize.
    m_wanderer->setPaused(true);
    std::optional<ScreenInfo> screen = m_panel->currentScreen();
    // A panel on no screen is placed against the main screen.
    if (!screen)
        screen = m_env.screens.mainScreen();
    m_panel->setFrame(PetPanelPlacement::resized(m_panel->frame(), QSizeF(side, side), screen));
    storeOrigin();
    m_wanderer->setPaused(false);
    // Emitted only after the new frame is set and stored.
    Q_EMIT resized(size);
}

} // namespace kerplin
