// -fps: the frame rate's text ("FPS: -", then "FPS: 19.9") as one line at the lower left of
// the picture, white, in a 5x7 bitmap font of every character the text can hold; the same in
// every Unix front end.
#pragma once

namespace unixfront {

// The text's lower left, in pixels from the picture's.
inline constexpr int kFpsTextMargin = 8;

// Over the frame just drawn on the current context, in a picture of `width` x `height`.
void DrawFpsText(const char* text, int width, int height);

}  // namespace unixfront
