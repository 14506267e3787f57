#include "PopoverPanel.h"

#include "platform/desktop/CompositingManager.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/X11BoundingShape.h"
#include "platform/desktop/X11WindowHints.h"

#include <QCloseEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace kerplin {

PopoverPanel::PopoverPanel(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_content(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Kerplin"));
    m_content->setParent(this);
    m_content->move(0, 0);
}

void PopoverPanel::showAt(const QRect& frame)
{
    winId(); // the native window, for the hints
    X11WindowHints::makeFloating(windowHandle());
    X11WindowHints::setCompositorShadow(windowHandle(), false);
    setGeometry(frame);
    updateShape();
    show();
    raise();
    activateWindow();
}

QRegion PopoverPanel::roundedRegion(QSize size)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    return QRegion(outline.toFillPolygon().toPolygon());
}

QList<QRect> PopoverPanel::outlineRects(QSize size, qreal devicePixelRatio)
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
    return FloatingPanel::drawnRects(coverage, 1);
}

void PopoverPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_content->resize(size());
    updateShape();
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
