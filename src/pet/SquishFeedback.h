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

class ClipDecoder;
class RandomSource;
class SoundOutput;

// The soft sound a pet makes when pressed. Each kind's clip is read from the "Sounds" folder and
// decoded once, in the background, as soon as the own pet's panel is made (or at the first press
// of any pet, should that come first), and played from memory from then on. A press before its
// clip is decoded is silent: a sound that comes late no longer belongs to the press. Every
// failure (no folder, no file, a file that does not decode, no sound device) is silence.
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
        ClipDecoder* decoder = nullptr;
        SoundOutput* output = nullptr;
    };

    explicit SquishFeedback(Environment environment, QObject* parent = nullptr);

    // The process's feedback: clips from the resource bundle, the volume of the shared
    // application state, the system's decoder and sound output. Made on first use.
    static SquishFeedback& shared();

    // Reads every kind's clip and starts decoding it, once; later calls do nothing. Decoding
    // goes on in the media framework's threads.
    void prepare();

    // Plays the kind's press clip once at the user's volume and a slightly random speed, at
    // once. Presses overlap. A press while its clip is still being decoded is silent.
    void play(PetKind kind);

    // The volume of a press: the kind's base level times the user's volume, at most 1.
    static float volume(PetKind kind, float userVolume);

private:
    Environment m_environment;
    bool m_prepared = false;
    // The clips decoded so far; a kind whose clip is missing or failed never gets one.
    std::map<PetKind, std::shared_ptr<const PcmClip>> m_clips;
};

} // namespace kerplin
