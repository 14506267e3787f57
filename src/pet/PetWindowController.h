#pragma once

#include "base/Published.h"
#include "model/Appearance.h"
#include "model/PetKind.h"
#include "model/PetSize.h"
#include "pet/PetView.h"
#include "pet/PetWanderer.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace kerplin {

class AppState;
class DesktopScreens;
class FloatingPanel;
class FloatingWindow;
class PetDisplaySize;
class PointerLocation;

// The user's own pet on the desktop: a small floating panel that starts at the bottom right of
// the screen (or where it was left), answers presses with a squish and its sound, can be dragged
// anywhere, keeps its place across launches, follows the pet-size setting and, when allowed,
// wanders sideways.
//
// The panel is built hidden; whoever runs the application shows it (panel().present()) while
// the show-pet setting is on and the user is signed in, and hides it otherwise. The panel's
// origin is stored under "petX" and "petY" after a drag, after a resize and when a walk ends.
// Main thread only.
class PetWindowController : public QObject
{
    Q_OBJECT
public:
    // What the controller reaches outside the application state.
    struct Environment
    {
        DesktopScreens& screens;
        PointerLocation& pointer;
        // Whether the user is signed in: the pet wanders only then (and only while the wander
        // and show-pet settings are on and the user is not away).
        Published<bool>& signedIn;
        PetWanderer::Timing timing;
        // Plays the press sound of a pet kind; called only while sound is on. May be empty.
        std::function<void(PetKind)> playSquishSound;
        // Gets the press sounds ready in the background, so that even the first press sounds
        // at once; called when the controller is made. May be empty.
        std::function<void()> prepareSquishSounds;
        // The decoration catalog the worn decoration is found in; none: no decorations.
        QList<Decoration> decorations = {};
        // The appearance the pet's window is drawn in; none: light.
        Published<Appearance>* appearance = nullptr;
    };

    // A pointer movement must go strictly further than this from the press to start a drag.
    static constexpr double dragThreshold = 4;

    // The own pet on the desktop: a FloatingPanel showing a PetView.
    explicit PetWindowController(AppState& state, Environment environment, QObject* parent = nullptr);
    // The same behaviour over any floating window (which must outlive the controller); its
    // content, if any, is the caller's and reaches the pet through pressBegan, dragChanged and
    // dragEnded.
    PetWindowController(
        AppState& state, FloatingWindow& panel, Environment environment, QObject* parent = nullptr);
    ~PetWindowController() override;

    FloatingWindow& panel() const { return *m_panel; }
    // The real panel when this controller built it, else null.
    FloatingPanel* floatingPanel() const { return m_ownedPanel.get(); }
    PetDisplaySize& display() const { return *m_display; }
    PetWanderer& wanderer() const { return *m_wanderer; }
    // The panel's frame while it is shown, nothing while it is hidden.
    std::optional<QRectF> shownFrame() const;

    // The pet's pointer events: a press on the pet, each later movement while pressed, the
    // release.
    void pressBegan();
    void dragChanged();
    void dragEnded();

Q_SIGNALS:
    // The new size, after every resize that a change of the pet-size setting caused.
    void resized(kerplin::PetSize size);

private:
    void init();
    void resize(PetSize size);
    void storeOrigin();
    void updateWandererEnabled();
    std::optional<QPointF> storedOrigin() const;

    AppState& m_state;
    Environment m_env;
    std::unique_ptr<FloatingPanel> m_ownedPanel;
    FloatingWindow* m_panel = nullptr;
    std::unique_ptr<PetDisplaySize> m_display;
    // Declared after the panel: it moves the panel and goes first.
    std::unique_ptr<PetWanderer> m_wanderer;

    // The settings that allow wandering, as last delivered.
    bool m_wander = false;
    bool m_showPet = false;
    bool m_away = false;
    bool m_signedIn = false;

    // Pointer position minus panel origin, from a press to its release.
    std::optional<QPointF> m_dragOffset;
    QPointF m_dragStart;
    bool m_moved = false;
};

} // namespace kerplin
