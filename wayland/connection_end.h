// How the client names the end of its connection. libwayland writes its own complaints (a bad
// XDG_RUNTIME_DIR, the compositor's protocol error with the compositor's words) to stderr as
// lines of their own; they are kept instead, for the client's one line.
#pragma once

#include <wayland-client.h>

#include <cstddef>

namespace wayland {

// From now on libwayland's messages are kept, not written.
void KeepLibraryMessages();

// libwayland's last message, without its "error: " and its line end; "" when there is none.
const char* LibraryReason();

// The compositor ended the connection with a protocol error: its text into `text`, naming the
// error's code, its object's interface and the compositor's own message, as in
//   protocol error 3 on xdg_surface@12: "xdg_surface has never been configured"
// false, with `text` empty, when the connection ended otherwise.
bool DescribeProtocolError(wl_display* display, char* text, size_t size);

}  // namespace wayland
