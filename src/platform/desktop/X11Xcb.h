#pragma once

#include <QByteArray>

#include <cstdlib>
#include <xcb/xcb.h>

// Small helpers for talking xcb on Qt's own X connection, shared by the tray icon's parts.
namespace kerplin::xcb {

// A reply freed with the C allocator xcb used.
template <typename T>
struct Reply
{
    T* p = nullptr;
    explicit Reply(T* r)
        : p(r)
    { }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    ~Reply() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

inline xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name)
{
    Reply r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Adds `mask` to the events this client hears from `window`, keeping those Qt asked for.
inline bool listen(xcb_connection_t* c, xcb_window_t window, uint32_t mask)
{
    Reply attrs(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attrs)
        return false; // gone already
    const uint32_t events = attrs->your_event_mask | mask;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
    return true;
}

// Visual `id` of `screen`, with its depth; null when the screen has none such.
inline xcb_visualtype_t* visualType(xcb_screen_t* screen, xcb_visualid_t id, uint8_t* depth = nullptr)
{
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == id) {
                if (depth)
                    *depth = d.data->depth;
                return v.data;
            }
        }
    }
    return nullptr;
}

inline bool lsbFirst(xcb_connection_t* c)
{
    return xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

} // namespace kerplin::xcb
