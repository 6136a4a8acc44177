// The settings as they come in from outside: the two registry values as the settings read
// them, of any type and length, and what the saver then does with the step; and the text a
// person types into one of the dialog's value boxes. A first byte below 0x80 says how many
// bytes the registry value has (a value longer than the reading buffer included), the rest
// are its data: whatever was stored, every frame's angle is one the figure shows, 0 to 355
// degrees. From 0x80 on the rest is a box's text: a number it holds is within the slider's
// range, and text that is refused is not a number.
#include "render/animation.h"
#include "settings/box_number.h"
#include "settings/setting_value.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] >= 0x80) {
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int high = data[0] % 2 == 0 ? 100 : animation::kMaxStep;  // the timer's, the step's
    int value = -1;
    if (BoxNumber(text.c_str(), 1, high, &value) && (value < 1 || value > high)) std::abort();
    return 0;
  }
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
