/*
 * Draws a pet as cell layers scaled about its floor, and turns pointer, keyboard and accessibility
 * input into presses on a SquishTimeline. The timeline's changed signal rebuilds the cells through
 * updateLook() and calls refresh(). refresh() compares the frame for now against the last painted
 * one, repaints on a difference, and replans itself: every 16 ms while the timeline animates,
 * otherwise when the breath next moves a device pixel. paintEvent records the frame it drew, and
 * that frame also gives the pressable area. Presses end only through finishPress(), which emits
 * dragEnded before the release plays.
 */
#include "SquishyPet.h"

#include "base/Children.h"
#include "model/HexColor.h"
#include "pet/FallingModel.h"
#include "pet/PetSpriteLook.h"
#include "pet/SquishEffect.h"
#include "pet/SquishParticleLayer.h"
#include "pet/SquishTimeline.h"
#include "pixel/PixelLayer.h"
#include "pixel/SpriteTables.h"
#include "ui/FocusRingShape.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kerplin {

namespace {

const QString shadowColor = QStringLiteral("#3A3230");

// One refresh every 16 ms while the timeline animates.
constexpr Scheduler::Ms frameInterval {16};
// How finely the breath is searched for the moment it next moves the picture.
constexpr int breathProbeMs = 10;
// One full breath in and out, which bounds how far ahead the search looks.
constexpr int breathCycleMs = int(2 * SquishyPetGeometry::breathSeconds * 1000);

// Clamps the opacity, then scales it to 8 bits; 0.12 becomes 31, since 0.12 × 255 = 30.6.
int alphaOf(double opacity)
{
    return qRound(std::clamp(opacity, 0.0, 1.0) * 255);
}

} // namespace

// The effect maker captures the random source by reference, so it must outlive the pet, as must
// the scheduler and clock held by reference.
SquishyPet::SquishyPet(
    Inputs inputs, QWidget* parent, Scheduler& scheduler, const Clock& clock, RandomSource& random)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_random(random)
    , m_geometry(m_inputs.scale, m_inputs.floor)
    , m_timeline(new SquishTimeline(
          m_inputs.kind,
          [&random](PetKind kind, QPoint cell) { return SquishEffect::make(kind, cell, random); }, scheduler,
          clock, this))
    , m_particles(new SquishParticleLayer(m_inputs.scale, this, scheduler, clock))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The size comes from the geometry once, since kind and scale are fixed for the pet's life.
    setFixedSize(m_geometry.side(), m_geometry.side());
    // The focus ring goes round the pet, not round the room its particles spill into.
    FocusRingShape::setInset(this, m_geometry.square().left());
    // Places the particle layer so that its canvas lines up with the pet's square.
    m_particles->move(
        SquishParticleLayer::canvasOrigin(m_geometry.square().topLeft().toPoint(), m_inputs.scale));

    connect(m_timeline, &SquishTimeline::changed, this, [this] {
        updateLook();
        refresh();
    });
    // Each new round, from a press or a wobble, shakes the falling effect when one exists.
    connect(m_timeline, &SquishTimeline::roundChanged, this, [this] {
        if (m_falling)
            m_falling->shake();
    });
    connect(m_timeline, &SquishTimeline::burstsChanged, this,
        [this] { m_particles->setBursts(m_timeline->bursts()); });
    // Builds the falling effect, if any, and the first look before anything is painted.
    applyDecoration();
    adoptAccessible(this);
}

SquishyPet::~SquishyPet() = default;

void SquishyPet::setRestingExpression(PetExpression expression)
{
    // Only the fallback changes; a face set by the timeline still wins over it.
    m_inputs.restingExpression = expression;
    updateLook();
}

void SquishyPet::setDecoration(std::optional<Decoration> decoration)
{
    m_inputs.decoration = std::move(decoration);
    applyDecoration();
}

void SquishyPet::setKeepsFloor(bool keepsFloor)
{
    m_inputs.keepsFloor = keepsFloor;
    // Pushed at once to a live falling model; a model created later takes the stored value.
    if (m_falling)
        m_falling->setKeepsFloor(keepsFloor);
}

