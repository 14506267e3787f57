#include "SoundDoubles.h"
#include "TestMain.h"
#include "model/PetKind.h"
#include "platform/MixingSoundOutput.h"
#include "platform/WavReader.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSignalSpy>

using namespace kerplin;
using namespace kerplin::test;

// Every shipped clip through the reader and out of the sound server's null sink, which
// scripts/with-test-env provides.
class SoundPlaybackTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QMediaDevices::defaultAudioOutput().isNull()) {
            if (qEnvironmentVariableIsSet("KERPLIN_TEST_ENV_INNER"))
                QFAIL("the test environment's sound server is not there");
            QSKIP("no sound server; run inside scripts/with-test-env");
        }
    }

    void everyShippedClipReadsAndPlaysToTheEnd()
    {
        QList<std::shared_ptr<const PcmClip>> clips;
        for (PetKind kind : allCases<PetKind>()) {
            QFile file(QDir(shippedSoundsFolder()).filePath(rawValue(kind) + QStringLiteral(".wav")));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            WavReader::Result read = WavReader::read(file.readAll());
            QVERIFY2(read.clip, qPrintable(file.fileName() + u' ' + read.error));
            std::optional<PcmClip>& decoded = read.clip;
            QCOMPARE(decoded->sampleRate, 44100);
            // Short, audible and soft.
            QVERIFY2(decoded->seconds() > 0.1 && decoded->seconds() < 0.6, qPrintable(rawValue(kind)));
            float peak = 0;
            for (float s : decoded->samples)
                peak = std::max(peak, std::abs(s));
            QVERIFY2(peak > 0.1f && peak < 0.7f, qPrintable(rawValue(kind)));
            clips << std::make_shared<const PcmClip>(std::move(*decoded));
        }

        // All at once, overlapping, at the slowest and fastest speeds.
        MixingSoundOutput output;
        QSignalSpy started(&output, &MixingSoundOutput::clipStarted);
        QSignalSpy ended(&output, &MixingSoundOutput::clipEnded);
        for (int i = 0; i < clips.size(); ++i)
            output.play(clips[i], 0.45f, i % 2 ? 1.06f : 0.94f);
        QCOMPARE(output.playingCount(), clips.size());
        QVERIFY(waitUntil([&] { return ended.size() == clips.size(); }, 15000));
        QCOMPARE(started.size(), clips.size());
        QCOMPARE(output.playingCount(), 0);

        // The stream closes once the mix has run out, and a later clip opens it again.
        QVERIFY(waitUntil([&] { return !output.isStreaming(); }));
        output.play(clips[0], 0.45f, 1.0f);
        QVERIFY(output.isStreaming());
        QVERIFY(waitUntil([&] { return ended.size() == clips.size() + 1; }, 15000));

        // A press while another clip still sounds joins the mix at the stream's next read (20 ms
        // away), not after what the stream has read ahead of it (most of a second on this sink).
        // The bound leaves room for a loaded machine.
        output.play(clips[0], 0.45f, 1.0f);
        QVERIFY(waitUntil([&] { return started.size() == clips.size() + 2; }, 15000));
        QCOMPARE(output.playingCount(), 1);
        output.play(clips[1], 0.45f, 1.0f);
        QVERIFY2(waitUntil([&] { return started.size() == clips.size() + 3; }, 400),
            "an overlapping clip waited behind the mix read ahead");
        QVERIFY(waitUntil([&] { return ended.size() == clips.size() + 3; }, 15000));
    }
};

KERPLIN_TEST(SoundPlaybackTest)
#include "SoundPlaybackTest.moc"
