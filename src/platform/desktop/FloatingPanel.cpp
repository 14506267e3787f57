/*
 * A frameless window that floats above others and holds one content widget filling it, placed in
 * desktop coordinates that convert to Qt's through QtDesktopScreens. present() sets the X hints
 * before the first show, then applies the input area and the shape. Every repaint queues one
 * zero-delay shape update. Without a compositor, that update grabs the panel's pixels and cuts the
 * window to its drawn runs. The compositor is asked at most once a second, except that present()
 * forces a fresh check.
 */
#include "FloatingPanel.h"

#include "base/Children.h"
#include "platform/desktop/CompositingManager.h"
#include "platform/desktop/QtDesktopScreens.h"
#include "platform/desktop/X11BoundingShape.h"
#include "platform/desktop/X11InputShape.h"
#include "platform/desktop/X11WindowHints.h"

#include <QImage>
#include <QResizeEvent>
#include <QTimer>

namespace kerplin {

namespace {

// The interval between compositor checks, in milliseconds.
constexpr qint64 compositorCheckIntervalMs = 1000;

// Each component is rounded on its own, so a desktop width of 99.6 becomes 100 Qt pixels.
QRect toQtRect(const QRectF& desktopFrame)
{
    const QRectF r = QtDesktopScreens::coordinates().toQt(desktopFrame);
    return {QPoint(qRound(r.x()), qRound(r.y())), QSize(qRound(r.width()), qRound(r.height()))};
}

} // namespace

// The window flags keep it frameless, on top, out of the task bar and unfocused.
FloatingPanel::FloatingPanel()
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FloatingPanel::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    Q_ASSERT(!content || content->parentWidget() == this);
    Children::replace(m_content, content);
    if (content) {
        // The content fills the panel; resizeEvent keeps it that way.
        content->setGeometry(rect());
        content->show();
    }
    scheduleShapeUpdate();
}

QRectF FloatingPanel::frame() const
{
    return QtDesktopScreens::coordinates().fromQt(QRectF(geometry()));
}

void FloatingPanel::setOrigin(QPointF origin)
{
    // The height is passed because the desktop origin is the bottom-left corner, while Qt's is the
    // top left.
    const QPointF p = QtDesktopScreens::coordinates().toQt(origin, height());
    move(qRound(p.x()), qRound(p.y()));
}

void FloatingPanel::setFrame(const QRectF& frame)
{
    setGeometry(toQtRect(frame));
    if (isVisible()) {
        // Painted at once, so the shape update below grabs the content at its new size.
        repaint();
        updateShape();
    }
}

std::optional<ScreenInfo> FloatingPanel::currentScreen() const
{
    if (const QScreen* s = screen())
        return QtDesktopScreens::info(*s);
    return std::nullopt;
}

void FloatingPanel::present()
{
    if (!isVisible()) {
        winId(); // the hints go on the native window before it is mapped
        X11WindowHints::makeFloating(windowHandle());
        // Its content draws whatever shadow it wants; a compositor's would shade the whole
        // rectangle.
        X11WindowHints::setCompositorShadow(windowHandle(), false);
        show();
        // Applied after show(), because applyInputArea does nothing until the native window
        // exists.
        applyInputArea();
    }
    raise();
    // Forces needsShape to ask the server again instead of using the cached answer.
    m_compositorChecked.invalidate();
    updateShape();
}

void FloatingPanel::dismiss()
{
    hide();
}

bool FloatingPanel::isPresented() const
{
    return isVisible();
}

void FloatingPanel::setInputArea(std::optional<QRect> area)
{
    if (area == m_inputArea)
        return;
    m_inputArea = area;
    applyInputArea();
}

void FloatingPanel::applyInputArea()
{
    if (!testAttribute(Qt::WA_WState_Created))
        return; // present() applies it once the window exists
    if (!m_inputArea) {
        X11InputShape::clear(windowHandle());
        return;
    }
    // The area is in logical pixels and the input shape is in native pixels; at ratio 1.5, (10,10
    // 20x20) becomes (15,15 30x30), clipped to the window.
    const qreal ratio = devicePixelRatioF();
    const QRect native = QRectF(QPointF(m_inputArea->topLeft()) * ratio, QSizeF(m_inputArea->size()) * ratio)
                             .toAlignedRect()
                             .intersected(QRect(QPoint(0, 0), (QSizeF(size()) * ratio).toSize()));
    // An area that misses the window is passed on as an empty list.
    X11InputShape::set(windowHandle(), native.isEmpty() ? QList<QRect>() : QList<QRect> {native});
}

QList<QRect> FloatingPanel::drawnRects(const QImage& image, int minAlpha)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QList<QRect> rects;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int runStart = -1;
        // x runs one past the last column, so a run that reaches the right edge is closed too; a
        // row with alphas 0,255,255,0 gives QRect(1, y, 2, 1).
        for (int x = 0; x <= argb.width(); ++x) {
            const bool drawn = x < argb.width() && qAlpha(line[x]) >= minAlpha;
            if (drawn && runStart < 0)
                runStart = x;
            else if (!drawn && runStart >= 0) {
                rects << QRect(runStart, y, x - runStart, 1);
                runStart = -1;
            }
        }
    }
    return rects;
}

void FloatingPanel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Every repaint of the content repaints the see-through panel beneath it.
    if (!m_grabbing)
        scheduleShapeUpdate();
}

void FloatingPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

void FloatingPanel::scheduleShapeUpdate()
{
    // Coalesces requests: several repaints in one pass of the event loop give one update, and a
    // hidden panel gets none.
    if (m_shapeUpdatePending || !isVisible())
        return;
    m_shapeUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_shapeUpdatePending = false;
        updateShape();
    });
}

bool FloatingPanel::needsShape()
{
    if (!X11BoundingShape::isAvailable())
        return false;
    if (!m_compositorChecked.isValid() || m_compositorChecked.elapsed() >= compositorCheckIntervalMs) {
        m_compositor = CompositingManager::isRunning();
        m_compositorChecked.start();
    }
    return !m_compositor;
}

void FloatingPanel::updateShape()
{
    if (!isVisible())
        return;
    if (!needsShape()) {
        // When a compositor appears, the cut is removed once and the cached rectangles are
        // dropped.
        if (m_shaped) {
            X11BoundingShape::clear(windowHandle());
            m_shaped = false;
            m_shapeRects.clear();
        }
        return;
    }
    m_grabbing = true;
    const QImage image = grab().toImage();
    m_grabbing = false;
    QList<QRect> rects = drawnRects(image);
    // Unchanged rectangles are not sent to the server again.
    if (m_shaped && rects == m_shapeRects)
        return;
    X11BoundingShape::set(windowHandle(), rects);
    m_shapeRects = std::move(rects);
    m_shaped = true;
}

} // namespace kerplin
