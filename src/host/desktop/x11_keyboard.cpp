#include "host/desktop/x11_keyboard.h"

#include <array>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace kesh {

namespace {

xcb_connection_t* connection() {
    // The offscreen platform offers this interface too, with no connection behind it.
    auto* const x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Sends a request and waits for its reply, which is null without an X server.
template <typename Cookie, typename Reply>
auto ask_server(Cookie (*request)(xcb_connection_t*),
                Reply* (*wait)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
    std::unique_ptr<Reply, decltype(&std::free)> reply(nullptr, std::free);
    if (xcb_connection_t* const server = connection())
        reply.reset(wait(server, request(server), nullptr));
    return reply;
}

} // namespace

bool x11_has_key_map() {
    return connection() != nullptr;
}

std::optional<std::vector<KeyNumbers>> x11_held_keys() {
    const auto reply = ask_server(xcb_query_keymap, xcb_query_keymap_reply);
    if (!reply)
        return std::nullopt;
    std::vector<KeyNumbers> held;
    for (unsigned code = 0; code < 8 * sizeof reply->keys; ++code) {
        if (reply->keys[code / 8] >> code % 8 & 1)
            held.push_back(key_numbers_at(code));
    }
    return held;
}

std::vector<u8> x11_locked_keys() {
    constexpr std::array<u8, 3> key_of_light{0x14, 0x90, 0x91}; // Caps, Num and Scroll Lock

    std::vector<u8> locked;
    if (const auto reply = ask_server(xcb_get_keyboard_control, xcb_get_keyboard_control_reply)) {
        for (std::size_t light = 0; light < key_of_light.size(); ++light) {
            if (reply->led_mask >> light & 1)
                locked.push_back(key_of_light[light]);
        }
    }
    return locked;
}

} // namespace kesh
