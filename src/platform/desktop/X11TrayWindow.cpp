#include "X11TrayWindow.h"

#include <QCoreApplication>

#include <algorithm>

namespace kerplin {

namespace {
// _XEMBED_INFO's flag asking the embedder to show the window.
constexpr uint32_t xembedMapped = 1;
} // namespace

X11TrayWindow X11TrayWindow::make(xcb_connection_t* c, xcb_screen_t* screen, const X11RenderFormats& formats,
    xcb_visualid_t visual, int side)
{
    uint8_t depth = 0;
    if (!visual || !xcb::visualType(screen, visual, &depth) || !formats.forVisual(visual)) {
        visual = screen->root_visual;
        depth = screen->root_depth;
    }
    X11TrayWindow w;
    w.argb = depth == 32 && formats.hasAlpha(formats.forVisual(visual));
    w.id = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY
        | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW
        | XCB_EVENT_MASK_LEAVE_WINDOW;
    if (visual != screen->root_visual) {
        w.colormap = xcb_generate_id(c);
        xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, w.colormap, screen->root, visual);
    }
    // With alpha, fully transparent until the first frame; else the tray's own background shows
    // through and the frames are blended onto it.
    const uint32_t values[] = {w.argb ? 0 : uint32_t(XCB_BACK_PIXMAP_PARENT_RELATIVE), 0, events, w.colormap};
    xcb_create_window(c, depth, w.id, screen->root, 0, 0, uint16_t(side), uint16_t(side), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
        (w.argb ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP) | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK
            | (w.colormap ? XCB_CW_COLORMAP : 0),
        values);
    if (!w.argb) {
        w.picture = xcb_generate_id(c);
        xcb_render_create_picture(c, w.picture, w.id, formats.forVisual(visual), 0, nullptr);
    }
    const xcb_atom_t xembedInfo = xcb::atom(c, "_XEMBED_INFO");
    const uint32_t info[] = {0, xembedMapped};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w.id, xembedInfo, xembedInfo, 32, 2, info);
    // The size the icon would like: trays that follow their icons' requests read it here.
    uint32_t hints[18] = {};
    hints[0] = (1u << 4) | (1u << 8); // minimum and base size
    hints[5] = hints[15] = uint32_t(side);
    hints[6] = hints[16] = uint32_t(side);
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    // Which process the icon belongs to, as the toolkit tells for its own windows.
    const auto pid = uint32_t(QCoreApplication::applicationPid());
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, w.id, xcb::atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    static const char wmClass[] = "kerplin\0Kerplin";
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof(wmClass), wmClass);
    return w;
}

void X11TrayWindow::setName(xcb_connection_t* c, const QString& name) const
{
    // WM_NAME's STRING type is Latin-1: a name beyond it goes as UTF8_STRING there too, as
    // toolkits write it.
    const xcb_atom_t utf8String = xcb::atom(c, "UTF8_STRING");
    const QByteArray utf8 = name.toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, xcb::atom(c, "_NET_WM_NAME"), utf8String, 8,
        utf8.size(), utf8.constData());
    const bool latin1
        = std::all_of(name.cbegin(), name.cend(), [](QChar ch) { return ch.unicode() < 0x100; });
    const QByteArray bytes = latin1 ? name.toLatin1() : utf8;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME,
        latin1 ? xcb_atom_t(XCB_ATOM_STRING) : utf8String, 8, bytes.size(), bytes.constData());
}

void X11TrayWindow::free(xcb_connection_t* c, bool gone) const
{
    if (!gone) {
        if (picture)
            xcb_render_free_picture(c, picture);
        if (id)
            xcb_destroy_window(c, id);
    }
    if (colormap)
        xcb_free_colormap(c, colormap);
}

} // namespace kerplin
