#include "QtTrayIcon.h"

#include <QToolTip>

namespace kerplin {

QtTrayIcon::QtTrayIcon(TrayArt art, QObject* parent)
    : TrayIcon(parent)
    , m_art(std::move(art))
    , m_item(new QSystemTrayIcon(this))
{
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

void QtTrayIcon::showFrame(const QColor& ink, int frame)
{
    m_item->setIcon(m_art.icon(ink, frame));
}

} // namespace kerplin
