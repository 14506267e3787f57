#pragma once

#include "platform/ClipDecoder.h"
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
// Unlike QTest's waits it never sleeps between events, which matters to the media framework: it
// feeds a decoder in many small steps through the event loop.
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

// Passes decodes to a real decoder and counts them, so a test can wait for every answer.
class CountingDecoder final : public ClipDecoder
{
public:
    explicit CountingDecoder(ClipDecoder& inner = ClipDecoder::system())
        : m_inner(inner)
    { }
    void decode(QByteArray bytes, QObject* context, Done done) override
    {
        ++started;
        m_inner.decode(std::move(bytes), context, [this, done](std::optional<PcmClip> clip) {
            ++answered;
            if (!clip)
                ++failed;
            done(std::move(clip));
        });
    }
    bool settled() const { return answered == started; }
    int started = 0;
    int answered = 0;
    int failed = 0;

private:
    ClipDecoder& m_inner;
};

} // namespace kerplin::test
