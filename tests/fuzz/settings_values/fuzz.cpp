// The two registry values as the settings read them, of any type and length, and what the
// saver then does with the step: the first byte says how many bytes the value has (a value
// longer than the reading buffer included), the rest are its data. Whatever was stored, every
// frame's angle is one the figure shows, 0 to 355 degrees.
#include "render/animation.h"
#include "settings/setting_value.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t valueSize = data[0] % (kSettingValueSize + 3);
  const uint8_t* value = data + 1;
  if (valueSize > size - 1) valueSize = size - 1;
  const short step = SettingFromValue(value, valueSize, animation::kDefaultStep);
  if (valueSize > kSettingValueSize && step != animation::kDefaultStep) std::abort();
  float angle = 0.0f;
  for (int frame = 0; frame < 400; ++frame) {
    angle = animation::AdvanceAngle(angle, step);
    if (!(angle >= 0.0f && angle <= static_cast<float>(animation::kLastAngle))) std::abort();
  }
  return 0;
}
