/*
 * Reads each pet kind's press clip into memory once and plays it on demand. prepare() readies the
 * output, then opens, size-checks and decodes one WAV file per kind, logging and skipping each
 * failure. play() calls prepare() first, so the clips load at the latest on the first press. A
 * kind without a clip, or a missing output, plays nothing.
 */
#include "SquishFeedback.h"

#include "base/RandomSource.h"
#include "core/AppResources.h"
#include "core/AppState.h"
#include "platform/PlatformLogging.h"
#include "platform/SoundOutput.h"
#include "platform/WavReader.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

namespace kerplin {

SquishFeedback::Environment SquishFeedback::Environment::bundled(
    const AppResources& resources, std::function<float()> userVolume, SoundOutput& output)
{
    // The lambda holds its own copy of the resources. It yields nothing when the bundle has no
    // "Sounds" folder.
    return {[resources]() -> std::optional<QString> {
                const std::optional<QUrl> folder = resources.folderURL(u"Sounds");
                return folder ? std::optional(folder->toLocalFile()) : std::nullopt;
            },
        std::move(userVolume), &RandomSource::system(), &output};
}

SquishFeedback::SquishFeedback(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{ }

float SquishFeedback::volume(PetKind kind, float userVolume)
{
    // Sherbet's clip is the brightest, so it plays quieter.
    const float base = kind == PetKind::sherbet ? 0.30f : 0.45f;
    // For example, a user volume of 3 gives 0.45 × 3 = 1.35, capped to 1. Sherbet at volume 1
    // plays at 0.30.
    return std::min(base * userVolume, 1.0f);
}

void SquishFeedback::prepare()
{
    // The flag is set before any work, so a prepare that found no folder or no file is never
    // retried.
    if (std::exchange(m_prepared, true))
        return;
    // The output is readied even when no clip can be read.
    if (m_environment.output)
        m_environment.output->prepare();
    const std::optional<QString> folder
        = m_environment.soundsFolder ? m_environment.soundsFolder() : std::nullopt;
    if (!folder) {
        qCWarning(lcSound) << "No sounds folder: pets are silent when pressed";
        return;
    }
    const QDir dir(*folder);
    for (PetKind kind : allCases<PetKind>()) {
        // Each kind's clip is the file named after its raw value, with ".wav" added.
        QFile file(dir.filePath(rawValue(kind) + QStringLiteral(".wav")));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcSound).noquote()
                << "Press sound" << file.fileName() << "not read:" << file.errorString();
            continue;
        }
        // Checked before reading, so a huge file is never read into memory.
        if (file.size() > WavReader::maxBytes) {
            qCWarning(lcSound).noquote() << "Press sound" << file.fileName() << "refused: larger than"
                                         << WavReader::maxBytes << "bytes";
            continue;
        }
        // The size was already checked, so this read takes the whole file.
        const QByteArray bytes = file.read(WavReader::maxBytes + 1);
        if (file.error() != QFileDevice::NoError) {
            qCWarning(lcSound).noquote()
                << "Press sound" << file.fileName() << "not read:" << file.errorString();
            continue;
        }
        WavReader::Result read = WavReader::read(bytes);
        if (!read.clip) {
            qCWarning(lcSound).noquote() << "Press sound" << file.fileName() << "refused:" << read.error;
            continue;
        }
        // Clips are shared, so a clip still playing keeps its data even if the map entry changes.
        m_clips[kind] = std::make_shared<const PcmClip>(std::move(*read.clip));
    }
}

void SquishFeedback::play(PetKind kind)
{
    prepare();
    const auto found = m_clips.find(kind);
    if (found == m_clips.end() || !m_environment.output)
        return;
    // Without a volume source the user volume counts as 1.
    const float level = volume(kind, m_environment.userVolume ? m_environment.userVolume() : 1.0f);
    // Without an injected randomness source the system's is used.
    RandomSource& random = m_environment.random ? *m_environment.random : RandomSource::system();
    // The playback rate is drawn between 0.94 and 1.06, so repeated presses vary slightly in
    // pitch.
    const auto rate = float(random.uniform(minRate, maxRate));
    m_environment.output->play(found->second, level, rate);
}

} // namespace kerplin
