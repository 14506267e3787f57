#include "PopoverPanel.h"

#include "StatusItemController.h"
#include "platform/desktop/CompositingManager.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/X11BoundingShape.h"
#include "platform/desktop/X11WindowHints.h"
#include "ui/FocusRing.h"
#include "ui/WindowToolTips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace kerplin {

PopoverPanel::PopoverPanel(const Content& makeContent)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_content(makeContent(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Named as the application calls itself everywhere else, the tray item too.
    setWindowTitle(StatusItemController::title);
    m_content->move(0, 0);
    // Every control of every page shows where the keyboard is.
    FocusRing::install(this);
    // The panel floats by the screen's edge: its tooltips stay inside it.
    WindowToolTips::install(this);
}

void PopoverPanel::showAt(const QRect& frame)
{
    // Placed before the native window exists, the window is made at its frame: a window
    // resized between its making and its first showing is shaded whole by xcompmgr, which
    // takes it for opaque until it is shown.
    setGeometry(frame);
    winId(); // the native window, for the hints
    X11WindowHints::makeFloating(windowHandle());
    X11WindowHints::setCompositorShadow(windowHandle(), false);
    updateShape();
    show();
    raise();
    activateWindow();
}

QRegion PopoverPanel::roundedRegion(QSize size)
{
    // Without a compositor a partly covered pixel shows its colour over black: whole ones only.
    const QList<QRect> rects = coveredRects(size, 1, 255);
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

QList<QRect> PopoverPanel::outlineRects(QSize size, qreal devicePixelRatio)
{
    return coveredRects(size, devicePixelRatio, 1);
}

QList<QRect> PopoverPanel::coveredRects(QSize size, qreal devicePixelRatio, int minAlpha)
{
    QImage coverage((QSizeF(size) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    painter.fillPath(outline, Qt::black);
    painter.end();
    return FloatingPanel::drawnRects(coverage, minAlpha);
}

void PopoverPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_content->resize(size());
    updateShape();
}

void PopoverPanel::keyPressEvent(QKeyEvent* event)
{
    // Return presses the focused button as Space does; a button takes only Space itself, and a
    // field or a row that answers Return never lets the key come here.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (isReturn && event->modifiers() == Qt::NoModifier && button && button->window() == this
        && button->isEnabled() && button->isVisible()) {
        if (!event->isAutoRepeat())
            button->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopoverPanel::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Q_EMIT closeRequested();
}

void PopoverPanel::updateShape()
{
    // Asked afresh: a compositor may have started or stopped since the last time.
    if (!CompositingManager::isRunning()) {
        setMask(roundedRegion(size()));
        return;
    }
    // A widget mask would clip the glass's soft edge: the window keeps every pixel the edge
    // touches and the compositor blends them. What lies wholly outside the outline is no part
    // of the window, so the compositor neither draws nor shades it.
    clearMask();
    if (testAttribute(Qt::WA_WState_Created))
        X11BoundingShape::set(windowHandle(), outlineRects(size(), devicePixelRatioF()));
}

} // namespace kerplin
