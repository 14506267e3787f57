#include "SoundDoubles.h"
#include "TestMain.h"
#include "base/RandomSource.h"
#include "core/AppResources.h"
#include "pet/SquishFeedback.h"
#include "platform/MixingSoundOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>

using namespace kerplin;
using namespace kerplin::test;

namespace {

QStringList soundLines;
QtMessageHandler previousHandler = nullptr;

void recordSoundLines(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (QByteArrayView(context.category) == "kerplin.sound")
        soundLines << message;
    previousHandler(type, context, message);
}

} // namespace

// Runs with no reachable sound server, as on a build machine: presses are silent, and neither
// they nor the exit that follows fail, hang or crash.
class SilentSoundTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Said once, not at every press.
    void pressesWithoutASoundDeviceAreSilentAndSaySoOnce()
    {
        QVERIFY(QMediaDevices::defaultAudioOutput().isNull());
        MixingSoundOutput output;
        SquishFeedback feedback({[] { return std::optional(shippedSoundsFolder()); }, [] { return 1.0f; },
            &RandomSource::system(), &output});
        previousHandler = qInstallMessageHandler(recordSoundLines);
        for (int round = 0; round < 2; ++round) {
            for (PetKind kind : allCases<PetKind>())
                feedback.play(kind);
        }
        qInstallMessageHandler(previousHandler);
        QCOMPARE(soundLines, QStringList {QStringLiteral("No sound output device: presses are silent")});
        QCOMPARE(output.playingCount(), 0);
    }

    // The application's own path, the bundle's clips at the user's volume.
    void theApplicationsFeedbackIsSilentToo()
    {
        const AppResources bundle(QStringLiteral(KERPLIN_SOURCE_DIR "/resources/Kerplin_Kerplin.bundle"));
        MixingSoundOutput output;
        SquishFeedback feedback(SquishFeedback::Environment::bundled(
            bundle, [] { return 1.0f; }, output));
        for (PetKind kind : allCases<PetKind>())
            feedback.play(kind);
        QCOMPARE(output.playingCount(), 0);
    }
};

KERPLIN_TEST(SilentSoundTest)
#include "SilentSoundTest.moc"
