// -fps: a line of text at the lower left of the picture, white, in a small font of the
// characters the frame rate needs ("FPS: 19.9"); others show as blanks.
#pragma once

namespace wayland {

// Over the frame just drawn, on the current context; the viewport is the whole picture.
void DrawText(const char* text);

}  // namespace wayland
