#include "PopoverPanel.h"

#include "platform/desktop/CompositingManager.h"
#include "platform/desktop/X11WindowHints.h"

#include <QCloseEvent>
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
    if (CompositingManager::isRunning())
        clearMask();
    else
        setMask(roundedRegion(size()));
}

} // namespace kerplin
