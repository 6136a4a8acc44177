// A setting from the bytes of its registry value, apart from the registry calls that read
// them: platform-free, so that any value at all can be tried on it.
#pragma once

#include <cstddef>

// The value's data of any type taken as raw bytes; the low 16 bits, signed, are the setting.
// A value of fewer than 2 bytes gives its bytes with the rest zero; one longer than 4 bytes
// (the registry then answers that the buffer is too small) keeps the default.
constexpr size_t kSettingValueSize = 4;

constexpr short SettingFromValue(const unsigned char* data, size_t size, short defaultSetting) {
  if (size > kSettingValueSize) return defaultSetting;
  const unsigned low = size > 0 ? data[0] : 0u;
  const unsigned high = size > 1 ? data[1] : 0u;
  return static_cast<short>(static_cast<unsigned short>(low | (high << 8)));
}
