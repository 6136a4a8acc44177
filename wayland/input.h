// The seat's devices: the first key, button, touch or pointer motion ends the client; a
// device's arrival (the enter event of a new pointer, a keyboard's keymap) does not. The
// pointer is hidden over the client's surfaces.
#pragma once

#include "wayland/client.h"

namespace wayland {

void ListenToSeat(Client* client);

void StopListeningToSeat(Client* client);

}  // namespace wayland
