/*
 * Checks the squish sound feedback over the real clip reader. Clips are copied from the shipped
 * sounds folder into a temporary one, and plays are captured by a recording output. The Fixture's
 * lambdas count folder lookups and return the user's volume at call time, so a test can change
 * either between presses. prepare() reads the clips once; play() reads them itself when prepare
 * was never called, then plays the kind's clip at the computed volume and a drawn speed. Kinds
 * without a usable clip stay silent, and the tests expect one warning for each.
 */
#include "pet/SquishFeedback.h"

#include "ScriptedRandom.h"
#include "SoundDoubles.h"
#include "TestMain.h"
#include "platform/WavReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// A sounds folder holding copies of some shipped clips and, optionally, files of our own.
struct SoundsFolder
{
    QTemporaryDir dir;
    // Copies the named kinds' shipped clips under their raw names. Other kinds have no file unless
    // write adds one.
    explicit SoundsFolder(const QList<PetKind>& shipped)
    {
        for (PetKind kind : shipped) {
            const QString name = rawValue(kind) + QStringLiteral(".wav");
            QFile::copy(QDir(shippedSoundsFolder()).filePath(name), dir.filePath(name));
        }
    }
    void write(PetKind kind, const QByteArray& bytes)
    {
        QFile file(dir.filePath(rawValue(kind) + QStringLiteral(".wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// A feedback over the real reader with a recording output.
struct Fixture
{
    RecordingSoundOutput output;
    // Unscripted draws return 0.5, which maps to speed 1.0.
    ScriptedRandom random {{}, 0.5};
    float userVolume = 1.0f;
    int folderLookups = 0;
    std::optional<QString> folder;
    // Declared after folder, output, random and userVolume, so all of them exist when it is built
    // over them.
    SquishFeedback feedback {SquishFeedback::Environment {[this] {
                                                              ++folderLookups;
                                                              return folder;
                                                          },
        [this] { return userVolume; }, &random, &output}};

    explicit Fixture(std::optional<QString> sounds)
        : folder(std::move(sounds))
    { }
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
        // Each kind's level is multiplied by the user's volume and held at 1. Sherbet's 0.30 × 3 =
        // 0.90 passes, × 4 = 1.2 is held, and butter at 3 is already past 1.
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
        // These three draws give speeds of 0.94, just under 1.06, and 1.0: the two ends of the
        // range and its middle.
        f.random.push(0.0);
        f.random.push(0.99999999);
        f.random.push(0.5);
        f.feedback.prepare();
        f.feedback.play(PetKind::sherbet);
        f.userVolume = 0.5f;
        f.feedback.play(PetKind::peanut);
        f.userVolume = 0.0f;
        f.feedback.play(PetKind::sherbet);

        QCOMPARE(f.output.plays.size(), 3);
        QCOMPARE(f.output.plays[0].volume, 0.30f);
        // Peanut's 0.45 at the user's 0.5 gives 0.225. The third press reads the new 0 and still
        // plays.
        QCOMPARE(f.output.plays[1].volume, 0.225f);
        QCOMPARE(f.output.plays[2].volume, 0.0f);
        QCOMPARE(f.output.plays[0].rate, 0.94f);
        QVERIFY(qAbs(f.output.plays[1].rate - 1.06f) < 1e-6f);
        QCOMPARE(f.output.plays[2].rate, 1.0f);
        QCOMPARE(f.random.draws(), 3);
        // Each kind its own clip; the same kind the same samples.
        QVERIFY(f.output.plays[0].clip != f.output.plays[1].clip);
        QCOMPARE(f.output.plays[0].clip, f.output.plays[2].clip);
        // A length over 0.1 s shows that the shipped samples were read.
        QVERIFY(f.output.plays[0].clip->seconds() > 0.1);
    }

    // The first press (the panel not made yet) reads the clips and sounds at once; quick
    // presses overlap, each playing.
    void theFirstPressSoundsAtOnce()
    {
        SoundsFolder sounds({PetKind::choco});
        Fixture f(sounds.dir.path());
        // With no prepare call, the first play loads the clips itself.
        for (int i = 0; i < 3; ++i)
            f.feedback.play(PetKind::choco);
        QCOMPARE(f.output.plays.size(), 3);
    }

    // Files are read when the feedback is prepared, before any press, and never again.
    void clipsAreLoadedOnce()
    {
        SoundsFolder sounds({PetKind::choco, PetKind::butter});
        Fixture f(sounds.dir.path());
        f.feedback.prepare();
        // Removing the folder after prepare shows that the later plays use clips already in
        // memory.
        QVERIFY(sounds.dir.remove());

        f.feedback.prepare();
        f.feedback.play(PetKind::choco);
        f.feedback.play(PetKind::butter);
        QCOMPARE(f.output.plays.size(), 2);
        // The second prepare neither looks up the folder again nor rereads the files.
        QCOMPARE(f.folderLookups, 1);
    }

    // A kind without a readable clip the reader takes is silent, with one log line naming the
    // file; the others still play.
    void missingAndRefusedClipsAreSilentAndLoggedOnce()
    {
        SoundsFolder sounds({PetKind::choco});
        // Only choco keeps a usable clip. The others get garbage bytes, an empty file, an
        // oversized copy, a folder where the file should be, or no file at all.
        sounds.write(PetKind::butter, QByteArray("this is not a sound file at all").repeated(40));
        sounds.write(PetKind::peanut, QByteArray());
        // Over the reader's limit: refused before it is read.
        QFile shipped(QDir(shippedSoundsFolder()).filePath(QStringLiteral("sherbet.wav")));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        // leftJustified pads the real clip with zero bytes to two bytes past the limit.
        sounds.write(PetKind::sherbet, shipped.readAll().leftJustified(WavReader::maxBytes + 2, '\0'));
        QDir(sounds.dir.path()).mkdir(QStringLiteral("hobbang.wav")); // unreadable: a folder
        const QString folder = QRegularExpression::escape(sounds.dir.path());
        for (const char* line : {"butter.wav refused: not a RIFF/WAVE file", "hobbang.wav not read",
                 "sherbet.wav refused: larger than", "peanut.wav refused: not a RIFF/WAVE file",
                 "honeycomb.wav not read"})
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(folder + QStringLiteral("/") + QLatin1String(line)));
        // Any warning beyond the five ignored ones fails the test, so repeating a warning in the
        // second round would fail too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        Fixture f(sounds.dir.path());
        f.feedback.prepare();
        for (int round = 0; round < 2; ++round) {
            for (PetKind kind : allCases<PetKind>())
                f.feedback.play(kind);
        }
        // Only choco sounds, once per round, at its full level of 0.45. Silent kinds take no draw.
        QCOMPARE(f.output.plays.size(), 2);
        QCOMPARE(f.output.plays[0].volume, 0.45f);
        QCOMPARE(f.random.draws(), 2);
    }

    void noFolderMeansSilence()
    {
        QTest::ignoreMessage(QtWarningMsg, "No sounds folder: pets are silent when pressed");
        Fixture f(std::nullopt);
        f.feedback.play(PetKind::choco);
        f.feedback.play(PetKind::choco);
        // The missing folder is looked up once, not at each press.
        QCOMPARE(f.folderLookups, 1);
        QVERIFY(f.output.plays.isEmpty());
    }
};

KERPLIN_TEST(SquishFeedbackTest)
#include "SquishFeedbackTest.moc"
