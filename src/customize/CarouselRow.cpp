/*
 * Draws and drives the decoration carousel. Each item's placement comes from the model's animated
 * position, live drag offset and bounce at the model clock's current time, styled through
 * CarouselRules. Painting draws every item from far to near, while hit testing and accessibility
 * use only the slots that take clicks. Mouse drags, sideways wheel and touchpad scrolls and arrow
 * keys all go to the model, which owns the shown index. A FallingLayer child follows the middle
 * slot when it holds an owned decoration with a falling effect; refresh() repaints and repositions
 * that layer.
 */
#include "customize/CarouselRow.h"

#include "base/Children.h"
#include "core/AppState.h"
#include "customize/CarouselAccessible.h"
#include "customize/DecorationCarouselModel.h"
#include "customize/StageEffect.h"
#include "pet/FallingLayer.h"
#include "pet/FallingStyle.h"
#include "pet/PetSpriteLook.h"
#include "pixel/PixelLayer.h"
#include "ui/Palette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace kerplin {

namespace {
constexpr int scale = CarouselRules::spriteScale;
constexpr double art = 16 * scale; // 96 points
constexpr QSizeF shadow {56, 5};
constexpr double shadowTuck = 2;
// The art's height plus the shadow, minus the part tucked under the art: 96 + 5 − 2 = 99.
constexpr double labelHeight = art + shadow.height() - shadowTuck;
} // namespace

