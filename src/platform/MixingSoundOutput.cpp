#include "MixingSoundOutput.h"

#include "platform/PlatformLogging.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMediaDevices>

namespace kerplin {

namespace {

constexpr int streamRate = 44100;

// The stream pulls the mix from here; a read of nothing tells the stream the mix has ended.
// Unbuffered: a buffered QIODevice mixes 16 KB (186 ms) ahead of what the stream asks for, and
// a clip pressed meanwhile would wait behind that stretch. Each read mixes only what the stream
// takes, so a new clip joins at the stream's next read.
class MixSource final : public QIODevice
{
public:
    using CountFn = std::function<void(const ClipMixer::Result&)>;
    MixSource(ClipMixer& mixer, CountFn counted, QObject* parent)
        : QIODevice(parent)
        , m_mixer(mixer)
        , m_counted(std::move(counted))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const auto result = m_mixer.mix(reinterpret_cast<qint16*>(data), maxSize / qint64(sizeof(qint16)));
        if (result.started > 0 || result.ended > 0)
            m_counted(result);
        return result.frames * qint64(sizeof(qint16));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    ClipMixer& m_mixer;
    CountFn m_counted;
};

} // namespace

MixingSoundOutput::MixingSoundOutput(QObject* parent)
    : QObject(parent)
    , m_mixer(streamRate)
    , m_source(new MixSource(
          m_mixer,
          [this](const ClipMixer::Result& result) {
              for (int i = 0; i < result.started; ++i)
                  Q_EMIT clipStarted();
              for (int i = 0; i < result.ended; ++i)
                  Q_EMIT clipEnded();
          },
          this))
{ }

MixingSoundOutput::~MixingSoundOutput()
{
    // Stopped, and deaf to this half-destroyed output, before the members free them.
    if (m_sink)
        m_retired.push_back(std::move(m_sink));
    for (const auto& sink : m_retired) {
        sink->disconnect(this);
        sink->stop();
    }
}

std::optional<QAudioDevice> MixingSoundOutput::outputDevice()
{
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        // Said once until a device is back, not at every press.
        if (!std::exchange(m_silent, true))
            qCInfo(lcSound) << "No sound output device: presses are silent";
        return std::nullopt;
    }
    m_silent = false;
    return device;
}

void MixingSoundOutput::prepare()
{
    if (m_sink)
        return;
    if (const std::optional<QAudioDevice> device = outputDevice())
        makeSink(*device);
}

void MixingSoundOutput::play(std::shared_ptr<const PcmClip> clip, float volume, float rate)
{
    const std::optional<QAudioDevice> found = outputDevice();
    if (!found)
        return;
    const QAudioDevice& device = *found;
    m_mixer.add(std::move(clip), volume, rate);
    if (m_mixer.voiceCount() == 0)
        return;
    // A stream that failed, or was made for a device that is no longer the default, is
    // replaced. It is kept, stopped, until the output goes: a stream deleted while the sound
    // server may still answer for it is not safe.
    if (m_sink && m_sink->state() == QAudio::StoppedState
        && (m_sink->error() != QAudio::NoError || m_deviceId != device.id())) {
        m_sink->disconnect(this);
        m_retired.push_back(std::move(m_sink));
    }
    if (!m_sink)
        makeSink(device);
    // A stream that reported the end of the mix, or was closed, starts again.
    if (m_sink->state() != QAudio::ActiveState) {
        m_sink->stop();
        m_sink->start(m_source);
    }
}

bool MixingSoundOutput::isStreaming() const
{
    return m_sink && m_sink->state() != QAudio::StoppedState;
}

void MixingSoundOutput::makeSink(const QAudioDevice& device)
{
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(streamRate);
    format.setChannelCount(1);
    m_deviceId = device.id();
    m_sink = std::make_unique<QAudioSink>(device, format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        const bool failed = state == QAudio::StoppedState && m_sink->error() != QAudio::NoError;
        if (failed) {
            // The server went away: what was left is dropped, not retried.
            m_mixer.clear();
        } else if (state == QAudio::IdleState) {
            // The mix ran out: close the stream so an idle output costs nothing. From the event
            // loop, not inside the stream's own signal, and only if nothing started meanwhile.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_sink && m_sink->state() == QAudio::IdleState)
                        m_sink->stop();
                },
                Qt::QueuedConnection);
        }
    });
}

} // namespace kerplin
