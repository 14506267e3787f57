#pragma once

#include "ClipDecoder.h"

namespace kerplin {

// Decodes through Qt Multimedia's audio decoder (GStreamer on Linux), straight from memory.
// A decode that has not finished after a few seconds counts as failed, so a stuck pipeline
// never keeps a caller waiting.
class MediaClipDecoder final : public ClipDecoder
{
public:
    static constexpr int timeoutMs = 5000;
    // Clips come out at this rate, mixed down to one channel.
    static constexpr int sampleRate = 44100;

    void decode(QByteArray bytes, QObject* context, Done done) override;
};

} // namespace kerplin
