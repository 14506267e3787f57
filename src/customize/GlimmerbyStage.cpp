/*
 * A widget that shows the season's backdrop behind two caller-made pet widgets and routes the
 * pointer to them. `paintEvent` keeps a stretched backdrop bitmap cached by device pixel size and
 * season. `petFrame` places each pet's square, and `placePets` centres the widgets on those
 * squares. `event` hands presses to the pet under them, found by `petAt`, and keeps sending moves
 * and the release to that pet. The optional `Outline` child strokes the rounded edge above the
 * pets, so it is raised again whenever they are placed.
 */
#include "GlimmerbyStage.h"

#include "base/Children.h"
#include "ui/AccessibleElement.h"
#include "ui/DynamicColor.h"
#include "ui/Palette.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace kerplin {

namespace {

QPainterPath rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// The edge drawn over the pets.
class GlimmerbyStage::Outline final : public QWidget
{
public:
    // The outline takes no presses, so they reach the stage beneath. The colour is held by
    // reference and must outlive the widget.
    Outline(const DynamicColor& color, GlimmerbyStage* stage)
        : QWidget(stage)
        , m_color(color)
        , m_stage(stage)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        AccessibleElement::setDecorative(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_color.current(this), 1));
        painter.setBrush(Qt::NoBrush);
        // A half-point inset puts the 1-point stroke wholly inside the widget. The radius is
        // reduced by the same half point so the stroke follows the stage's clip curve.
        painter.drawPath(rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_stage->m_radius - 0.5));
    }

private:
    const DynamicColor& m_color;
    GlimmerbyStage* m_stage;
};

// The cached backdrop starts null, so its size differs from the stage's and the first paint builds
// it.
GlimmerbyStage::GlimmerbyStage(
    const glimmerby::Backdrops& backdrops, GlimmerbySeason season, int scale, int width, QWidget* parent)
    : QWidget(parent)
    , m_backdrops(backdrops)
    , m_season(season)
    , m_scale(scale)
    , m_backdropSeason(season)
{
    // Example: 936 wide gives 936 × 50 / 117 = 400 high.
    setFixedSize(width, heightFor(width));
    setAttribute(Qt::WA_Hover);
    // A group named by its caption, holding the two pets: the mate's is pressed to send a squish.
    AccessibleElement::setGroup(this);
    setAccessibleName(glimmerby::caption(season));
}

int GlimmerbyStage::heightFor(double width)
{
    return int(std::round(width * 50 / 117));
}

QRectF GlimmerbyStage::petFrame(double width, int scale, int index)
{
    // Example at scale 5 on a stage 324 wide: the sides are 80 and the spacing -12.5. That gives
    // left 88.25 and squares at x 88.25 and 155.75, with top 138 − 80 = 58, standing on the bottom
    // edge.
    const double side = 16.0 * scale;
    const double spacing = -2.5 * scale;
    const double left = (width - (2 * side + spacing)) / 2;
    return QRectF(left + index * (side + spacing), heightFor(width) - side, side, side);
}

void GlimmerbyStage::paintBackdrop(QPainter& painter, const glimmerby::Backdrops& backdrops,
    GlimmerbySeason season, const QRectF& rect, double pixelsPerPoint, const QColor& flat)
{
    // The bitmap is built at the rect's size times `pixelsPerPoint` and drawn back into the rect,
    // so each bitmap pixel covers one device pixel.
    const QImage image = glimmerby::backdrop(backdrops, season, rect.width(), rect.height(), pixelsPerPoint);
    if (image.isNull()) {
        painter.fillRect(rect, flat);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect, image);
    painter.restore();
}

void GlimmerbyStage::setSeason(GlimmerbySeason season)
{
    // A repeated season leaves the name and the drawing alone. A new one makes the next paint
    // rebuild the cache, since `m_backdropSeason` no longer matches.
    if (season == m_season)
        return;
    m_season = season;
    setAccessibleName(glimmerby::caption(season));
    update();
}

