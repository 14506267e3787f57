#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <QTimer>

#include <optional>

namespace kerplin {

// The pointer on a tray icon of our own: the icon's tooltip once the pointer rests on it, as
// Qt's tray item shows it, and clicks of the first button, where the second press within the
// desktop's double-click interval completes a double click and is no new click.
class TrayPointer final : public QObject
{
    Q_OBJECT
public:
    explicit TrayPointer(QObject* parent = nullptr);

    void setToolTip(const QString& text) { m_toolTip = text; }
    // The colours the tooltip is drawn in; Qt's own until set.
    void setToolTipPalette(const QPalette& palette) { m_toolTipPalette = palette; }
    // While off, the tooltip never shows, and one showing goes.
    void setToolTipShown(bool shown);

    void entered();
    void left();
    // A press of `button` at `time` (the X server's milliseconds).
    void pressed(int button, quint32 time);
    // The icon's window went: no tooltip comes, and the next press starts afresh.
    void reset();

Q_SIGNALS:
    void clicked();

private:
    void hideToolTip();

    QString m_toolTip;
    std::optional<QPalette> m_toolTipPalette;
    bool m_toolTipShown = true;
    QTimer m_toolTipTimer;
    std::optional<quint32> m_firstPressTime;
};

} // namespace kerplin
