// The frame loop: a frame on every covered output when one is due and the compositor has
// shown its last, the compositor's events, and the wait between.
#pragma once

#include "wayland/client.h"
#include "wayland/client_options.h"

namespace wayland {

// Draws until input ends the client or the compositor goes away (0), or until the
// connection or GL fails (1 after a one-line error). The stop signals end the process
// by their default action instead.
int RunClient(Client* client, const ClientOptions& options);

}  // namespace wayland
