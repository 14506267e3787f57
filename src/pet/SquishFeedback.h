#pragma once

#include "model/PetKind.h"
#include "platform/PcmClip.h"

#include <QList>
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
// decoded once, on the first press of any pet, and played from memory from then on. Every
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

    // Plays the kind's press clip once at the user's volume and a slightly random speed. Presses
    // overlap. A press that comes while the clips are still being decoded sounds once its clip
    // is ready.
    void play(PetKind kind);

    // The volume of a press: the kind's base level times the user's volume, at most 1.
    static float volume(PetKind kind, float userVolume);

private:
    struct Clip
    {
        bool decoding = true;
        std::shared_ptr<const PcmClip> pcm; // null while decoding and when decoding failed
        QList<float> waiting; // volumes of presses made while decoding
    };

    void load();
    void decoded(PetKind kind, std::optional<PcmClip> pcm);
    void start(const Clip& clip, float volume);

    Environment m_environment;
    bool m_loaded = false;
    std::map<PetKind, Clip> m_clips;
};

} // namespace kerplin
