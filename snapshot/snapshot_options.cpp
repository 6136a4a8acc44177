#include "snapshot/snapshot_options.h"

#include <cstring>

namespace snapshot {

bool ParseSize(const char* text, long* width, long* height) {
  char widthText[16];
  const char* cross = std::strchr(text, 'x');
  if (cross == nullptr || cross - text >= static_cast<long>(sizeof widthText)) return false;
  std::memcpy(widthText, text, static_cast<size_t>(cross - text));
  widthText[cross - text] = '\0';
  // Numbers as every option spells them; the range leaves no room for a minus sign.
  return unixfront::ParseWholeNumber(widthText, 1, kMaxSide, width) &&
         unixfront::ParseWholeNumber(cross + 1, 1, kMaxSide, height);
}

}  // namespace snapshot
