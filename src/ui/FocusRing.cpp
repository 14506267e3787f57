#include "FocusRing.h"

#include "ui/AccessibleElement.h"
#include "ui/FocusRingShape.h"
#include "ui/Palette.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
constexpr char ringProperty[] = "kerplinFocusRing";

// The part of `window` the scrolled lists `widget` sits in show.
QRect listRoom(const QWidget* widget, const QWidget* window)
{
    QRect room = window->rect();
    for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w->parentWidget()))
            room &= QRect(w->mapTo(window, QPoint()), w->size());
    }
    return room;
}

// Where `widget` shows in `window`.
QRect visibleIn(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint()), widget->size()) & listRoom(widget, window);
}

// What a ring keeps off: a control or a text the user sees, other than the focused control and
// what holds it or lies in it.
bool keptOff(const QWidget* w, const QWidget* target)
{
    if (w == target || w->window() != target->window() || !w->isVisible() || w->isAncestorOf(target)
        || target->isAncestorOf(w) || AccessibleElement::isDecorative(w))
        return false;
    return (w->focusPolicy() & Qt::TabFocus) || AccessibleElement::isStaticText(w);
}

// Whether `w` is painted after `target`, and so over it where they meet.
bool paintedOver(const QWidget* w, const QWidget* target)
{
    const QWidget* mine = w;
    while (mine->parentWidget() && !mine->parentWidget()->isAncestorOf(target))
        mine = mine->parentWidget();
    const QWidget* common = mine->parentWidget();
    if (!common)
        return false;
    const QWidget* theirs = target;
    while (theirs->parentWidget() != common)
        theirs = theirs->parentWidget();
    const QObjectList& order = common->children();
    return order.indexOf(mine) > order.indexOf(theirs);
}

// An overlay along a list's edge (its scroll indicator): the ring stays short of it, as of the
// list's own edge.
bool isListEdge(const QWidget* w, const QWidget* target)
{
    return FocusRingShape::isListEdge(w) && w->isVisible() && w->window() == target->window()
        && !w->isAncestorOf(target);
}

double radiusOf(const QWidget* w)
{
    return FocusRingShape::radius(w).value_or(0);
}
} // namespace

FocusRing* FocusRing::install(QWidget* window)
{
    if (auto* ring = of(window))
        return ring;
    return new FocusRing(window);
}

FocusRing* FocusRing::of(const QWidget* window)
{
    return window ? window->property(ringProperty).value<FocusRing*>() : nullptr;
}

FocusRing::FocusRing(QWidget* window)
    : QWidget(window)
    , m_window(window)
{
    window->setProperty(ringProperty, QVariant::fromValue(this));
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Not a control: a screen reader announces the focused control itself.
    AccessibleElement::setDecorative(this);
    hide();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

QRectF FocusRing::ringRect(const QWidget* target)
{
    const double inset = FocusRingShape::inset(target);
    return QRectF(target->rect())
        .adjusted(inset, inset, -inset, -inset)
        .adjusted(-gap - width / 2, -gap - width / 2, gap + width / 2, gap + width / 2);
}

double FocusRing::ringRadius(const QWidget* target)
{
    const double inset = FocusRingShape::inset(target);
    const double shape
        = FocusRingShape::radius(target).value_or(std::min((target->height() - 2 * inset) / 2.0, 8.0));
    return shape + gap + width / 2;
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Only a key the user pressed counts: Qt also moves the focus "by Tab" when the focused control
    // turns itself off after a click, and the ring stays hidden then.
    case QEvent::KeyPress:
        if (!m_keyboard) {
            m_keyboard = true;
            follow(QApplication::focusWidget());
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_keyboard) {
            m_keyboard = false;
            follow(QApplication::focusWidget());
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        // The target, or anything it sits in (a scrolled list, a sliding page), moved.
        if (m_target && watched->isWidgetType()
            && (watched == m_target || static_cast<QWidget*>(watched)->isAncestorOf(m_target)))
            place();
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::follow(QWidget* focused)
{
    if (!m_window || (focused && focused->window() != m_window))
        focused = nullptr;
    m_target = focused;
    place();
}

void FocusRing::place()
{
    QWidget* target = m_target;
    if (!m_keyboard || !target || !target->isVisible() || target == m_window || !target->parentWidget()) {
        hide();
        return;
    }
    // The ring stays a child of the window (a page that goes takes no ring with it), drawn on top.
    const QPoint origin = target->mapTo(m_window, QPoint());
    const QRect control(origin, target->size());
    const QRectF wanted
        = ringRect(target).translated(origin).adjusted(-width / 2, -width / 2, width / 2, width / 2);
    const QRect room = listRoom(target, m_window);
    if (!room.intersects(control)) {
        hide();
        return;
    }
    double left = std::max(wanted.left(), double(room.left()));
    double top = std::max(wanted.top(), double(room.top()));
    double right = std::min(wanted.right(), double(room.right() + 1));
    double bottom = std::min(wanted.bottom(), double(room.bottom() + 1));
    QPainterPath keepOff;
    const QRect reach = wanted.toAlignedRect();
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        if (w == this)
            continue;
        if (isListEdge(w, target)) {
            const QRect edge = visibleIn(w, m_window);
            if (!edge.intersects(reach))
                continue;
            if (edge.center().x() >= control.center().x())
                right = std::min(right, double(edge.left()));
            else
                left = std::max(left, double(edge.right() + 1));
            continue;
        }
        if (!keptOff(w, target))
            continue;
        const QRect other = visibleIn(w, m_window);
        if (!other.intersects(reach) || other.contains(control))
            continue;
        if (other.intersects(control)) {
            // Laid over the control (a badge on its corner): the ring goes round it, a gap away.
            if (paintedOver(w, target)) {
                const double radius = radiusOf(w) > 0 ? radiusOf(w) + gap : 0;
                keepOff.addRoundedRect(QRectF(other).adjusted(-gap, -gap, gap, gap), radius, radius);
            }
            continue;
        }
        // Beside it: that side of the ring stays short of it.
        if (other.bottom() < control.top())
            top = std::max(top, double(other.bottom() + 1));
        else if (other.top() > control.bottom())
            bottom = std::min(bottom, double(other.top()));
        else if (other.right() < control.left())
            left = std::max(left, double(other.right() + 1));
        else
            right = std::min(right, double(other.left()));
    }
    const QRectF outer(QPointF(left, top), QPointF(right, bottom));
    if (outer.width() < 2 * width || outer.height() < 2 * width) {
        hide();
        return;
    }
    // Pulled in, the corners follow the line inwards.
    const double pulled = std::max({outer.left() - wanted.left(), outer.top() - wanted.top(),
        wanted.right() - outer.right(), wanted.bottom() - outer.bottom()});
    m_line = outer.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    m_radius = std::max(0.0, ringRadius(target) - pulled);
    m_keepOff = keepOff;
    setGeometry(outer.toAlignedRect());
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    if (!m_target || !m_window)
        return;
    QPainter painter(this);
    painter.translate(-pos());
    if (!m_keepOff.isEmpty()) {
        QPainterPath shown;
        shown.addRect(QRectF(geometry()));
        painter.setClipPath(shown.subtracted(m_keepOff));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::ink().current(this), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(m_line, m_radius, m_radius);
}

} // namespace kerplin
