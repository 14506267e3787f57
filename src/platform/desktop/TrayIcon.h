#pragma once

#include "base/Published.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace kerplin {

// The pictures a tray icon cycles through, in any colour: the icon for hosts that draw it
// themselves, and the same picture drawn for a given pixel size where the icon is ours to draw.
struct TrayArt
{
    int frameCount = 0;
    // Frame `frame` in `ink`, with the sizes the host may pick from.
    std::function<QIcon(const QColor& ink, int frame)> icon;
    // Frame `frame` in `ink`, filling `pixels` (premultiplied ARGB, transparent ground).
    std::function<QImage(const QColor& ink, int frame, QSize pixels)> image;
};

// The application's one icon in the desktop's tray. Which tray protocol carries it stays behind
// this interface (see TrayIconFactory).
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setToolTip(const QString& text) = 0;
    virtual QString toolTip() const = 0;
    // While off, the tooltip never shows (and one showing goes), as over the panel the icon
    // opened; the text stays for hosts that list their icons by it.
    virtual void setToolTipShown(bool shown) = 0;
    // The colours of the tooltip where Qt draws it (an X tray; a StatusNotifierItem host draws
    // its own). Qt keeps one palette for every tooltip: the icon hands it these before its tip.
    virtual void setToolTipPalette(const QPalette& palette) = 0;
    // Shows frame `frame` in `ink`. Callers hand over only frames whose pixels changed.
    virtual void showFrame(const QColor& ink, int frame) = 0;
    virtual void show() = 0;
    // True once shown (the tray itself may still be missing).
    virtual bool isVisible() const = 0;
    // Where the icon is on screen, in Qt's global coordinates; null when the tray does not tell.
    virtual QRect geometry() const = 0;

    // The colour of the tray behind the icon, where the icon can see it (an X tray embedding our
    // own window); nothing elsewhere or until it has been read.
    Published<std::optional<QColor>> background;

Q_SIGNALS:
    // A plain click (the first button, not the second press of a double click).
    void clicked();
};

} // namespace kerplin
