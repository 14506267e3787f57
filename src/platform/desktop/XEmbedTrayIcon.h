#pragma once

#include "TrayIcon.h"
#include "platform/desktop/TrayPointer.h"
#include "platform/desktop/X11TrayWindow.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace kerplin {

class X11RenderFormats;
class X11TrayFrames;
class X11TrayManager;

// The tray icon as a window of our own embedded in an X system tray (the freedesktop system-tray
// protocol over XEmbed). The window takes the visual the tray asks for: with an ARGB one the
// frames (see X11TrayFrames) are copied as they are, otherwise the window shows the tray's own
// background through it and the frames are blended onto it. Docks again whenever a tray takes
// over (see X11TrayManager), follows the size the tray gives, and reads the colour of the tray
// around the face (see X11TrayBackground).
class XEmbedTrayIcon final : public TrayIcon, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Null off X11 or without the X rendering extension. `manager` outlives the icon; the caller
    // owns it, without a parent.
    static std::unique_ptr<XEmbedTrayIcon> create(TrayArt art, X11TrayManager& manager);
    ~XEmbedTrayIcon() override;

    void setToolTip(const QString& text) override;
    QString toolTip() const override { return m_toolTip; }
    void setToolTipShown(bool shown) override;
    void setToolTipPalette(const QPalette& palette) override;
    void showFrame(const QColor& ink, int frame) override;
    void show() override;
    bool isVisible() const override { return m_shown; }
    QRect geometry() const override;

    // The window the tray embeds, 0 while there is none.
    quint32 window() const { return m_window.id; }
    // The window's size in device pixels, as the tray made it.
    QSize size() const { return m_size; }
    // Whether the window has the tray's ARGB visual (else it shows the tray's background).
    bool hasAlpha() const { return m_window.argb; }
    // Times the frames were uploaded (once per ink and size).
    int uploads() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    XEmbedTrayIcon(TrayArt art, X11TrayManager& manager, std::unique_ptr<X11RenderFormats> formats);

    // Docks with the tray's current manager, if any, unless docked there already.
    void dock();
    // Drops the window; `gone` when someone else destroyed it already.
    void undock(bool gone = false);
    void draw();
    void readBackground();
    void scheduleBackgroundRead(int ms);
    // Follows what the tray does with the window.
    void windowEvent(uint8_t type, const void* message);

    X11TrayManager& m_manager;
    std::unique_ptr<X11RenderFormats> m_formats;
    std::unique_ptr<X11TrayFrames> m_frames;
    int m_frameCount = 0;
    QString m_toolTip;
    bool m_shown = false;
    quint32 m_opcode = 0;
    quint32 m_dockedTo = 0;
    X11TrayWindow m_window;
    quint32 m_parent = 0;
    bool m_mapped = false;
    QSize m_size;
    QColor m_ink = Qt::white;
    int m_frame = 0;
    QTimer m_backgroundRead;
    TrayPointer m_pointer;
};

} // namespace kerplin
