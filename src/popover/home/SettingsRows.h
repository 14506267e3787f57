#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "model/PetKind.h"

#include <QWidget>

#include <functional>

namespace kerplin {

class AppState;
class PetSwitch;
class SettingsSlider;

// The five settings rows of the home page: showing the pet, wandering, keeping working friends
// nearby, the press sound with its volume, and the pet's size. Each control is bound both ways
// to its field of the application state, which stores every change itself.
//
// Keeping friends nearby means nothing while the pet is hidden: its switch is then disabled and
// its row drawn at 0.45. The volume controls are disabled and drawn at 0.4 while the sound is
// off. Letting go of the volume slider plays the pet's press sound once at the new volume;
// nothing plays while it is dragged.
class SettingsRows final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rowSpacing = 2;
    static constexpr int rowHeight = 38;
    static constexpr int groupSpacing = 10;
    static constexpr int controlSpacing = 6;
    static constexpr int volumeWidth = 90;
    static constexpr int sizeWidth = 136;
    static constexpr double disabledRowOpacity = 0.45;
    static constexpr double mutedOpacity = 0.4;
    static inline const QString keepFriendsHelp
        = QStringLiteral("끄면 친구가 작업을 시작할 때 잠깐 놀러 왔다 가요");

    using PlaySound = std::function<void(PetKind)>;

    SettingsRows(AppState& state, PlaySound playSound, const Clock& clock = Clock::system(),
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    PetSwitch* showPetSwitch() const { return m_showPet; }
    PetSwitch* wanderSwitch() const { return m_wander; }
    PetSwitch* keepFriendsSwitch() const { return m_keepFriends; }
    PetSwitch* soundSwitch() const { return m_sound; }
    QWidget* keepFriendsRow() const { return m_keepFriendsRow; }
    QWidget* volumeControls() const { return m_volumeControls; }
    SettingsSlider* volumeSlider() const { return m_volume; }
    QWidget* sizeControls() const { return m_sizeControls; }
    SettingsSlider* sizeSlider() const { return m_size; }
    double keepFriendsOpacity() const;
    double volumeControlsOpacity() const;

private:
    QWidget* switchRow(const QString& title, PetSwitch* toggle);

    AppState& m_state;
    PlaySound m_playSound;
    PetSwitch* m_showPet;
    PetSwitch* m_wander;
    PetSwitch* m_keepFriends;
    PetSwitch* m_sound;
    QWidget* m_keepFriendsRow;
    QWidget* m_volumeControls;
    SettingsSlider* m_volume;
    QWidget* m_sizeControls;
    SettingsSlider* m_size;
};

} // namespace kerplin
