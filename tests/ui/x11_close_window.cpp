// Asks an X11 top-level window to close, as a window manager's close button does: sends it the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol. Usage: x11_close_window <window id>.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Waits for the server's reply, so each call costs a round trip; a failed request yields
// XCB_ATOM_NONE.
xcb_atom_t intern_atom(xcb_connection_t* connection, const std::string& name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    // The caller owns an XCB reply and must release it with free, which unique_ptr skips when the
    // reply is null.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: x11_close_window <window id>\n", stderr);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fputs("x11_close_window: cannot connect to the X server\n", stderr);
        xcb_disconnect(connection);
        return 1;
    }
    const xcb_atom_t protocols = intern_atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t delete_window = intern_atom(connection, "WM_DELETE_WINDOW");

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = delete_window;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // A checked request waits for the server's answer: the server has then delivered the
    // message. Disconnecting straight after a mere flush lets the server drop it unread.
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection, sent), &std::free);
    xcb_disconnect(connection);
    if (error) {
        std::fprintf(stderr, "x11_close_window: the X server refused the message (error %d)\n",
                     static_cast<int>(error->error_code));
        return 1;
    }
    return 0;
}
