#pragma once

#include "PcmClip.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <optional>

namespace kerplin {

// Turns the bytes of a compressed sound file into samples.
class ClipDecoder
{
public:
    using Done = std::function<void(std::optional<PcmClip>)>;
    virtual ~ClipDecoder() = default;

    // Decodes `bytes` and calls `done` once on the GUI thread with the clip, or with nothing when
    // the bytes are not a sound this machine can decode. Never calls `done` after `context` died.
    // `done` may come before decode() returns.
    virtual void decode(QByteArray bytes, QObject* context, Done done) = 0;

    // The process-wide decoder (the system's media framework).
    static ClipDecoder& system();
};

} // namespace kerplin