void SquishyPet::setShowsShadow(bool showsShadow)
{
    if (showsShadow == m_inputs.showsShadow)
        return;
    m_inputs.showsShadow = showsShadow;
    update();
}

void SquishyPet::setBreathes(bool breathes)
{
    m_inputs.breathes = breathes;
    // Turning breath off invalidates the start time that isBreathing() checks. Turning it on while
    // hidden waits for showEvent, and while already breathing it keeps the current phase.
    if (!breathes)
        m_breathStart = QDateTime();
    else if (isVisible() && !isBreathing())
        startBreathing();
    // Repaints at the new factors and replans the next frame, so breath-driven wake-ups stop when
    // breath is off.
    refresh();
}

void SquishyPet::setReceivedPulse(qint64 pulse)
{
    // Only a change counts, up or down; setting the same value again does not wobble.
    if (pulse == m_inputs.receivedPulse)
        return;
    m_inputs.receivedPulse = pulse;
    m_timeline->wobble();
}

QPointF SquishyPet::factorsAt(const QDateTime& now) const
{
    const QPointF squish = m_timeline->squish().at(now);
    if (!isBreathing())
        return squish;
    // The breath phase is the time since m_breathStart. At the breath's peak, a crush squash of
    // (1.25, 0.72) times (1.015, 0.97) gives about (1.269, 0.698).
    const QPointF breath = SquishyPetGeometry::breathing(m_breathStart.msecsTo(now) / 1000.0);
    return QPointF(squish.x() * breath.x(), squish.y() * breath.y());
}

void SquishyPet::applyDecoration()
{
    const auto& decoration = m_inputs.decoration;
    const auto style = decoration ? FallingStyle::forEffect(decoration->effect) : std::nullopt;
    const QString id = decoration ? decoration->id : QString();
    // The old model is torn down when the new decoration has no falling style, or has another id
    // or style, so the next effect starts from scratch. The same id and style keep the running
    // model.
    if (!style || id != m_fallingId || style != m_fallingStyle) {
        Children::remove(m_falling);
        m_fallingPixels.clear();
    }
    m_fallingId = id;
    m_fallingStyle = style;
    // A model is made only when none survived. It starts at once only if the pet is visible;
    // otherwise showEvent starts it.
    if (style && !m_falling) {
        m_falling = new FallingModel(m_scheduler, m_random, this);
        m_falling->setKeepsFloor(m_inputs.keepsFloor);
        m_falling->pixels.subscribe(m_falling,
            [this](const QList<Pixel>& cells) {
                m_fallingPixels = cells;
                update();
            },
            {.dropRepeats = true});
        if (isVisible())
            m_falling->start(petSprite(m_inputs.kind), *style);
    }
    // The look depends on whether a falling style exists, so it is rebuilt after the style is
    // settled.
    updateLook();
    update();
}

void SquishyPet::updateLook()
{
    // The timeline's face, when set, overrides the resting expression. The last field tells the
    // look whether a falling style is absent.
    const PetSpriteLook look {m_inputs.kind, m_timeline->face().value_or(m_inputs.restingExpression),
        m_timeline->pinch(), m_timeline->melt(), m_inputs.decoration, !m_fallingStyle.has_value()};
    QList<Pixel> pixels = look.pixels();
    // Equal cells skip both the assignment and the repaint.
    if (pixels == m_petPixels)
        return;
    m_petPixels = std::move(pixels);
    update();
}

SquishyPet::Frame SquishyPet::frameAt(const QDateTime& now) const
{
    const qreal ratio = devicePixelRatioF();
    // The shadow follows the squash alone, while the group uses squash times breath.
    const QPointF squish = m_timeline->squish().at(now);
    Frame frame;
    frame.group = m_geometry.group(factorsAt(now), ratio);
    if (m_inputs.showsShadow) {
        frame.shadow = m_geometry.shadow(squish.x(), ratio);
        frame.shadowAlpha = alphaOf(SquishyPetGeometry::shadowOpacity(squish));
    }
    // Effect alpha stays 0 when there are no effect cells, so such frames compare equal whatever
    // the opacity.
    if (!m_timeline->effectPixels().isEmpty())
        frame.effectAlpha = alphaOf(m_timeline->effectOpacity().at(now));
    return frame;
}