void GlimmerbyStage::setRounding(qreal radius, const DynamicColor* outline)
{
    m_radius = radius;
    Children::remove(m_outline);
    if (outline) {
        m_outline = new Outline(*outline, this);
        m_outline->setGeometry(rect());
        // Raised above the pets so the edge is stroked over them.
        m_outline->raise();
        m_outline->show();
    }
    update();
}

void GlimmerbyStage::setPet(int index, QWidget* pet)
{
    // The pet must already be the stage's child; the stage only positions it and does not reparent
    // it.
    Q_ASSERT(!pet || pet->parentWidget() == this);
    Children::replace(index == 0 ? m_me : m_friend, pet);
    if (pet) {
        // The stage routes the pointer itself (see petAt).
        pet->setAttribute(Qt::WA_TransparentForMouseEvents);
        pet->show();
    }
    placePets();
}

void GlimmerbyStage::placePets()
{
    const QWidget* pets[] = {m_me, m_friend};
    for (int i = 0; i < 2; ++i) {
        QWidget* pet = const_cast<QWidget*>(pets[i]);
        if (!pet)
            continue;
        const QPointF centre = petFrame(width(), m_scale, i).center();
        // The widget can be larger than its square, so it is centred on the square's centre rather
        // than placed at its corner.
        pet->move(qRound(centre.x() - pet->width() / 2.0), qRound(centre.y() - pet->height() / 2.0));
    }
    if (m_outline)
        m_outline->raise();
}

QWidget* GlimmerbyStage::petAt(QPointF point) const
{
    // The squares overlap by 2.5 cells (12.5 points at scale 5); a point in the overlap goes to
    // the mate.
    if (m_friend && petFrame(width(), m_scale, 1).contains(point))
        return m_friend;
    if (m_me && petFrame(width(), m_scale, 0).contains(point))
        return m_me;
    return nullptr;
}

void GlimmerbyStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0)
        painter.setClipPath(rounded(rect(), m_radius));
    const double ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    // Rebuilt when the device pixel size changes, for example after moving to a screen of another
    // ratio, or when the season changes. Without a picture the cache stays null and is looked up
    // again at each paint.
    if (m_backdrop.size() != pixels || m_backdropSeason != m_season) {
        m_backdrop = glimmerby::backdrop(m_backdrops, m_season, width(), height(), ratio);
        m_backdropSeason = m_season;
    }
    if (m_backdrop.isNull()) {
        painter.fillRect(rect(), Palette::stage().current(this));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(rect()), m_backdrop);
}

bool GlimmerbyStage::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves and the release go to the pet that took the press, even once the pointer leaves
        // its square. With no press held they are ignored.
        QWidget* target = m_pressed;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            target = m_pressed = petAt(mouse->position());
        if (!target) {
            event->ignore();
            return false;
        }
        // The pets are the stage's children, so the stage position maps straight into the pet's
        // own.
        const QPointF local = target->mapFromParent(mouse->position());
        // A double click is one more press to a pet.
        const QEvent::Type type
            = event->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : event->type();
        QMouseEvent forwarded(type, local, mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
            mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        QCoreApplication::sendEvent(target, &forwarded);
        if (event->type() == QEvent::MouseButtonRelease)
            m_pressed = nullptr;
        // The original counts as accepted only if the pet accepted the copy.
        event->setAccepted(forwarded.isAccepted());
        return true;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        QWidget* pet = petAt(help->pos());
        if (pet && !pet->toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), pet->toolTip(), this);
        else
            QToolTip::hideText();
        // Handled even when nothing is shown, so the stage never falls back to a tooltip of its
        // own.
        return true;
    }
    case QEvent::Resize:
        // The squares depend on the width, so a resize places the pets again and stretches the
        // outline to the new size.
        placePets();
        if (m_outline)
            m_outline->setGeometry(rect());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace kerplin
