// Arbitrary bytes as a press sound file: reading must never crash, a file it refuses always
// says why, and a clip it reads is whole frames of samples from -1 to 1 at a rate it allows,
// which the mixer then plays at the slowest and fastest press speeds without a fault.
#include "platform/ClipMixer.h"
#include "platform/WavReader.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace kerplin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WavReader::Result result
        = WavReader::read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!result.clip) {
        if (result.error.isEmpty())
            std::abort();
        return 0;
    }
    const PcmClip& clip = *result.clip;
    if (!result.error.isEmpty() || clip.samples.empty() || clip.sampleRate <= 0
        || clip.sampleRate > WavReader::maxSampleRate || clip.samples.size() * 2 > size)
        std::abort();
    for (float s : clip.samples) {
        if (!(s >= -1.0f && s <= 1.0f))
            std::abort();
    }

    ClipMixer mixer(44100);
    auto shared = std::make_shared<const PcmClip>(std::move(*result.clip));
    mixer.add(shared, 1.0f, 0.94f);
    mixer.add(shared, 0.45f, 1.06f);
    qint16 out[512];
    for (int i = 0; i < 64 && mixer.voiceCount() > 0; ++i)
        mixer.mix(out, 512);
    return 0;
}
