/*
 * Finds out whether a window manager is running by asking the X server over Qt's own connection.
 * The root window's property names an announcing window, and that window must carry the same
 * property naming itself. Without an X11 connection the answer is true at once.
 */
#include "platform/dc/WindowManager.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The caller owns an xcb reply and must release it with free.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

std::optional<xcb_window_t> WindowProperty(xcb_connection_t* connection, xcb_window_t window,
                                           xcb_atom_t property) {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    // Only a single 32-bit window id is accepted, because the memcpy below reads exactly that many
    // bytes.
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != int(sizeof(xcb_window_t)))
        return std::nullopt;
    xcb_window_t named = XCB_WINDOW_NONE;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

} // namespace

bool WindowManagerRuns() {
    const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr)
        return true;
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr)
        return true;
    static constexpr char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    // The 1 asks for the atom only if it exists, so looking does not create it.
    const Owned<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(sizeof kCheck - 1), kCheck),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::optional<xcb_window_t> announcer = WindowProperty(connection, root, atom->atom);
    // A failed second lookup is an empty optional, which never equals the filled announcer.
    return announcer && WindowProperty(connection, *announcer, atom->atom) == announcer;
}

} // namespace platform
