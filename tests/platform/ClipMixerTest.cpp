/*
 * Checks ClipMixer, which sums PCM clips into 16-bit samples at a fixed stream rate. Each clip is
 * read at a speed set by its own rate factor and by its sample rate against the stream's, then
 * scaled by its volume. The sum is clipped to the 16-bit range, and clips that cannot play are
 * refused when added. mix reports the frames written and the voices started and ended.
 */
#include "platform/ClipMixer.h"

#include "TestMain.h"

using namespace kerplin;

namespace {
// Sample i is i / 100, so the output values show where the clip was read. For example, half speed
// gives steps of 0.005.
std::shared_ptr<const PcmClip> ramp(int frames, int sampleRate)
{
    auto clip = std::make_shared<PcmClip>();
    clip->sampleRate = sampleRate;
    for (int i = 0; i < frames; ++i)
        clip->samples.push_back(float(i) / 100.0f);
    return clip;
}

// Reads in chunks of 7 frames until mix returns 0 frames, adding up ended voices across calls.
// Since 7 divides none of 10, 20 or 40, each case ends on a partial chunk.
QList<qint16> drain(ClipMixer& mixer, int* ended = nullptr)
{
    QList<qint16> out;
    qint16 chunk[7];
    for (;;) {
        const auto result = mixer.mix(chunk, 7);
        if (ended)
            *ended += result.ended;
        if (result.frames == 0)
            return out;
        for (qint64 i = 0; i < result.frames; ++i)
            out << chunk[i];
    }
}

qint16 level(double v)
{
    // Scales a sample in −1..1 by 32767 and rounds, e.g. 0.45 gives 14745.
    return qint16(std::lround(v * 32767.0));
}
} // namespace

class ClipMixerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Speed changes length and pitch together: the clip is read faster or slower.
    void speedResamples_data()
    {
        QTest::addColumn<int>("clipRate");
        QTest::addColumn<float>("rate");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QList<double>>("head");
        QTest::newRow("as recorded") << 1000 << 1.0f << 20 << QList<double> {0, 0.01, 0.02};
        QTest::newRow("twice as fast") << 1000 << 2.0f << 10 << QList<double> {0, 0.02, 0.04};
        // At half speed each source frame spans two output frames, so 20 frames last 40. The value
        // in between is interpolated: 0.005 lies midway between 0 and 0.01.
        QTest::newRow("half speed, interpolated") << 1000 << 0.5f << 40 << QList<double> {0, 0.005, 0.01};
        // A 500 Hz clip on a 1000 Hz stream is stretched exactly as half speed is.
        QTest::newRow("clip at half the stream rate") << 500 << 1.0f << 40 << QList<double> {0, 0.005, 0.01};
    }
    void speedResamples()
    {
        QFETCH(int, clipRate);
        QFETCH(float, rate);
        QFETCH(int, frames);
        QFETCH(QList<double>, head);
        ClipMixer mixer(1000);
        mixer.add(ramp(20, clipRate), 1.0f, rate);
        int ended = 0;
        const QList<qint16> out = drain(mixer, &ended);
        QCOMPARE(out.size(), frames);
        for (int i = 0; i < head.size(); ++i)
            QCOMPARE(out[i], level(head[i]));
        QCOMPARE(ended, 1);
        QCOMPARE(mixer.voiceCount(), 0);
    }

    void overlappingClipsAddUpScaledAndClipped()
    {
        ClipMixer mixer(1000);
        auto loud = std::make_shared<PcmClip>(PcmClip {1000, std::vector<float>(5, 0.9f)});
        mixer.add(loud, 0.5f, 1.0f);
        mixer.add(ramp(3, 1000), 1.0f, 1.0f);
        QCOMPARE(mixer.voiceCount(), 2);
        qint16 out[8] = {};
        const auto first = mixer.mix(out, 2);
        QCOMPARE(first.frames, 2);
        QCOMPARE(first.started, 2);
        // 0.9 × 0.5 + 0 = 0.45 on the first frame, then 0.45 + 0.01 = 0.46 on the second.
        QCOMPARE(out[0], level(0.45));
        QCOMPARE(out[1], level(0.46));
        const auto rest = mixer.mix(out, 8);
        // The 3-frame ramp ends on the first frame of this call and the 5-frame clip on the third,
        // so both voices end here. Frame 2 is 0.45 + 0.02.
        QCOMPARE(rest.frames, 3); // the longer clip sets the length
        QCOMPARE(rest.ended, 2);
        QCOMPARE(rest.started, 0);
        QCOMPARE(out[0], level(0.47));

        mixer.add(loud, 1.0f, 1.0f);
        mixer.add(loud, 1.0f, 1.0f);
        mixer.mix(out, 1);
        // Two full-volume 0.9 voices sum to 1.8, which is clipped to 32767 instead of wrapping.
        QCOMPARE(out[0], qint16(32767));
    }

    void unplayableClipsAreIgnored()
    {
        ClipMixer mixer(1000);
        // A null clip, a clip with no samples and a speed of 0 are each refused, so no voice is
        // added.
        mixer.add(nullptr, 1, 1);
        mixer.add(std::make_shared<PcmClip>(), 1, 1);
        mixer.add(ramp(4, 1000), 1, 0);
        QCOMPARE(mixer.voiceCount(), 0);
        qint16 out[4];
        QCOMPARE(mixer.mix(out, 4).frames, 0);
    }
};

KERPLIN_TEST(ClipMixerTest)
#include "ClipMixerTest.moc"
