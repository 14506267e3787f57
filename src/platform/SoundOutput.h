#pragma once

#include "PcmClip.h"

#include <memory>

namespace kerplin {

// Where short sounds are played. Plays overlap: a new one never stops those still sounding.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;

    // Plays `clip` once at `volume` (0 to 1) and `rate` times its normal speed; the pitch
    // follows the speed. Without a sound device this is silence, never an error.
    virtual void play(std::shared_ptr<const PcmClip> clip, float volume, float rate) = 0;

    // Gets ready for the first play (the sound server reached, the stream made but not started),
    // so that the first press sounds as soon as any later one. Optional: play does it too.
    virtual void prepare() { }
};

} // namespace kerplin