CarouselRow::CarouselRow(
    AppState& state, DecorationCarouselModel& model, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_model(model)
    , m_scheduler(scheduler)
{
    setFixedHeight(CarouselRules::rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab only, so a click does not take focus; the arrow keys work once the row
    // has it.
    setFocusPolicy(Qt::TabFocus);
    // Called last, so the accessible interface is set up over a fully built row.
    CarouselAccessible::adopt(this);
}

QList<int> CarouselRow::slotItems() const
{
    QList<int> items;
    for (int i = 0; i < m_model.count(); ++i) {
        // The offset from the shown index decides the slot; only offsets that CarouselRules lets
        // take clicks are kept.
        if (CarouselRules::takesClicks(i - m_model.shownIndex()))
            items << i;
    }
    return items;
}

std::optional<int> CarouselRow::middleItem() const
{
    // An empty carousel has no middle, so accessibility reports no focused child.
    if (m_model.count() == 0)
        return std::nullopt;
    return m_model.shownIndex();
}

QString CarouselRow::slotAccessibleName(int item) const
{
    if (item < 0 || item >= m_model.count())
        return {};
    const Decoration& decoration = m_model.items()[item];
    // The offset from the middle goes with the item so the label can describe the slot's position.
    return CarouselRules::slotAccessibilityLabel(decoration, m_model.look(decoration),
        item - m_model.shownIndex(), m_model.isWorn(decoration), m_model.statusText(decoration));
}

void CarouselRow::pressItem(int item)
{
    // Out-of-range items are ignored; the model receives the offset from the middle, not the
    // index.
    if (item >= 0 && item < m_model.count())
        m_model.pressSlot(item - m_model.shownIndex());
}

CarouselRow::Placement CarouselRow::placement(int index) const
{
    const QDateTime now = m_model.clock().now();
    // This is fractional while the carousel animates: item 3 at position 2.4 sits 0.6 of a slot to
    // the right.
    const double r = index - m_model.positionAt(now);
    Placement place;
    place.style = CarouselRules::slotStyle(r);
    // The anchor is the art's bottom centre on the row's bottom edge, moved by the slot offset and
    // any live drag.
    place.anchor = QPointF(width() / 2.0 + place.style.x + m_model.dragXAt(now), height());
    place.scale = place.style.scale;
    // Only the shown item bounces; every other item keeps Placement's default squish.
    if (index == m_model.shownIndex())
        place.squish = m_model.bounce().squishAt(now);
    return place;
}

QRectF CarouselRow::slotRect(int index) const
{
    const Placement place = placement(index);
    // The rectangle grows up from the anchor with the slot's scale and squish, matching what
    // paintSlot draws.
    const double w = art * place.scale * place.squish.x();
    const double h = labelHeight * place.scale * place.squish.y();
    return QRectF(place.anchor.x() - w / 2, place.anchor.y() - h, w, h);
}

std::optional<int> CarouselRow::itemAt(QPointF point) const
{
    // Where slots overlap, the higher z wins, and equal z keeps the lower index found first.
    std::optional<int> hit;
    int hitZ = 0;
    for (int i = 0; i < m_model.count(); ++i) {
        const int r = i - m_model.shownIndex();
        if (!CarouselRules::takesClicks(r))
            continue;
        const int z = CarouselRules::slotStyle(r).z;
        if (slotRect(i).contains(point) && (!hit || z > hitZ)) {
            hit = i;
            hitZ = z;
        }
    }
    return hit;
}

void CarouselRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QList<int> order;
    for (int i = 0; i < m_model.count(); ++i)
        order.append(i);
    // Far slots first, so the middle one covers its neighbours.
    const double position = m_model.positionAt(m_model.clock().now());
    // stable_sort keeps items at equal distance in index order.
    std::stable_sort(
        order.begin(), order.end(), [&](int a, int b) { return qAbs(a - position) > qAbs(b - position); });
    for (int i : order)
        paintSlot(painter, i);
}

void CarouselRow::paintSlot(QPainter& painter, int index) const
{
    const Placement place = placement(index);
    // A fully transparent slot is skipped entirely.
    if (place.style.opacity <= 0)
        return;
    const Decoration& decoration = m_model.items()[index];
    const DecorationLook look = m_model.look(decoration);
    const bool middle = index == m_model.shownIndex();

    painter.save();
    painter.setOpacity(place.style.opacity);
    painter.translate(place.anchor);
    painter.scale(place.scale * place.squish.x(), place.scale * place.squish.y());
    // From the label's bottom centre to its top left corner.
    painter.translate(-art / 2, -labelHeight);

    // The pet of the user's current kind is the base of every look.
    PetSpriteLook pet;
    pet.kind = m_state.petKind();
    pet.still = true;
    switch (look) {
    case DecorationLook::owned:
        pet.decoration = decoration;
        // Under a falling effect the pet is drawn as it moves; the effect is a layer over it.
        pet.still = !(middle && FallingStyle::forEffect(decoration.effect));
        PixelLayer::paint(painter, pet.pixels(), scale);
        break;
    case DecorationLook::revealed:
        // A revealed decoration shows a faint pet under the decoration's silhouette.
        painter.setOpacity(place.style.opacity * 0.35);
        PixelLayer::paint(painter, pet.pixels(), scale);
        painter.setOpacity(place.style.opacity * 0.6);
        PixelLayer::paint(painter, CarouselRules::silhouette(decoration), scale);
        painter.setOpacity(place.style.opacity);
        break;
    case DecorationLook::hidden: {
        // A hidden decoration shows only a fainter pet with a question mark over it.
        painter.setOpacity(place.style.opacity * 0.25);
        PixelLayer::paint(painter, pet.pixels(), scale);
        painter.setOpacity(place.style.opacity);
        QFont mark;
        mark.setPixelSize(40);
        mark.setBold(true);
        painter.setFont(mark);
        painter.setPen(Palette::caption().current(this));
        // The mark is centred on the art square and moved down 4 units.
        painter.drawText(QRectF(0, 4, art, art), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::shadow().current(this));
    // The shadow is centred under the art and starts shadowTuck above its bottom, so the two
    // overlap by 2.
    painter.drawEllipse(
        QRectF((art - shadow.width()) / 2, art - shadowTuck, shadow.width(), shadow.height()));
    painter.restore();
}

void CarouselRow::refresh()
{
    updateFalling();
    update();
}

void CarouselRow::updateFalling()
{
    // A falling style is kept only when there is a shown item, the user owns it, and its effect
    // has a falling style.
    std::optional<FallingStyle> style;
    QString id;
    if (m_model.count() > 0) {
        const Decoration& shown = m_model.items()[m_model.shownIndex()];
        if (m_model.look(shown) == DecorationLook::owned) {
            style = FallingStyle::forEffect(shown.effect);
            id = shown.id;
        }
    }
    if (!style) {
        // Otherwise the layer and its effect are dropped and the id is forgotten, so the next
        // owned effect starts fresh.
        Children::remove(m_falling);
        m_fallingEffect = nullptr;
        m_fallingID.clear();
        return;
    }
    // Each decoration starts its effect afresh.
    if (!m_falling || m_fallingID != id || m_falling->kind() != m_state.petKind()) {
        // Changing the decoration or the pet kind rebuilds the layer; setGraphicsEffect hands the
        // new StageEffect to that layer in Qt.
        Children::replace(m_falling,
            new FallingLayer(
                *style, m_state.petKind(), scale, m_model.shakeCount(), true, this, m_scheduler));
        m_fallingEffect = new StageEffect(m_falling);
        m_falling->setGraphicsEffect(m_fallingEffect);
        // Mouse events pass through the layer to the row beneath it.
        m_falling->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_fallingID = id;
        m_falling->show();
    }
    // Updated on every refresh, not only when the layer is new.
    m_falling->setShakeCount(m_model.shakeCount());
    const Placement place = placement(m_model.shownIndex());
    // The layer moves with the middle slot's art and is drawn scaled with it.
    m_falling->move(qRound(place.anchor.x() - art / 2), qRound(place.anchor.y() - labelHeight));
    const QPointF factors(place.scale * place.squish.x(), place.scale * place.squish.y());
    m_fallingEffect->setSquish(factors, QPointF(art / 2, labelHeight));
    // Fades with the middle slot's style opacity.
    m_fallingEffect->setOpacity(place.style.opacity);
}

void CarouselRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The anchor depends on the width, so the layer has to move after a resize.
    updateFalling();
}

void CarouselRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The press point is remembered; nothing happens until the mouse moves or is released.
    m_pressAt = event->position();
    m_dragging = false;
}

void CarouselRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt)
        return;
    const QPointF travel = event->position() - *m_pressAt;
    // Movement below dragThreshold stays a click; once over it, the press stays a drag until
    // release.
    if (!m_dragging && std::hypot(travel.x(), travel.y()) >= CarouselRules::dragThreshold)
        m_dragging = true;
    if (m_dragging)
        m_model.dragChanged(travel.x());
}

void CarouselRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressAt || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Clearing the press makes any moves after release do nothing.
    const QPointF start = *std::exchange(m_pressAt, std::nullopt);
    if (m_dragging) {
        m_dragging = false;
        // The model receives the total horizontal travel and decides where to settle.
        m_model.dragEnded(event->position().x() - start.x());
        return;
    }
    // A click presses the topmost clickable slot under the pointer, if there is one.
    if (const auto index = itemAt(event->position()))
        pressItem(*index);
}

void CarouselRow::keyPressEvent(QKeyEvent* event)
{
    // Right shows the item on the right, as a swipe to the left does.
    switch (event->key()) {
    case Qt::Key_Left:
        m_model.step(-1);
        return;
    case Qt::Key_Right:
        m_model.step(1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CarouselRow::wheelEvent(QWheelEvent* event)
{
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Only sideways scrolls swipe; an upright one belongs to whatever scrolls the page.
    if (qAbs(pixels.x()) <= qAbs(pixels.y()) && qAbs(angle.x()) <= qAbs(angle.y())) {
        event->ignore();
        return;
    }
    event->accept();
    if (pixels.isNull()) {
        // A wheel: each notch is a step; scrolling right shows the next decoration.
        m_scrollTravel += angle.x();
        while (qAbs(m_scrollTravel) >= wheelNotch) {
            // Negative travel steps forward: −2.5 notches makes two steps of +1 and leaves −0.5
            // notch for the next event.
            const int step = m_scrollTravel < 0 ? 1 : -1;
            m_scrollTravel += step * wheelNotch;
            m_model.moveBy(step);
        }
        return;
    }
    // A touchpad follows the fingers like a drag and ends like one.
    m_scrollTravel += pixels.x();
    // The total travel since the gesture began is passed, just as a drag passes its distance from
    // the press point.
    m_model.dragChanged(m_scrollTravel);
    if (event->phase() == Qt::ScrollEnd) {
        endScroll();
        return;
    }
    // The settle timer restarts on each event, so a touchpad that sends no end phase still ends
    // the drag after scrollSettle.
    m_scrollEnd.cancel();
    m_scrollEnd = m_scheduler.after(scrollSettle, this, [this] { endScroll(); });
}

void CarouselRow::endScroll()
{
    m_scrollEnd.cancel();
    // Travel resets before the drag ends, so the next scroll starts from zero; zero travel ends
    // nothing.
    const double travel = std::exchange(m_scrollTravel, 0);
    if (travel != 0)
        m_model.dragEnded(travel);
}

} // namespace kerplin
