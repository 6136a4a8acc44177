#include "unix/frame_rate.h"

#include "unix/pacing.h"

#include <cstdio>

namespace unixfront {

FrameRate StartFrameRate() {
  FrameRate rate = {0, -1, "FPS: -"};
  return rate;
}

void CountFrame(FrameRate* rate, long long nowNs) {
  if (rate->frames < 0) rate->startNs = nowNs;
  ++rate->frames;
  long long spent = nowNs - rate->startNs;
  if (spent < kSecondNs) return;
  std::snprintf(rate->text, sizeof rate->text, "FPS: %.1f",
                rate->frames * static_cast<double>(kSecondNs) / static_cast<double>(spent));
  rate->frames = 0;
  rate->startNs = nowNs;
}

}  // namespace unixfront
