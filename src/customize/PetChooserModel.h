#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "customize/PetBounce.h"
#include "model/PetKind.h"

#include <QObject>

#include <functional>
#include <optional>

namespace kerplin {

class AppState;

// What the pet chooser does, apart from drawing: which kind the stage shows, looking at a
// kind, choosing the shown one and the stage pet's bounce. Sounds honour the sound setting.
class PetChooserModel final : public QObject
{
    Q_OBJECT
public:
    // Plays a kind's press sound.
    using PlaySound = std::function<void(PetKind)>;

    static constexpr Scheduler::Ms bounceAfterLook {150};

    PetChooserModel(AppState& state, PlaySound playSound, Scheduler& scheduler, const Clock& clock,
        QObject* parent = nullptr);

    // The kind looked at when it is not the current pet.
    std::optional<PetKind> preview() const { return m_preview; }
    PetKind shown() const;
    bool isCurrent() const;
    PetBounce& bounce() { return m_bounce; }
    const PetBounce& bounce() const { return m_bounce; }

    // A lineup button: the kind's sound, then the stage shows it (a kind already shown bounces
    // at once; another one fades in and bounces 0.15 s later).
    void lookAt(PetKind kind);
    // The confirm button: the shown kind becomes the user's pet, without a fade.
    void choose();
    // A press began on the stage pet.
    void pressPet();

Q_SIGNALS:
    // The shown kind changed; `animated` asks for the cross-fade.
    void shownChanged(bool animated);

private:
    void playIfOn(PetKind kind);

    AppState& m_state;
    PlaySound m_playSound;
    Scheduler& m_scheduler;
    PetBounce m_bounce;
    std::optional<PetKind> m_preview;
};

} // namespace kerplin
