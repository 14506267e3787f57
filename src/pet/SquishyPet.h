#pragma once

#include "base/Clock.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "model/Decoration.h"
#include "model/PetExpression.h"
#include "model/PetKind.h"
#include "pet/FallingStyle.h"
#include "pet/SquishyPetGeometry.h"
#include "pixel/Pixel.h"
#include "ui/AccessibleControl.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

namespace kerplin {

class FallingModel;
class SquishParticleLayer;
class SquishTimeline;

// A pet that can be pressed: one kind with its worn decoration and falling effect, a shadow
// under its feet and a slow breath; a press plays the kind's squash, faces, effect cells and
// particles, and every change of the received-squish counter makes it wobble. Sound, haptics,
// dragging a window and sending squishes belong to its users, who do them on the signals.
//
// The widget is a square of 32 cells with the pet's 16-cell square in its middle, so that
// particles can spill over; presses off the pet's (squashed) square are ignored. A kind or a
// scale of its own makes another pet, which starts afresh.
//
// For accessibility it is one button, named by its owner, whose Press is a press and its release
// at the middle of the pet: the same squash and the same signals as a click there. Where its owner
// makes it a Tab stop (a focus policy), Space holds it down at the middle until released, and the
// focus ring goes round the pet's square.
class SquishyPet : public QWidget, public AccessibleControl
{
    Q_OBJECT
public:
    // The middle of the line under row 13, where every pet stands.
    static constexpr QPointF standingFloor {0.5, 0.875};

    struct Inputs
    {
        PetKind kind = PetKind::choco; // fixed
        int scale = 4; // points per cell, fixed
        PetExpression restingExpression = PetExpression::normal; // the face when no timeline sets one
        std::optional<Decoration> decoration;
        bool keepsFloor = true; // fallen pieces stay under the pet
        bool showsShadow = true;
        bool breathes = true;
        qint64 receivedPulse = 0; // every later change wobbles the pet
        QPointF floor = standingFloor; // fixed: the anchor of the squash and the breath
    };

    explicit SquishyPet(Inputs inputs, QWidget* parent = nullptr, Scheduler& scheduler = Scheduler::main(),
        const Clock& clock = Clock::system(), RandomSource& random = RandomSource::system());
    ~SquishyPet() override;

    const Inputs& inputs() const { return m_inputs; }
    void setRestingExpression(PetExpression expression);
    // A decoration with a falling effect of another id or style starts a fresh effect.
    void setDecoration(std::optional<Decoration> decoration);
    void setKeepsFloor(bool keepsFloor);
    void setShowsShadow(bool showsShadow);
    void setBreathes(bool breathes);
    void setReceivedPulse(qint64 pulse);

    const SquishyPetGeometry& petGeometry() const { return m_geometry; }
    const SquishTimeline& timeline() const { return *m_timeline; }
    // The falling effect of the worn decoration, when it has one.
    FallingModel* falling() const { return m_falling; }
    SquishParticleLayer* particleLayer() const { return m_particles; }
    bool isBreathing() const { return m_breathStart.isValid(); }
    // The pet's scale factors at `now`: its squash times its breath.
    QPointF factorsAt(const QDateTime& now) const;
    // The pet's square as last drawn, squashed and breathing, in the widget's points: where a
    // press may land. Empty until the pet is first drawn.
    QRect pressableArea() const;
    // The cells of the pet and its decoration as they are drawn now, before squashing.
    const QList<Pixel>& petPixels() const { return m_petPixels; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString& name) override;

Q_SIGNALS:
    // A press began on the pet (after it started squeezing).
    void pressBegan();
    // The pointer moved while pressing.
    void dragChanged();
    // The press ended (before the pet springs back), also when the pet lost the pointer.
    void dragEnded();
    // The pressable area moved or changed its size.
    void pressableAreaChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What a still picture depends on beyond the cells; the pet repaints when it changes.
    struct Frame
    {
        QRect group;
        QRect shadow;
        int shadowAlpha = 0;
        int effectAlpha = 0;
        bool operator==(const Frame&) const = default;
    };

    Frame frameAt(const QDateTime& now) const;
    // Repaints when the picture moved, and plans the next look: every frame while the pet
    // moves, else when its breath next moves the picture by a pixel.
    void refresh();
    std::optional<Scheduler::Ms> untilBreathMoves(const QDateTime& now) const;
    void updateLook();
    void applyDecoration();
    void startBreathing();
    // Presses the pet at the middle of its square, as a click there does.
    void pressMiddle();
    // Ends a press whose release may never come, as if the pointer went up.
    void finishPress();

    Inputs m_inputs;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    RandomSource& m_random;
    SquishyPetGeometry m_geometry;
    SquishTimeline* m_timeline;
    SquishParticleLayer* m_particles;
    FallingModel* m_falling = nullptr;
    QString m_fallingId;
    std::optional<FallingStyle> m_fallingStyle;
    QList<Pixel> m_fallingPixels;
    QList<Pixel> m_petPixels;
    QDateTime m_breathStart; // invalid while not breathing
    TimerHandle m_nextFrame;
    Frame m_painted;
};

} // namespace kerplin
