#pragma once

#include "TrayIcon.h"

#include <QSystemTrayIcon>

#include <optional>

namespace kerplin {

// The tray icon through Qt's own tray item: a StatusNotifierItem where a host runs on the
// session bus, else Qt's own embedded window. Every frame is a new icon handed to the host.
class QtTrayIcon final : public TrayIcon
{
    Q_OBJECT
public:
    explicit QtTrayIcon(TrayArt art, QObject* parent = nullptr);

    void setToolTip(const QString& text) override;
    QString toolTip() const override { return m_toolTip; }
    void setToolTipShown(bool shown) override;
    void setToolTipPalette(const QPalette& palette) override { m_toolTipPalette = palette; }
    void showFrame(const QColor& ink, int frame) override;
    void show() override { m_item->show(); }
    bool isVisible() const override { return m_item->isVisible(); }
    QRect geometry() const override { return m_item->geometry(); }

    QSystemTrayIcon* item() const { return m_item; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TrayArt m_art;
    QSystemTrayIcon* m_item;
    QString m_toolTip;
    bool m_toolTipShown = true;
    std::optional<QPalette> m_toolTipPalette;
};

} // namespace kerplin