void SquishyPet::refresh()
{
    // Cancelling first keeps at most one frame timer pending, whichever path called refresh.
    m_nextFrame.cancel();
    const QDateTime now = m_clock.now();
    // Compared against the frame actually painted last, so an unchanged picture causes no repaint.
    if (frameAt(now) != m_painted)
        update();
    // A hidden pet may still get update() calls but plans no further frames.
    if (!isVisible())
        return;
    std::optional<Scheduler::Ms> wait;
    // Motion wins over breath. With neither, no timer is set until something calls refresh again.
    if (m_timeline->isMoving(now))
        wait = frameInterval;
    else if (isBreathing())
        wait = untilBreathMoves(now);
    if (wait)
        m_nextFrame = m_scheduler.after(*wait, this, [this] { refresh(); });
}

std::optional<Scheduler::Ms> SquishyPet::untilBreathMoves(const QDateTime& now) const
{
    const Frame current = frameAt(now);
    // Probes every 10 ms for up to one full cycle and returns the first offset whose frame
    // differs. Only a pixel change counts, so small pets get longer waits.
    for (int ms = breathProbeMs; ms <= breathCycleMs; ms += breathProbeMs) {
        if (frameAt(now.addMSecs(ms)) != current)
            return Scheduler::Ms(ms);
    }
    return std::nullopt; // too small a pet for its breath to move a pixel
}

void SquishyPet::startBreathing()
{
    // The breath phase restarts from now, and breathing(0) is rest, so each start breathes in from
    // rest.
    m_breathStart = m_clock.now();
}

QRect SquishyPet::pressableArea() const
{
    const qreal ratio = devicePixelRatioF();
    // The group is in device pixels. Dividing by the ratio and aligning outward gives whole points
    // that cover it; for example, 81 device pixels at ratio 2 need 41 points.
    const QRectF group = m_painted.group.toRectF();
    return QRectF(group.topLeft() / ratio, group.size() / ratio).toAlignedRect();
}

void SquishyPet::paintEvent(QPaintEvent*)
{
    const QRect before = m_painted.group;
    // This frame becomes m_painted, the reference for both refresh() and pressableArea().
    m_painted = frameAt(m_clock.now());
    const qreal ratio = devicePixelRatioF();
    // Emitted only when the squashed group rectangle moved or resized.
    if (m_painted.group != before)
        Q_EMIT pressableAreaChanged();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_inputs.showsShadow) {
        const QRectF shadow = m_painted.shadow.toRectF();
        painter.fillRect(QRectF(shadow.topLeft() / ratio, shadow.size() / ratio),
            colorFromHex(shadowColor, m_painted.shadowAlpha / 255.0));
    }
    // The cells fill the group's rectangle on whole device pixels.
    const QRectF group = m_painted.group.toRectF();
    const double side = SquishyPetGeometry::grid * m_inputs.scale;
    painter.translate(group.topLeft() / ratio);
    // Maps the unsquashed side of grid × scale points onto the group. With a 64-point side and an
    // 80-device-pixel group at ratio 1, the x scale is 1.25.
    painter.scale(group.width() / ratio / side, group.height() / ratio / side);
    PixelLayer::paint(painter, m_petPixels, m_inputs.scale);
    PixelLayer::paint(painter, m_fallingPixels, m_inputs.scale);
    // Effect cells are drawn last, above the pet and the falling cells, at the effect alpha.
    if (m_painted.effectAlpha > 0) {
        painter.setOpacity(m_painted.effectAlpha / 255.0);
        PixelLayer::paint(painter, m_timeline->effectPixels(), m_inputs.scale);
    }
}

