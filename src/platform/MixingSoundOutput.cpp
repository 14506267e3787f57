#include "MixingSoundOutput.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>

namespace kerplin {

namespace {

constexpr int streamRate = 44100;

// The stream pulls the mix from here; a read of nothing tells the stream the mix has ended.
class MixSource final : public QIODevice
{
public:
    using EndedFn = std::function<void(int)>;
    MixSource(ClipMixer& mixer, EndedFn ended, QObject* parent)
        : QIODevice(parent)
        , m_mixer(mixer)
        , m_ended(std::move(ended))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const auto result = m_mixer.mix(reinterpret_cast<qint16*>(data), maxSize / qint64(sizeof(qint16)));
        if (result.ended > 0)
            m_ended(result.ended);
        return result.frames * qint64(sizeof(qint16));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    ClipMixer& m_mixer;
    EndedFn m_ended;
};

} // namespace

MixingSoundOutput::MixingSoundOutput(QObject* parent)
    : QObject(parent)
    , m_mixer(streamRate)
    , m_source(new MixSource(
          m_mixer,
          [this](int ended) {
              for (int i = 0; i < ended; ++i)
                  Q_EMIT clipEnded();
          },
          this))
{ }

MixingSoundOutput::~MixingSoundOutput()
{
    closeStream();
}

void MixingSoundOutput::play(std::shared_ptr<const PcmClip> clip, float volume, float rate)
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    m_mixer.add(std::move(clip), volume, rate);
    if (m_mixer.voiceCount() == 0)
        return;
    // A stream that already reported the end of the mix is replaced rather than woken.
    if (m_sink && m_sink->state() != QAudio::ActiveState)
        closeStream();
    if (!m_sink)
        openStream();
}

void MixingSoundOutput::openStream()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(streamRate);
    format.setChannelCount(1);
    m_sink = new QAudioSink(device, format, this);
    connect(m_sink, &QAudioSink::stateChanged, this, [this, sink = m_sink](QAudio::State state) {
        if (sink != m_sink)
            return;
        const bool failed = state == QAudio::StoppedState && sink->error() != QAudio::NoError;
        if (state != QAudio::IdleState && !failed)
            return;
        // The mix ran out, or the server went away (what was left is dropped, not retried).
        // The stream is closed from the event loop, not inside its own signal.
        if (failed)
            m_mixer.clear();
        QMetaObject::invokeMethod(
            this,
            [this, sink] {
                if (sink == m_sink)
                    closeStream();
            },
            Qt::QueuedConnection);
    });
    m_sink->start(m_source);
}

void MixingSoundOutput::closeStream()
{
    if (!m_sink)
        return;
    QAudioSink* sink = std::exchange(m_sink, nullptr);
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
}

SoundOutput& SoundOutput::system()
{
    // Owned by the application object, so the stream closes before the sound server
    // connection is torn down at exit.
    static MixingSoundOutput* output = new MixingSoundOutput(QCoreApplication::instance());
    return *output;
}

} // namespace kerplin
