#include "QtTrayIcon.h"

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

void QtTrayIcon::showFrame(const QColor& ink, int frame)
{
    m_item->setIcon(m_art.icon(ink, frame));
}

} // namespace kerplin
