#pragma once

#include "TrayIcon.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kerplin {

// The tray icon as a window of our own embedded in an X system tray (the freedesktop system-tray
// protocol over XEmbed). Every frame is uploaded once per ink and size as a server-side pixmap;
// showing a frame is one copy on the server, with nothing sent but the request. The window takes
// the visual the tray asks for: with an ARGB one the frames are copied as they are, otherwise the
// window shows the tray's own background through it and the frames are blended onto it.
// Docks again whenever a tray takes over, follows the size the tray gives, and reads the colour
// of the tray around the face.
class XEmbedTrayIcon final : public TrayIcon, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Null off X11 or without the X rendering extension.
    static std::unique_ptr<XEmbedTrayIcon> create(TrayArt art, QObject* parent = nullptr);
    ~XEmbedTrayIcon() override;

    void setToolTip(const QString& text) override;
    QString toolTip() const override { return m_toolTip; }
    void setToolTipShown(bool shown) override;
    void showFrame(const QColor& ink, int frame) override;
    void show() override;
    bool isVisible() const override { return m_shown; }
    QRect geometry() const override;

    // The window the tray embeds, 0 while there is none.
    quint32 window() const { return m_window; }
    // The window's size in device pixels, as the tray made it.
    QSize size() const { return m_size; }
    // Whether the window has the tray's ARGB visual (else it shows the tray's background).
    bool hasAlpha() const { return m_argb; }
    // Times the frames were uploaded (once per ink and size).
    int uploads() const { return m_uploads; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The tray's colour from `pixels` read around the face: each channel's median.
    static std::optional<QColor> colorOf(std::vector<QRgb> pixels);

private:
    struct Private;
    XEmbedTrayIcon(TrayArt art, std::unique_ptr<Private> d, QObject* parent);

    void findTray();
    void dock();
    void undock();
    void createWindow(quint32 visual);
    void destroyFrames();
    bool uploadFrames();
    void draw();
    // The size of the frames for the window's size.
    QSize frameSize() const;
    void readBackground();
    void scheduleBackgroundRead(int ms);
    // Whether a press of the first button at `time` (the server's milliseconds) is a click.
    bool isNewClick(quint32 time);

    TrayArt m_art;
    std::unique_ptr<Private> d;
    QString m_toolTip;
    bool m_shown = false;
    bool m_toolTipShown = true;
    quint32 m_manager = 0;
    quint32 m_window = 0;
    quint32 m_parent = 0;
    bool m_argb = false;
    bool m_mapped = false;
    QSize m_size;
    QColor m_ink = Qt::white;
    int m_frame = 0;
    int m_uploads = 0;
    QTimer m_backgroundRead;
    QTimer m_toolTipTimer;
    std::optional<quint32> m_firstPressTime;
};

} // namespace kerplin
