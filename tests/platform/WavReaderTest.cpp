/*
 * Checks WavReader::read against WAVE files built byte by byte in memory. Small helpers encode
 * little-endian integers, chunks with their padding, a format chunk and the RIFF wrapper, and
 * monoFile gives a valid file that many rows start from. One test checks how samples are scaled
 * and how stereo is mixed down. The other feeds each malformed file to read and requires that no
 * clip comes back and that the error contains a given phrase.
 */
#include "platform/WavReader.h"

#include "TestMain.h"

#include <QtEndian>

using namespace kerplin;

namespace {

// Writes the low byte first: 0x1234 becomes 34 12.
QByteArray le16(quint16 v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

// The length field holds the body size only; an odd body gets one zero byte after it, so a 7-byte
// body takes 4 + 4 + 7 + 1 = 16 bytes.
QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray c = QByteArray(id) + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

// A format chunk; the frame size and byte rate follow from the others unless given.
QByteArray fmt(quint16 format, quint16 channels, quint32 rate, quint16 bits, int blockAlign = -1)
{
    // Two channels at 16 bits give an align of 4 and, at 44100, a byte rate of 176400; passing
    // blockAlign lets a row make these fields disagree.
    const quint16 align = blockAlign >= 0 ? quint16(blockAlign) : quint16(channels * bits / 8);
    return chunk(
        "fmt ", le16(format) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits));
}

// The cast to quint16 keeps the two's-complement bits, so -32768 is written as 0x8000.
QByteArray samples(std::initializer_list<qint16> values)
{
    QByteArray b;
    for (qint16 v : values)
        b += le16(quint16(v));
    return b;
}

QByteArray riff(const QByteArray& chunks)
{
    // The RIFF size counts "WAVE" and the chunks but not its own first 8 bytes.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

QByteArray monoFile()
{
    return riff(fmt(1, 1, 44100, 16) + chunk("data", samples({0, 16384, -32768, 32767})));
}

} // namespace

class WavReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsMonoAndStereoAtTheirOwnRate()
    {
        const WavReader::Result mono = WavReader::read(monoFile());
        QVERIFY2(mono.clip, qPrintable(mono.error));
        QCOMPARE(mono.clip->sampleRate, 44100);
        // Samples are divided by 32768: 16384 gives 0.5 and -32768 gives -1.0, while 32767 stays
        // just under 1.
        QCOMPARE(mono.clip->samples, (std::vector<float> {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

        // Stereo is mixed down to one channel; chunks the reader has no use for are skipped,
        // an odd-sized one with its padding byte.
        const QByteArray stereo = riff(chunk("LIST", QByteArray("INFOabc", 7)) + fmt(1, 2, 22050, 16)
            + chunk("data", samples({16384, 0, -16384, -16384, 32767, 32767})));
        const WavReader::Result mixed = WavReader::read(stereo);
        QVERIFY2(mixed.clip, qPrintable(mixed.error));
        QCOMPARE(mixed.clip->sampleRate, 22050);
        // Each frame's two samples are averaged: (16384 + 0) / 2 / 32768 = 0.25, two -16384 give
        // -0.5, two 32767 give 32767/32768.
        QCOMPARE(mixed.clip->samples, (std::vector<float> {0.25f, -0.5f, 32767.0f / 32768.0f}));
    }

    void refusesAnythingElse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = monoFile();
        const QByteArray data4 = chunk("data", samples({1, 2, 3, 4}));
        QTest::newRow("empty") << QByteArray() << "not a RIFF/WAVE file";
        QTest::newRow("another container")
            << QByteArray("\0\0\0 ftypM4A ", 12) + good.mid(12) << "not a RIFF/WAVE";
        QTest::newRow("truncated") << good.left(good.size() - 3) << "truncated";
        QTest::newRow("header only") << good.left(12) << "truncated";
        QTest::newRow("bytes after the end") << good + QByteArray(6, 'x') << "after";
        // The data body alone is maxBytes long, so the chunk headers put the file past the limit.
        QByteArray huge = riff(fmt(1, 1, 44100, 16) + chunk("data", QByteArray(WavReader::maxBytes, '\0')));
        QTest::newRow("over 1 MB") << huge << "larger than";
        // With no channels the derived align would be 0, so 2 is given to leave only the channel
        // count wrong.
        QTest::newRow("zero channels") << riff(fmt(1, 0, 44100, 16, 2) + data4) << "0 channels";
        QTest::newRow("three channels")
            << riff(fmt(1, 3, 44100, 16) + chunk("data", samples({1, 2, 3}))) << "3 channels";
        QTest::newRow("8-bit") << riff(fmt(1, 1, 44100, 8) + data4) << "8-bit";
        QTest::newRow("24-bit") << riff(fmt(1, 1, 44100, 24) + chunk("data", QByteArray(6, '\1')))
                                << "24-bit";
        QTest::newRow("float") << riff(fmt(3, 1, 44100, 32) + data4) << "not PCM";
        QTest::newRow("extensible") << riff(fmt(0xFFFE, 1, 44100, 16) + data4) << "not PCM";
        QTest::newRow("rate zero") << riff(fmt(1, 1, 0, 16) + data4) << "rate of 0";
        QTest::newRow("absurd rate") << riff(fmt(1, 1, 0x7FFFFFFF, 16) + data4) << "rate of";
        // Two 16-bit channels need a frame of 4 bytes, but 2 is given.
        QTest::newRow("frame size wrong") << riff(fmt(1, 2, 44100, 16, 2) + data4) << "disagree";
        // The body stops after the block align, with no bits-per-sample field: 14 bytes.
        QTest::newRow("short format chunk")
            << riff(chunk("fmt ", le16(1) + le16(1) + le32(44100) + le32(88200) + le16(2)) + data4)
            << "format chunk of";
        QTest::newRow("two format chunks")
            << riff(fmt(1, 1, 44100, 16) + fmt(1, 1, 44100, 16) + data4) << "two format";
        QTest::newRow("data before format") << riff(data4 + fmt(1, 1, 44100, 16)) << "before the format";
        QTest::newRow("no format") << riff(chunk("LIST", "INFO")) << "no format chunk";
        QTest::newRow("no data") << riff(fmt(1, 1, 44100, 16)) << "no data chunk";
        QTest::newRow("no samples") << riff(fmt(1, 1, 44100, 16) + chunk("data", {})) << "no samples";
        QTest::newRow("two data chunks") << riff(fmt(1, 1, 44100, 16) + data4 + data4) << "two data";
        QTest::newRow("odd-sized mono data")
            << riff(fmt(1, 1, 44100, 16) + chunk("data", QByteArray(5, '\1'))) << "not a whole number";
        QTest::newRow("half a stereo frame")
            << riff(fmt(1, 2, 44100, 16) + chunk("data", samples({1, 2, 3}))) << "not a whole number";
        QByteArray oversizedChunk = riff(fmt(1, 1, 44100, 16) + data4);
        // The data chunk takes the last 16 bytes (8 of header, 8 of samples), so size - 12 is its
        // length field, which now reaches far past the file.
        qToLittleEndian<quint32>(0xFFFFFFF0u, oversizedChunk.data() + oversizedChunk.size() - 12);
        QTest::newRow("chunk longer than the file") << oversizedChunk << "truncated \"data\"";
        // Two bytes after the data chunk, fewer than a chunk header's 8; riff still counts them in
        // its size.
        QByteArray cutHeader = riff(fmt(1, 1, 44100, 16) + data4 + "LI");
        QTest::newRow("cut chunk header") << cutHeader << "truncated chunk header";
        // "odd" is 3 bytes, so chunk adds a pad byte; chopping it and rewriting the RIFF size as
        // the file length minus 8 leaves only the pad missing.
        QByteArray noPad = riff(fmt(1, 1, 44100, 16) + data4 + chunk("LIST", "odd"));
        noPad.chop(1);
        qToLittleEndian<quint32>(quint32(noPad.size() - 8), noPad.data() + 4);
        QTest::newRow("missing pad byte") << noPad << "padding";
    }
    void refusesAnythingElse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const WavReader::Result result = WavReader::read(bytes);
        QVERIFY(!result.clip);
        // The reason only has to appear somewhere in the error text.
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    }
};

KERPLIN_TEST(WavReaderTest)
#include "WavReaderTest.moc"
