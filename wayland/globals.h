// The compositor's globals: what the client binds, and the outputs as they come and go.
#pragma once

#include "wayland/client.h"

namespace wayland {

// Connects the registry and reads the globals once. false (after a one-line error) when the
// compositor offers no compositor global or neither shell.
bool BindGlobals(Client* client);

// Gives back what BindGlobals bound, and every output.
void ReleaseGlobals(Client* client);

}  // namespace wayland
