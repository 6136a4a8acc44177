// GL through EGL: one context for the client's life, one window surface on each covered
// output, made current in turn to draw.
#pragma once

#include "wayland/client.h"

namespace wayland {

// false (after a one-line error) when EGL or a GL context with a depth buffer cannot be had.
bool StartGl(Client* client);

// After a configure or a new scale: the output's GL target made, or resized, to the
// picture's size.
void FollowSurfaceSize(Client* client, Output* output);

// Draws one frame of the figure on the output, with the -fps text unless `fpsText` is null,
// and hands it to the compositor, asking for its frame callback. false when GL cannot draw
// there (after a one-line error).
bool DrawOn(Client* client, Output* output, float animationAngle, const char* fpsText);

void EndSurfaceTarget(Client* client, Output* output);

void EndGl(Client* client);

}  // namespace wayland
