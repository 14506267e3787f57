#include "FocusRing.h"

#include "ui/AccessibleElement.h"
#include "ui/FocusRingShape.h"
#include "ui/Palette.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace kerplin {

namespace {
constexpr char ringProperty[] = "kerplinFocusRing";

bool scrolls(const QScrollBar* bar)
{
    return bar && bar->maximum() > bar->minimum();
}

// The part of `window` the scrolled lists `widget` sits in show, along the ways each scrolls: a
// list hides nothing past a side it does not scroll towards.
QRect listRoom(const QWidget* widget, const QWidget* window)
{
    QRect room = window->rect();
    for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
        if (!area)
            continue;
        const QRect shown(w->mapTo(window, QPoint()), w->size());
        if (scrolls(area->horizontalScrollBar())) {
            room.setLeft(std::max(room.left(), shown.left()));
            room.setRight(std::min(room.right(), shown.right()));
        }
        if (scrolls(area->verticalScrollBar())) {
            room.setTop(std::max(room.top(), shown.top()));
            room.setBottom(std::min(room.bottom(), shown.bottom()));
        }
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

// What of `w` is painted over `target` where they meet: the outermost widget holding `w` beside
// the branch that holds `target` (a badge, or the whole bar a tab sits on), when it is painted
// after that branch; else null.
const QWidget* laidOver(const QWidget* w, const QWidget* target)
{
    const QWidget* mine = w;
    while (mine->parentWidget() && !mine->parentWidget()->isAncestorOf(target))
        mine = mine->parentWidget();
    const QWidget* common = mine->parentWidget();
    if (!common)
        return nullptr;
    const QWidget* theirs = target;
    while (theirs->parentWidget() != common)
        theirs = theirs->parentWidget();
    const QObjectList& order = common->children();
    return order.indexOf(mine) > order.indexOf(theirs) ? mine : nullptr;
}

// An overlay along a list's edge (its scroll indicator): the ring stays short of it, as of the
// list's own edge.
bool isListEdge(const QWidget* w, const QWidget* target)
{
    return FocusRingShape::isListEdge(w) && w->isVisible() && w->window() == target->window()
        && !w->isAncestorOf(target);
}

// The middle of the ring's line round `target`'s shape, in the target's coordinates.
QRectF lineRect(const QWidget* target)
{
    const double inset = FocusRingShape::inset(target);
    const double out = FocusRing::gap + FocusRing::width / 2;
    return QRectF(target->rect()).adjusted(inset - out, inset - out, out - inset, out - inset);
}

double lineRadius(const QWidget* target)
{
    const double inset = FocusRingShape::inset(target);
    const double shape
        = FocusRingShape::radius(target).value_or(std::min((target->height() - 2 * inset) / 2.0, 8.0));
    return shape + FocusRing::gap + FocusRing::width / 2;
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
    // The room the line takes, on whole pixels so that the line is crisp; its outer border takes
    // more where there is more.
    const QRectF exact
        = lineRect(target).translated(origin).adjusted(-width / 2, -width / 2, width / 2, width / 2);
    const QRectF wanted(QPointF(std::round(exact.left()), std::round(exact.top())),
        QPointF(std::round(exact.right()), std::round(exact.bottom())));
    const QRect room = listRoom(target, m_window);
    if (!room.intersects(control)) {
        hide();
        return;
    }
    double left = std::max(wanted.left(), double(room.left()));
    double top = std::max(wanted.top(), double(room.top()));
    double right = std::min(wanted.right(), double(room.right() + 1));
    double bottom = std::min(wanted.bottom(), double(room.bottom() + 1));
    // What the outer border keeps off: the controls, texts and list edges beside the control.
    QPainterPath besides;
    // The shapes laid over the control, each grown so that the line going round them keeps its
    // border clear of them.
    QPainterPath overlays;
    QList<const QWidget*> goneRound;
    const QRect reach = wanted.adjusted(-border, -border, border, border).toAlignedRect();
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        if (w == this)
            continue;
        if (isListEdge(w, target)) {
            const QRect edge = visibleIn(w, m_window);
            if (!edge.intersects(reach))
                continue;
            // A border's width short of it.
            if (edge.center().x() >= control.center().x())
                right = std::min(right, edge.left() - border);
            else
                left = std::max(left, edge.right() + 1 + border);
            besides.addRect(QRectF(edge));
            continue;
        }
        if (!keptOff(w, target))
            continue;
        const QRect other = visibleIn(w, m_window);
        if (!other.intersects(reach) || other.contains(control))
            continue;
        if (other.intersects(control)) {
            // Laid over the control (a badge on its corner, a bar of tabs in its corner): the line
            // goes round it.
            const QWidget* over = laidOver(w, target);
            if (over && !goneRound.contains(over) && !visibleIn(over, m_window).contains(control)) {
                goneRound << over;
                const double grow = width / 2 + border;
                const double radius = FocusRingShape::radius(over).value_or(0) + grow;
                overlays.addRoundedRect(
                    QRectF(visibleIn(over, m_window)).adjusted(-grow, -grow, grow, grow), radius, radius);
            }
            continue;
        }
        besides.addRect(QRectF(other));
        // Beside it: that side of the line stays short of it.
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
    if (outer.width() < 2 * (width + gap) || outer.height() < 2 * (width + gap)) {
        hide();
        return;
    }
    // Pulled in, the corners follow the line inwards.
    const double pulled = std::max({outer.left() - wanted.left(), outer.top() - wanted.top(),
        wanted.right() - outer.right(), wanted.bottom() - outer.bottom()});
    const double radius = std::max(0.0, lineRadius(target) - pulled);
    QPainterPath line;
    line.addRoundedRect(outer.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
    if (!overlays.isEmpty())
        line = line.subtracted(overlays.simplified());
    m_line = line;
    // The border outside the line goes as far as the room and the neighbours let it.
    const QRectF bordered = outer.adjusted(-border, -border, border, border) & QRectF(room);
    QPainterPath drawn;
    drawn.addRect(bordered);
    if (!besides.isEmpty())
        drawn = drawn.subtracted(besides);
    m_drawn = drawn;
    setGeometry(bordered.toAlignedRect());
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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(m_drawn);
    painter.setBrush(Qt::NoBrush);
    // The borders first, the line over them.
    QPen pen(Palette::background().current(this), width + 2 * border);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(m_line);
    pen.setColor(Palette::ink().current(this));
    pen.setWidthF(width);
    painter.setPen(pen);
    painter.drawPath(m_line);
}

} // namespace kerplin
