#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"
#include "model/PetExpression.h"
#include "model/PetKind.h"
#include "pet/SquishEffect.h"
#include "pet/SquishParticleLayer.h"
#include "pixel/Pixel.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>

#include <functional>
#include <optional>

namespace kerplin {

// What a pressable pet does over time, apart from drawing it: the squash and stretch, the
// faces, pinch and melt of each kind's press and release, the effect cells and particle bursts
// of its presses, and the wobble of a received squish.
//
// Every press and every wobble starts a new round. A step that waits carries the round it
// was planned in and runs only while that round is still the latest, so a new press or wobble
// quietly cancels whatever remained of the earlier timeline. Bursts are the exception: each
// leaves 3.2 s after it started, whatever came in between.
class SquishTimeline : public QObject
{
    Q_OBJECT
public:
    // The effect of a press of the kind at a cell of the 16 x 16 grid.
    using EffectMaker = std::function<SquishEffect(PetKind kind, QPoint cell)>;
    using Burst = SquishParticleLayer::Burst;

    static constexpr Scheduler::Ms burstLife {3200};

    SquishTimeline(PetKind kind, EffectMaker makeEffect, Scheduler& scheduler, const Clock& clock,
        QObject* parent = nullptr);

    PetKind kind() const { return m_kind; }

    // The pointer went down on `cell`: the pet squeezes and plays its kind's press timeline.
    void press(QPoint cell);
    // The pointer went up. The release timeline follows with playRelease(), so that whoever
    // learns of the end of the press does so between the two.
    void endPress();
    void playRelease();
    // A squish arrived from someone: a short wobble, unless the pet is being pressed.
    void wobble();

    bool isPressing() const { return m_pressing; }
    int round() const { return m_round; }
    // Horizontal and vertical scale factors of the pet about its floor.
    const AnimatedValue<QPointF>& squish() const { return m_squish; }
    // The face the timeline shows; none shows the pet's resting face.
    std::optional<PetExpression> face() const { return m_face; }
    int pinch() const { return m_pinch; }
    int melt() const { return m_melt; }
    // The latest effect's cells over the pet, and how opaque they are.
    const QList<Pixel>& effectPixels() const { return m_effectPixels; }
    const AnimatedValue<double>& effectOpacity() const { return m_effectOpacity; }
    const QList<Burst>& bursts() const { return m_bursts; }

    // Whether the squash or the effect cells are still on their way at `now`.
    bool isMoving(const QDateTime& now) const;

Q_SIGNALS:
    // The face, pinch, melt, squash target, effect cells or their opacity target changed.
    void changed();
    // A press or a wobble began a new round.
    void roundChanged(int round);
    void burstsChanged();

private:
    using Step = std::function<void()>;

    void newRound();
    // Runs `step` `seconds` from now while the round is still the current one; at 0 it runs
    // at once.
    void at(double seconds, Step step);
    // The same, but always on a later turn of the event loop.
    void later(double seconds, Step step);
    void squashTo(QPointF factors, AnimationCurve curve);
    void fadeEffect(double seconds);

    void pressTimeline(QPoint cell);
    void meltTimeline();
    void steamWhilePressed(QPoint cell);
    void play(const SquishEffect& effect);
    void drip(int x, int y);
    void removeBurst(const QUuid& id);

    PetKind m_kind;
    EffectMaker m_makeEffect;
    Scheduler& m_scheduler;
    const Clock& m_clock;

    bool m_pressing = false;
    int m_round = 0;
    AnimatedValue<QPointF> m_squish {QPointF(1, 1)};
    std::optional<PetExpression> m_face;
    int m_pinch = 0;
    int m_melt = 0;
    QList<Pixel> m_effectPixels;
    AnimatedValue<double> m_effectOpacity {0.0};
    QList<Burst> m_bursts;
};

} // namespace kerplin
