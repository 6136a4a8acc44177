// One surface over one output: a layer-shell overlay where the compositor offers it, else a
// full-screen xdg-shell window. Each is sized by its configure event.
#pragma once

#include "wayland/client.h"

namespace wayland {

// Needs GL ready (the surface gets its GL target at its first configure).
void CoverOutput(Client* client, Output* output);

// After a change of the surface's size or of the output's scale: the picture's size anew,
// and the picture drawn again at once.
void Rescale(Output* output);

// Gives back the output's surface and everything on it; the output itself stays bound.
void Uncover(Client* client, Output* output);

}  // namespace wayland
