#pragma once

#include "base/Published.h"
#include "base/Scheduler.h"
#include "model/Appearance.h"
#include "model/Decoration.h"
#include "model/PetKind.h"
#include "model/PetSize.h"
#include "pet/HopWalk.h"
#include "pet/PetWanderer.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kerplin {

class DesktopScreens;
class FloatingPanel;
class FloatingWindow;
class FriendPetModel;

// One friend's pet on the desktop: a floating panel like the own pet's, holding the friend's
// pressable pet at the user's pet size. It walks sideways to where it is told with a hopping
// gait, changes size, roams on its own, takes a new look and closes; where it goes is its
// owner's decision. A press plays the pet's sound (while sound is on) and is then announced as
// squished().
//
// The panel is built hidden: the owner places it (place()) and shows it (panel().present()).
// Walking and roaming never hold at once. Main thread only.
class FriendPetWindow : public QObject
{
    Q_OBJECT
public:
    // What the window reaches outside itself.
    struct Environment
    {
        // Where a roaming pet may go.
        DesktopScreens& screens;
        PetWanderer::Timing timing;
        // Whether sound is on at the moment of a press.
        std::function<bool()> soundOn;
        // Plays the press sound of a pet kind; called only while sound is on. May be empty.
        std::function<void(PetKind)> playSquishSound;
        // The appearance the pet's window is drawn in; none: light.
        Published<Appearance>* appearance = nullptr;
    };

    static constexpr double speed = 70; // points per second
    static constexpr double hopDuration = 0.35; // seconds
    static constexpr double hopHeight = 6; // points
    static constexpr HopWalk::Gait gait {speed, hopDuration, hopHeight};
    static constexpr int ticksPerSecond = 30;

    // The pet of the friend `friendID` (decimal id) in `kind` wearing `decoration`, at `size`, on
    // a FloatingPanel of its own.
    FriendPetWindow(QString friendID, PetKind kind, std::optional<Decoration> decoration, PetSize size,
        Environment environment, QObject* parent = nullptr);
    // The same behaviour over any floating window (which must outlive this one); its content,
    // if any, is the caller's and reaches the pet through press().
    FriendPetWindow(QString friendID, PetKind kind, std::optional<Decoration> decoration, PetSize size,
        FloatingWindow& panel, Environment environment, QObject* parent = nullptr);
    ~FriendPetWindow() override;

    const QString& friendID() const { return m_friendID; }
    // The kind last shown; a press still sounds like the kind the window was made with.
    PetKind kind() const { return m_kind; }
    FloatingWindow& panel() const { return *m_panel; }
    // The real panel when this window built it, else null.
    FloatingPanel* floatingPanel() const { return m_ownedPanel.get(); }
    const FriendPetModel& model() const { return *m_model; }

    bool isWalking() const { return m_walking; }
    bool isRoaming() const { return m_wanderer != nullptr; }
    // The left edge during a walk (or where the owner last placed the panel), the left edge a
    // walk goes to, and the bottom edge a walk hops up from and lands on.
    double currentX() const { return m_walk.currentX(); }
    double targetX() const { return m_walk.targetX(); }
    double baseY() const { return m_walk.baseY(); }

    // Puts the panel's bottom-left corner at `origin`, which becomes the base line and the
    // current left edge.
    void place(QPointF origin);

    // Walks the panel sideways at its current height to the left edge `x`, hopping, and raises
    // arrived() there. Ends roaming and any walk under way first; a walk that ends so raises
    // nothing. A target within half a point raises arrived() before this returns and moves
    // nothing.
    void walk(double x);
    // Changes the pet's and the panel's size; without `x` the panel keeps its horizontal
    // centre, without `baseY` its base line. A walk goes on to the same place relative to the
    // panel; roaming goes on. The size already shown changes nothing at all.
    void resize(
        PetSize size, std::optional<double> x = std::nullopt, std::optional<double> baseY = std::nullopt);
    // True starts roaming (ending a walk), false ends it and settles the pet on its base line.
    void setRoaming(bool roaming);
    // Shows another kind or decoration; decorations are told apart by id only.
    void update(PetKind kind, std::optional<Decoration> decoration);
    // Names the pet for assistive technology by what its press does.
    void setAccessibleName(const QString& name);
    // Ends roaming and walking (the walk never arrives) and takes the panel off the screen for
    // good.
    void close();

    // A press on the pet began.
    void press();

Q_SIGNALS:
    // A press on the pet, after its sound.
    void squished();
    // The walk under way reached its target.
    void arrived();

private:
    FriendPetWindow(QString friendID, PetKind kind, std::optional<Decoration> decoration, PetSize size,
        std::unique_ptr<FloatingPanel> ownedPanel, FloatingWindow* panel, Environment environment,
        QObject* parent);

    void step(quint64 generation);
    void stopWalking();
    void stopRoaming();

    QString m_friendID;
    PetKind m_kind;
    // The press sound stays the one of the kind the window was made with.
    const PetKind m_soundKind;
    Environment m_env;
    std::unique_ptr<FriendPetModel> m_model;
    std::unique_ptr<FloatingPanel> m_ownedPanel;
    FloatingWindow* m_panel = nullptr;
    // Declared after the panel: it moves the panel and goes first.
    std::unique_ptr<PetWanderer> m_wanderer;

    HopWalk m_walk;
    bool m_walking = false;
    quint64 m_walkGeneration = 0;
    TimerHandle m_walkTimer;
};

} // namespace kerplin
