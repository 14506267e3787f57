#pragma once

#include "model/PetKind.h"
#include "platform/PcmClip.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kerplin {

class AppResources;
class RandomSource;
class SoundOutput;

// The soft sound a pet makes when pressed. Each kind's clip (a 16-bit PCM WAV file) is read from
// the "Sounds" folder once, as soon as the own pet's panel is made (or at the first press of any
// pet, should that come first), and played from memory from then on. Every failure (no folder,
// no file, a file the reader refuses, no sound device) is silence, logged once.
//
// It does not look at whether sound is switched on: callers that honour that setting check it
// before calling.
class SquishFeedback final : public QObject
{
    Q_OBJECT
public:
    static constexpr float minRate = 0.94f;
    static constexpr float maxRate = 1.06f;

    struct Environment
    {
        // The "Sounds" folder of the resource bundle, or nothing without one.
        std::function<std::optional<QString>()> soundsFolder;
        // The user's sound volume, read at every press.
        std::function<float()> userVolume;
        RandomSource* random = nullptr;
        SoundOutput* output = nullptr;

        // The application's: clips from the bundle of `resources` at `userVolume` on `output`,
        // with the system's randomness.
        static Environment bundled(
            const AppResources& resources, std::function<float()> userVolume, SoundOutput& output);
    };

    explicit SquishFeedback(Environment environment, QObject* parent = nullptr);

    // Gets the sound output ready and reads every kind's clip, once; later calls do nothing.
    // The clips are small files read whole.
    void prepare();

    // Plays the kind's press clip once at the user's volume and a slightly random speed, at
    // once. Presses overlap.
    void play(PetKind kind);

    // The volume of a press: the kind's base level times the user's volume, at most 1.
    static float volume(PetKind kind, float userVolume);

private:
    Environment m_environment;
    bool m_prepared = false;
    // The clips read; a kind whose clip is missing or refused has none.
    std::map<PetKind, std::shared_ptr<const PcmClip>> m_clips;
};

} // namespace kerplin
