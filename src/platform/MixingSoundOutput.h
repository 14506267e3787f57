#pragma once

#include "ClipMixer.h"
#include "SoundOutput.h"

#include <QByteArray>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QAudioDevice;
class QAudioSink;
class QIODevice;

namespace kerplin {

// Plays clips on the sound server's default output through one stream that mixes every clip
// still sounding. The stream starts with the first clip and stops once the last has ended, so
// an output with nothing to play costs nothing. With no output device (a machine without a
// sound server) clips are dropped, logged once.
//
// Freed while the application object still exists: the sound server's connection in Qt
// Multimedia goes with Qt's own teardown after `main` returns, and a stream still open then can
// trip the sound library's checks.
class MixingSoundOutput final : public QObject, public SoundOutput
{
    Q_OBJECT
public:
    explicit MixingSoundOutput(QObject* parent = nullptr);
    ~MixingSoundOutput() override;

    void play(std::shared_ptr<const PcmClip> clip, float volume, float rate) override;
    void prepare() override;

    // Clips still sounding.
    int playingCount() const { return m_mixer.voiceCount(); }
    // Whether the stream to the sound server is open.
    bool isStreaming() const;

Q_SIGNALS:
    // A clip's first sample went to the device.
    void clipStarted();
    // A clip's last sample went to the device.
    void clipEnded();

private:
    void makeSink(const QAudioDevice& device);
    // The default output, or nothing (said once) without one.
    std::optional<QAudioDevice> outputDevice();

    ClipMixer m_mixer;
    QIODevice* m_source;
    // The streams, without a parent: freed (the retired ones first) before the source they read,
    // a child, and stopped before that (see the destructor).
    std::unique_ptr<QAudioSink> m_sink; // one stream, stopped while there is nothing to play
    QByteArray m_deviceId; // the output m_sink plays on
    std::vector<std::unique_ptr<QAudioSink>> m_retired; // replaced streams, stopped
    bool m_silent = false; // no device at the last press, and said so
};

} // namespace kerplin
