#include "pet/SquishFeedback.h"

#include "ScriptedRandom.h"
#include "SoundDoubles.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// A sounds folder holding copies of some shipped clips and, optionally, files of our own.
struct SoundsFolder
{
    QTemporaryDir dir;
    explicit SoundsFolder(const QList<PetKind>& shipped)
    {
        for (PetKind kind : shipped) {
            const QString name = rawValue(kind) + QStringLiteral(".m4a");
            QFile::copy(QDir(shippedSoundsFolder()).filePath(name), dir.filePath(name));
        }
    }
    void write(PetKind kind, const QByteArray& bytes)
    {
        QFile file(dir.filePath(rawValue(kind) + QStringLiteral(".m4a")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// A feedback over a real decoder with a recording output.
struct Fixture
{
    RecordingSoundOutput output;
    CountingDecoder decoder;
    ScriptedRandom random {{}, 0.5};
    float userVolume = 1.0f;
    int folderLookups = 0;
    std::optional<QString> folder;
    SquishFeedback feedback {SquishFeedback::Environment {[this] {
                                                              ++folderLookups;
                                                              return folder;
                                                          },
        [this] { return userVolume; }, &random, &decoder, &output}};

    explicit Fixture(std::optional<QString> sounds)
        : folder(std::move(sounds))
    { }
    // Every decode has answered, so nothing more can start playing.
    bool settle()
    {
        return waitUntil([this] { return decoder.settled(); });
    }
};

} // namespace

class SquishFeedbackTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void volumeIsTheKindsLevelTimesTheUsersHeldAtOne_data()
    {
        QTest::addColumn<PetKind>("kind");
        QTest::addColumn<float>("user");
        QTest::addColumn<float>("expected");
        QTest::newRow("choco at full") << PetKind::choco << 1.0f << 0.45f;
        QTest::newRow("sherbet at full") << PetKind::sherbet << 1.0f << 0.30f;
        QTest::newRow("honeycomb at half") << PetKind::honeycomb << 0.5f << 0.225f;
        QTest::newRow("sherbet at zero still plays") << PetKind::sherbet << 0.0f << 0.0f;
        QTest::newRow("butter above one is held") << PetKind::butter << 3.0f << 1.0f;
        QTest::newRow("sherbet above one is held") << PetKind::sherbet << 4.0f << 1.0f;
        QTest::newRow("sherbet just under the cap") << PetKind::sherbet << 3.0f << 0.90f;
    }
    void volumeIsTheKindsLevelTimesTheUsersHeldAtOne()
    {
        QFETCH(PetKind, kind);
        QFETCH(float, user);
        QFETCH(float, expected);
        QCOMPARE(SquishFeedback::volume(kind, user), expected);
    }

    // Each press reads the user's volume then, and draws a speed from 0.94 to 1.06.
    void pressesPlayAtTheVolumeOfTheMomentAndARandomSpeed()
    {
        SoundsFolder sounds({PetKind::sherbet, PetKind::peanut});
        Fixture f(sounds.dir.path());
        f.random.push(0.0);
        f.random.push(0.99999999);
        f.random.push(0.5);
        f.feedback.prepare();
        QVERIFY(f.settle());
        f.feedback.play(PetKind::sherbet);
        f.userVolume = 0.5f;
        f.feedback.play(PetKind::peanut);
        f.userVolume = 0.0f;
        f.feedback.play(PetKind::sherbet);

        QCOMPARE(f.output.plays.size(), 3);
        QCOMPARE(f.output.plays[0].volume, 0.30f);
        QCOMPARE(f.output.plays[1].volume, 0.225f);
        QCOMPARE(f.output.plays[2].volume, 0.0f);
        QCOMPARE(f.output.plays[0].rate, 0.94f);
        QVERIFY(qAbs(f.output.plays[1].rate - 1.06f) < 1e-6f);
        QCOMPARE(f.output.plays[2].rate, 1.0f);
        QCOMPARE(f.random.draws(), 3);
        // Each kind its own clip; the same kind the same decoded samples.
        QVERIFY(f.output.plays[0].clip != f.output.plays[1].clip);
        QCOMPARE(f.output.plays[0].clip, f.output.plays[2].clip);
        QVERIFY(f.output.plays[0].clip->seconds() > 0.1);
    }

    // A press sounds at once or not at all: one made while its clip is still being decoded
    // (here the first press, which starts the decoding) stays silent rather than sound late.
    // Presses overlap: quick ones each play.
    void pressesSoundAtOnceOrNotAtAll()
    {
        SoundsFolder sounds({PetKind::choco});
        Fixture f(sounds.dir.path());
        f.feedback.play(PetKind::choco);
        QCOMPARE(f.decoder.started, 1);
        f.feedback.play(PetKind::choco);
        QVERIFY(f.settle());
        QVERIFY(f.output.plays.isEmpty());

        for (int i = 0; i < 3; ++i)
            f.feedback.play(PetKind::choco);
        QCOMPARE(f.output.plays.size(), 3);
    }

    // Files are read and decoded when the feedback is prepared, before any press, and never
    // again.
    void clipsAreLoadedOnce()
    {
        SoundsFolder sounds({PetKind::choco, PetKind::butter});
        Fixture f(sounds.dir.path());
        f.feedback.prepare();
        QCOMPARE(f.decoder.started, 2);
        QVERIFY(f.settle());
        QVERIFY(sounds.dir.remove());

        f.feedback.prepare();
        f.feedback.play(PetKind::choco);
        f.feedback.play(PetKind::butter);
        QCOMPARE(f.output.plays.size(), 2);
        QCOMPARE(f.folderLookups, 1);
        QCOMPARE(f.decoder.started, 2);
    }

    // A kind without a readable, decodable clip is silent; the others still play.
    void missingAndUndecodableClipsAreSilent()
    {
        SoundsFolder sounds({PetKind::choco});
        sounds.write(PetKind::butter, QByteArray("this is not a sound file at all").repeated(40));
        sounds.write(PetKind::peanut, QByteArray());
        QDir(sounds.dir.path()).mkdir(QStringLiteral("hobbang.m4a")); // unreadable: a folder
        Fixture f(sounds.dir.path());
        f.feedback.prepare();
        QVERIFY(f.settle());
        QCOMPARE(f.decoder.failed, 2);
        for (PetKind kind : allCases<PetKind>())
            f.feedback.play(kind);
        QCOMPARE(f.output.plays.size(), 1);
        QCOMPARE(f.output.plays[0].volume, 0.45f);
        QCOMPARE(f.random.draws(), 1);
    }

    void noFolderMeansSilence()
    {
        Fixture f(std::nullopt);
        f.feedback.play(PetKind::choco);
        f.feedback.play(PetKind::choco);
        QCOMPARE(f.folderLookups, 1);
        QCOMPARE(f.decoder.started, 0);
        QVERIFY(f.output.plays.isEmpty());
    }
};

KERPLIN_TEST(SquishFeedbackTest)
#include "SquishFeedbackTest.moc"
