// -fps: the frame rate as text, counted over the frames after the first of each second.
#pragma once

namespace unixfront {

struct FrameRate {
  long long startNs;  // when the counted frames began
  int frames;         // frames since then; -1 before the first frame
  char text[32];      // "FPS: -" until a second has passed, then "FPS: 19.9"
};

FrameRate StartFrameRate();

// A frame was drawn at `nowNs`; the text changes once a second.
void CountFrame(FrameRate* rate, long long nowNs);

}  // namespace unixfront