void SquishyPet::mousePressEvent(QMouseEvent* event)
{
    // The point is mapped back through the current squash and breath, so hit-testing and the
    // pressed cell follow the pet's drawn shape.
    const QPointF onSquare = m_geometry.toSquare(event->position(), factorsAt(m_clock.now()));
    // Ignored events pass to the parent: other buttons, and presses outside the squashed square.
    if (event->button() != Qt::LeftButton || !m_geometry.isOnSquare(onSquare)) {
        event->ignore();
        return;
    }
    // A press still held, for example by Space, is ended and released before the new one starts.
    finishPress();
    // Moves without a button down tell of a release that went elsewhere.
    setMouseTracking(true);
    // The press comes before pressBegan, so listeners see the pet already squeezing.
    m_timeline->press(SquishyPetGeometry::pressedCell(onSquare, m_inputs.scale));
    Q_EMIT pressBegan();
}

QStringList SquishyPet::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void SquishyPet::doAccessibleAction(const QString&)
{
    // pressBegan handlers may delete the widget, so the release runs only if it survived.
    const QPointer<SquishyPet> alive(this);
    pressMiddle();
    if (alive)
        finishPress();
}

void SquishyPet::pressMiddle()
{
    finishPress();
    const QRectF square = m_geometry.square();
    // Measured from the square's top-left, the middle of a 16-cell square at scale 4 is (32, 32),
    // which is cell (8, 8).
    m_timeline->press(SquishyPetGeometry::pressedCell(square.center() - square.topLeft(), m_inputs.scale));
    Q_EMIT pressBegan();
}

// Space holds the pet down at its middle until it is let go, as a button is held.
void SquishyPet::keyPressEvent(QKeyEvent* event)
{
    // Only Space without modifiers presses; other keys go to the base class.
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Auto-repeats of a held Space are swallowed, so the press is not restarted.
    if (!event->isAutoRepeat())
        pressMiddle();
}

void SquishyPet::keyReleaseEvent(QKeyEvent* event)
{
    // The release matches Space with any modifiers, so a modifier pressed meanwhile does not leave
    // the pet held.
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())
        finishPress();
}

void SquishyPet::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_timeline->isPressing())
        return;
    // With the left button still down it is a drag; without it, the release happened outside the
    // widget.
    if (event->buttons() & Qt::LeftButton)
        Q_EMIT dragChanged();
    else
        finishPress();
}

void SquishyPet::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases of other buttons leave the press running.
    if (event->button() == Qt::LeftButton)
        finishPress();
}

void SquishyPet::finishPress()
{
    if (!m_timeline->isPressing())
        return;
    // endPress() comes before dragEnded, so listeners see isPressing() as false. dragEnded
    // handlers may delete the widget, hence the QPointer check before the release plays.
    setMouseTracking(false);
    m_timeline->endPress();
    const QPointer<SquishyPet> alive(this);
    Q_EMIT dragEnded();
    if (alive)
        m_timeline->playRelease();
}

void SquishyPet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each show restarts the breath and the falling effect that hideEvent stopped.
    if (m_inputs.breathes)
        startBreathing();
    if (m_falling) {
        m_falling->setKeepsFloor(m_inputs.keepsFloor);
        // m_falling exists only together with a falling style, per applyDecoration(), so the
        // dereference holds.
        m_falling->start(petSprite(m_inputs.kind), *m_fallingStyle);
    }
    refresh();
}

void SquishyPet::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hiding ends any press and stops breath, frames and falling, so nothing ticks while unseen.
    finishPress();
    m_breathStart = QDateTime();
    m_nextFrame.cancel();
    if (m_falling)
        m_falling->stop();
}

void SquishyPet::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A disabled pet gets no release, so its press is ended now.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        finishPress();
}

bool SquishyPet::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        // Crossing the edge with the left button up means a release was missed; with it down, the
        // press continues as a drag.
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
            finishPress();
        break;
    case QEvent::FocusOut:
        // A Space held down has no release to come here.
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
            finishPress();
        // A mouse press still held survives focus loss; only a keyboard press is ended.
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace kerplin
