#include "QtTrayIcon.h"

#include <QEvent>
#include <QToolTip>

namespace kerplin {

QtTrayIcon::QtTrayIcon(TrayArt art, QObject* parent)
    : TrayIcon(parent)
    , m_art(std::move(art))
    , m_item(new QSystemTrayIcon(this))
{
    // On an X tray Qt's item shows its tooltip itself, on the tooltip event it hands the item.
    m_item->installEventFilter(this);
    connect(m_item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only the plain click: a double click also sends a plain click first, and the item has
        // no context menu.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked();
    });
}

void QtTrayIcon::setToolTip(const QString& text)
{
    m_toolTip = text;
    if (m_toolTipShown)
        m_item->setToolTip(text);
}

void QtTrayIcon::setToolTipShown(bool shown)
{
    if (shown == m_toolTipShown)
        return;
    m_toolTipShown = shown;
    // Qt's item shows its tooltip whenever the pointer rests on it: without one it shows none.
    m_item->setToolTip(shown ? m_toolTip : QString());
    if (!shown && QToolTip::isVisible() && QToolTip::text() == m_toolTip)
        QToolTip::hideText();
}

bool QtTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_item && event->type() == QEvent::ToolTip && m_toolTipPalette)
        QToolTip::setPalette(*m_toolTipPalette);
    return false;
}

void QtTrayIcon::showFrame(const QColor& ink, int frame)
{
    m_item->setIcon(m_art.icon(ink, frame));
}

} // namespace kerplin
