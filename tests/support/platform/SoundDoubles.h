#pragma once

#include "platform/SoundOutput.h"

#include <QDir>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <QTimer>

#include <memory>

namespace kerplin::test {

// The folder of the clips the application ships.
inline QString shippedSoundsFolder()
{
    return QStringLiteral(KERPLIN_SOURCE_DIR "/resources/Kerplin_Kerplin.bundle/Sounds");
}

// Runs the event loop until `done` holds or `timeoutMs` passed; answers whether it holds.
// Unlike QTest's waits it never sleeps between events, so the sound server's answers are taken
// as they come.
template <typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = 10000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Remembers what would have played.
class RecordingSoundOutput final : public SoundOutput
{
public:
    struct Play
    {
        std::shared_ptr<const PcmClip> clip;
        float volume;
        float rate;
    };
    void play(std::shared_ptr<const PcmClip> clip, float volume, float rate) override
    {
        plays.append(Play {std::move(clip), volume, rate});
    }
    QList<Play> plays;
};

} // namespace kerplin::test
