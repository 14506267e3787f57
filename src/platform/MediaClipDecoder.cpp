/*
 * Decodes encoded sound held in memory into a mono PcmClip and hands it to a callback at most
 * once. One job object, parented to the caller's context, owns the buffer, the decoder, their
 * connections and the timer. Each ready buffer is mixed down and appended. The first of the
 * decoder finishing, the decoder failing, or the timeout ends the job: a non-empty clip when it
 * finished, nothing otherwise. If the context goes first, the job goes with it and the callback
 * never runs. The system decoder is one static instance for the whole process.
 */
#include "MediaClipDecoder.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QBuffer>
#include <QTimer>

#include <memory>

namespace kerplin {

namespace {

// Appends `buffer` to `clip` as mono samples, whatever layout the decoder chose.
void appendMono(const QAudioBuffer& buffer, PcmClip& clip)
{
    // Frames are read as interleaved channels and averaged. Example: float stereo, 4 bytes each,
    // frame 2 channel 1 sits at (2*2+1)*4 = 20 bytes, and a frame of 0.5 and -0.1 appends 0.2.
    const QAudioFormat format = buffer.format();
    const int channels = format.channelCount();
    const int bytesPerSample = format.bytesPerSample();
    // Without channels or a sample size there is nothing to read, and dividing by the channel
    // count is avoided.
    if (channels <= 0 || bytesPerSample <= 0)
        return;
    // Only the first buffer sets the rate; later buffers are appended at it.
    if (clip.sampleRate == 0)
        clip.sampleRate = format.sampleRate();
    const char* data = buffer.constData<char>();
    const qsizetype frames = buffer.frameCount();
    clip.samples.reserve(clip.samples.size() + frames);
    for (qsizetype f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += format.normalizedSampleValue(data + (f * channels + c) * bytesPerSample);
        clip.samples.push_back(sum / channels);
    }
}

} // namespace

void MediaClipDecoder::decode(QByteArray bytes, QObject* context, Done done)
{
    // One job object owns the buffer, the decoder and the timeout, and dies with the caller.
    auto* job = new QObject(context);
    auto* source = new QBuffer(job);
    source->setData(bytes);
    source->open(QIODevice::ReadOnly);
    auto* decoder = new QAudioDecoder(job);
    // The decoder is asked for float mono at the clip rate; appendMono still copes with whatever
    // layout it delivers.
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Float);
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    decoder->setAudioFormat(format);
    decoder->setSourceDevice(source);

    auto clip = std::make_shared<PcmClip>();
    // Only the first call runs the callback: `done` is emptied before it runs, so a later
    // finished, error or timeout returns early. The decoder is disconnected before stop() so no
    // late buffer or error reaches the clip. The job is deleted later because this may run inside
    // the decoder's own signal. A decode that finished without a rate or any sample is reported as
    // a failure.
    auto finish = [job, decoder, clip, done = std::move(done)](bool ok) mutable {
        if (!done)
            return;
        auto callback = std::exchange(done, nullptr);
        QObject::disconnect(decoder, nullptr, nullptr, nullptr);
        decoder->stop();
        job->deleteLater();
        if (ok && clip->sampleRate > 0 && !clip->samples.empty())
            callback(std::move(*clip));
        else
            callback(std::nullopt);
    };
    // One shared instance for all three connections, so they share one `done`; separate copies
    // would each hold their own and could call back more than once.
    auto shared = std::make_shared<decltype(finish)>(std::move(finish));

    QObject::connect(
        decoder, &QAudioDecoder::bufferReady, job, [decoder, clip] { appendMono(decoder->read(), *clip); });
    QObject::connect(decoder, &QAudioDecoder::finished, job, [shared] { (*shared)(true); });
    QObject::connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), job,
        [shared](QAudioDecoder::Error) { (*shared)(false); });
    // The timer belongs to the job, so it dies with the job after an earlier finish.
    QTimer::singleShot(timeoutMs, job, [shared] { (*shared)(false); });
    // Started only after every connection is in place, so no early signal is missed.
    decoder->start();
}

ClipDecoder& ClipDecoder::system()
{
    static MediaClipDecoder decoder;
    return decoder;
}

} // namespace kerplin
