#pragma once

#include "PcmClip.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kerplin {

// Reads a sound file of the one kind the application ships: RIFF/WAVE holding uncompressed
// 16-bit PCM, mono or stereo, at any rate. Strict, since the bytes come from outside: anything
// else (another encoding or depth, a header that disagrees with itself, a truncated or oversized
// file, a data chunk that is not a whole number of frames) is refused with the reason.
class WavReader
{
public:
    // Files larger than this are refused before they are read: a press sound is a few tens of KB.
    static constexpr qsizetype maxBytes = 1024 * 1024;
    static constexpr int maxSampleRate = 384000;

    struct Result
    {
        std::optional<PcmClip> clip; // mono, at the file's rate; nothing when refused
        QString error; // why it was refused, for one log line
    };

    static Result read(QByteArrayView bytes);
};

} // namespace kerplin
