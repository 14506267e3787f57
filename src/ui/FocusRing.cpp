#include "FocusRing.h"

#include "ui/AccessibleElement.h"
#include "ui/Palette.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
constexpr char ringProperty[] = "kerplinFocusRing";
constexpr double margin = FocusRing::gap + FocusRing::width;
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
    const double inset = target->property("kerplinFocusInset").toDouble();
    return QRectF(target->rect())
        .adjusted(inset, inset, -inset, -inset)
        .adjusted(-gap - width / 2, -gap - width / 2, gap + width / 2, gap + width / 2);
}

double FocusRing::ringRadius(const QWidget* target)
{
    const QVariant radius = target->property("kerplinFocusRadius");
    const double inset = target->property("kerplinFocusInset").toDouble();
    const double shape
        = radius.isValid() ? radius.toDouble() : std::min((target->height() - 2 * inset) / 2.0, 8.0);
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
    // The ring stays a child of the window (a page that goes takes no ring with it), drawn on top,
    // cut to the visible part of a scrolled list the target sits in.
    QRect ring = ringRect(target)
                     .toAlignedRect()
                     .adjusted(-1, -1, 1, 1)
                     .translated(target->mapTo(m_window, QPoint()));
    for (QWidget* w = target->parentWidget(); w && w != m_window; w = w->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
            ring &= QRect(w->mapTo(m_window, QPoint()), w->size());
    }
    if (ring.isEmpty()) {
        hide();
        return;
    }
    setGeometry(ring);
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    if (!m_target || !m_window)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Palette::ink().current(this), width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = ringRect(m_target).translated(m_target->mapTo(m_window, QPoint()) - pos());
    const double radius = ringRadius(m_target);
    painter.drawRoundedRect(ring, radius, radius);
}

} // namespace kerplin
