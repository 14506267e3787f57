/*
 * Implements the mixer: add() turns each clip into a voice whose read step comes from the clip's
 * and the output's sample rates. mix() walks every voice through one shared float buffer, drops
 * voices that are finished, and converts the sum to clamped 16-bit samples.
 */
#include "ClipMixer.h"

#include <algorithm>
#include <cmath>

namespace kerplin {

ClipMixer::ClipMixer(int sampleRate)
    : m_sampleRate(sampleRate)
{ }

void ClipMixer::add(std::shared_ptr<const PcmClip> clip, float volume, float rate)
{
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || !(rate > 0))
        return;
    // Example: rate 1.5 with a 22050 Hz clip into a 44100 Hz stream gives 1.5 × 22050 / 44100 =
    // 0.75 clip frames per output frame.
    const double step = double(rate) * clip->sampleRate / m_sampleRate;
    m_voices.push_back(Voice {std::move(clip), 0.0, step, std::clamp(volume, 0.0f, 1.0f)});
}

ClipMixer::Result ClipMixer::mix(qint16* out, qint64 frames)
{
    Result result;
    if (m_voices.empty() || frames <= 0)
        return result;
    m_sum.assign(size_t(frames), 0.0f);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        const std::vector<float>& samples = it->clip->samples;
        const auto count = qint64(samples.size());
        if (it->position == 0)
            ++result.started;
        qint64 written = 0;
        while (written < frames && it->position < count) {
            const auto index = qint64(it->position);
            const float fraction = float(it->position - index);
            // At the last sample the value is interpolated toward silence instead of reading past
            // the end.
            const float next = index + 1 < count ? samples[size_t(index + 1)] : 0.0f;
            const float value = samples[size_t(index)] * (1 - fraction) + next * fraction;
            m_sum[size_t(written)] += value * it->volume;
            ++written;
            it->position += it->step;
        }
        result.frames = std::max(result.frames, written);
        if (it->position >= count) {
            ++result.ended;
            it = m_voices.erase(it);
        } else {
            ++it;
        }
    }
    // Only frames up to the longest voice's output are written, so the rest of `out` is left as it
    // was.
    for (qint64 i = 0; i < result.frames; ++i)
        out[i] = qint16(std::lround(std::clamp(m_sum[size_t(i)], -1.0f, 1.0f) * 32767.0f));
    return result;
}

} // namespace kerplin
