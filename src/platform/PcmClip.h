#pragma once

#include <vector>

namespace kerplin {

// A decoded sound, kept in memory so that playing it never touches the disk: mono samples from
// -1 to 1 at `sampleRate` frames per second.
struct PcmClip
{
    int sampleRate = 0;
    std::vector<float> samples;

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

} // namespace kerplin
