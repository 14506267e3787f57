/*
 * Decides whether a byte buffer is a WAVE file of 16-bit PCM in one or two channels and, if so,
 * turns it into one mono track of floats at the file's rate. The file's size and its RIFF size
 * field must match exactly. The chunks are then walked in order: the format chunk must come before
 * the data chunk, neither may appear twice, and unknown chunks are skipped. Every failed check
 * returns at once with one reason and no clip.
 */
#include "WavReader.h"

#include <QtEndian>

namespace kerplin {

namespace {

constexpr quint16 pcmFormat = 1;

// Reads a little-endian 16-bit value at byte `at` without a bounds check, so callers must have
// checked that the two bytes exist.
quint16 u16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

// Builds the refused result: no clip, and the reason for the log line.
WavReader::Result refuse(QString why)
{
    return {std::nullopt, std::move(why)};
}

} // namespace

WavReader::Result WavReader::read(QByteArrayView bytes)
{
    if (bytes.size() > maxBytes)
        return refuse(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    if (bytes.size() < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return refuse(QStringLiteral("not a RIFF/WAVE file"));
    // The RIFF size field counts the bytes after itself, so the 8 bytes of "RIFF" and the field
    // are added back; a 44-byte file must give 36 here.
    const qsizetype declared = qsizetype(u32(bytes, 4)) + 8;
    if (declared > bytes.size())
        return refuse(
            QStringLiteral("truncated: %1 bytes of the %2 its header gives").arg(bytes.size()).arg(declared));
    if (declared < bytes.size())
        return refuse(QStringLiteral("%1 bytes after the %2 its header gives")
                          .arg(bytes.size() - declared)
                          .arg(declared));

    int channels = 0;
    int rate = 0;
    std::optional<QByteArrayView> data;
    qsizetype at = 12;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8)
            return refuse(QStringLiteral("truncated chunk header at byte %1").arg(at));
        const QByteArrayView id = bytes.sliced(at, 4);
        // Read as unsigned 32 bits, so the size is never negative.
        const qsizetype size = u32(bytes, at + 4);
        const qsizetype body = at + 8;
        // Compared with the bytes that remain rather than as body + size, so a huge size cannot
        // overflow the sum.
        if (size > bytes.size() - body)
            return refuse(QStringLiteral("truncated \"%1\" chunk").arg(QString::fromLatin1(id)));
        const QByteArrayView chunk = bytes.sliced(body, size);
        if (id == "fmt ") {
            // A non-zero channel count marks a format chunk already seen, since a format chunk
            // that passes always sets 1 or 2.
            if (channels > 0)
                return refuse(QStringLiteral("two format chunks"));
            if (size < 16)
                return refuse(QStringLiteral("format chunk of %1 bytes").arg(size));
            const quint16 format = u16(chunk, 0);
            channels = u16(chunk, 2);
            const quint32 sampleRate = u32(chunk, 4);
            const quint32 byteRate = u32(chunk, 8);
            const quint16 blockAlign = u16(chunk, 12);
            const quint16 bits = u16(chunk, 14);
            if (format != pcmFormat)
                return refuse(QStringLiteral("encoding %1, not PCM").arg(format));
            if (bits != 16)
                return refuse(QStringLiteral("%1-bit samples, not 16-bit").arg(bits));
            if (channels != 1 && channels != 2)
                return refuse(QStringLiteral("%1 channels, not mono or stereo").arg(channels));
            if (sampleRate == 0 || sampleRate > quint32(maxSampleRate))
                return refuse(QStringLiteral("a rate of %1 Hz").arg(sampleRate));
            // For stereo the frame is 4 bytes, so 44100 Hz needs a byte rate of 176400; the
            // product fits in 32 bits because the rate is at most maxSampleRate.
            if (blockAlign != channels * 2 || byteRate != sampleRate * blockAlign)
                return refuse(QStringLiteral("frame size or byte rate that disagree with the format"));
            rate = int(sampleRate);
        } else if (id == "data") {
            if (channels == 0)
                return refuse(QStringLiteral("data before the format chunk"));
            if (data)
                return refuse(QStringLiteral("two data chunks"));
            data = chunk;
        }
        // Chunks are padded to an even length; other chunks (lists, cues) are skipped.
        at = body + size + (size % 2);
        // Only an odd-sized last chunk can land here: its pad byte is missing from the file.
        if (at > bytes.size())
            return refuse(QStringLiteral("truncated padding after \"%1\"").arg(QString::fromLatin1(id)));
    }
    if (channels == 0)
        return refuse(QStringLiteral("no format chunk"));
    if (!data)
        return refuse(QStringLiteral("no data chunk"));
    const qsizetype frameBytes = qsizetype(channels) * 2;
    if (data->isEmpty())
        return refuse(QStringLiteral("no samples"));
    if (data->size() % frameBytes != 0)
        return refuse(QStringLiteral("%1 bytes of samples, not a whole number of %2-byte frames")
                          .arg(data->size())
                          .arg(frameBytes));

    PcmClip clip;
    clip.sampleRate = rate;
    // Stereo is mixed down by averaging the channels; left 16384 and right -16384 give 0.5 and
    // -0.5, so the frame becomes 0.
    const qsizetype frames = data->size() / frameBytes;
    clip.samples.reserve(frames);
    for (qsizetype f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += float(qint16(u16(*data, f * frameBytes + c * 2))) / 32768.0f;
        clip.samples.push_back(sum / float(channels));
    }
    return {std::move(clip), {}};
}

} // namespace kerplin
