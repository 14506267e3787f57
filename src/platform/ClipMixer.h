#pragma once

#include "PcmClip.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace kerplin {

// Sums the clips that are playing into one 16-bit mono stream. Each clip is read at its own
// speed with linear interpolation, so a faster clip is also higher, and scaled by its volume.
class ClipMixer
{
public:
    explicit ClipMixer(int sampleRate);

    int sampleRate() const { return m_sampleRate; }
    void add(std::shared_ptr<const PcmClip> clip, float volume, float rate);
    int voiceCount() const { return int(m_voices.size()); }
    void clear() { m_voices.clear(); }

    struct Result
    {
        qint64 frames = 0; // frames written: `frames` asked for while any clip lasts, 0 when none is left
        int started = 0; // clips whose first sample went out in this call
        int ended = 0; // clips whose last sample went out in this call
    };
    // Writes the next stretch of the mix to `out`, at most `frames` frames.
    Result mix(qint16* out, qint64 frames);

private:
    struct Voice
    {
        std::shared_ptr<const PcmClip> clip;
        double position = 0; // in the clip's own frames
        double step = 1; // clip frames per output frame
        float volume = 1;
    };
    int m_sampleRate;
    std::vector<Voice> m_voices;
    std::vector<float> m_sum;
};

} // namespace kerplin
