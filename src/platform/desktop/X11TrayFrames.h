#pragma once

#include "TrayIcon.h"

#include <QColor>
#include <QSize>

#include <vector>
#include <xcb/render.h>
#include <xcb/xcb.h>

namespace kerplin {

// The tray face's frames on the X server: every frame of one ink at one size uploaded once as a
// depth-32 pixmap (with a picture of it for blending where the window has no alpha), so that
// showing a frame is one copy on the server. A few inks are kept, the least lately used going
// first; another size drops them all.
class X11TrayFrames
{
public:
    // The face takes two inks; a few more are kept for a tray that keeps changing.
    static constexpr size_t keptInks = 3;

    // `argbFormat` is the picture format of the depth-32 pixmaps.
    X11TrayFrames(xcb_connection_t* c, xcb_window_t root, xcb_render_pictformat_t argbFormat, TrayArt art);
    ~X11TrayFrames();
    X11TrayFrames(const X11TrayFrames&) = delete;
    X11TrayFrames& operator=(const X11TrayFrames&) = delete;

    // Makes `ink`'s frames at `size` the current ones, uploading them unless kept; with
    // `pictures`, each with its picture. False when there is nothing to draw.
    bool use(const QColor& ink, QSize size, bool pictures);
    // Frees every frame.
    void clear();

    // Of the current ink; `frame` within the art's frames.
    xcb_pixmap_t pixmap(int frame) const { return m_sets.back().pixmaps[size_t(frame)]; }
    xcb_render_picture_t picture(int frame) const { return m_sets.back().pictures[size_t(frame)]; }
    // A graphics context for the depth-32 pixmaps (and a window of that depth).
    xcb_gcontext_t gc() const { return m_gc; }
    // Times a set of frames was uploaded.
    int uploads() const { return m_uploads; }

private:
    struct Set
    {
        QRgb ink = 0;
        std::vector<xcb_pixmap_t> pixmaps;
        std::vector<xcb_render_picture_t> pictures;
    };
    void free(const Set& set);
    Set upload(const QColor& ink, QSize size, bool pictures);

    xcb_connection_t* m_c;
    xcb_window_t m_root;
    xcb_render_pictformat_t m_argbFormat;
    TrayArt m_art;
    xcb_gcontext_t m_gc = 0;
    // The last used last; all at `m_size`.
    std::vector<Set> m_sets;
    QSize m_size;
    int m_uploads = 0;
};

} // namespace kerplin
