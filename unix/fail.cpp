#include "unix/fail.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include <unistd.h>

namespace unixfront {

namespace {

bool ContinuesACharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

char outOfMemoryLine[256] = "";
size_t outOfMemoryLength = 0;

// Called inside operator new, where nothing more may be allocated: the line is made before,
// and goes out in one write.
void EndOutOfMemory() {
  ssize_t written = write(STDERR_FILENO, outOfMemoryLine, outOfMemoryLength);
  static_cast<void>(written);
  _exit(1);
}

}  // namespace

void FailWhenMemoryRunsOut(const char* program) {
  int length = std::snprintf(outOfMemoryLine, sizeof outOfMemoryLine, "%s: out of memory\n",
                             Shown(program).text);
  outOfMemoryLength = length > 0 && static_cast<size_t>(length) < sizeof outOfMemoryLine
                          ? static_cast<size_t>(length)
                          : std::strlen(outOfMemoryLine);
  std::set_new_handler(EndOutOfMemory);
}

int Fail(const char* program, const char* format, ...) {
  char message[1024];
  va_list values;
  va_start(values, format);
  std::vsnprintf(message, sizeof message, format, values);
  va_end(values);
  // Built whole first, so that the line goes out in one write.
  char line[sizeof message * 4 + 64];
  int at = std::snprintf(line, sizeof line, "%s: ", program);
  for (const char* c = message; *c != '\0' && at < static_cast<int>(sizeof line) - 8; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    if (byte == '\n') {
      at += std::snprintf(line + at, sizeof line - at, "\\n");
    } else if (byte == '\t') {
      at += std::snprintf(line + at, sizeof line - at, "\\t");
    } else if (byte == '\r') {
      at += std::snprintf(line + at, sizeof line - at, "\\r");
    } else if (byte < 0x20 || byte == 0x7f) {
      at += std::snprintf(line + at, sizeof line - at, "\\x%02x", byte);
    } else {
      line[at++] = static_cast<char>(byte);
    }
  }
  line[at++] = '\n';
  std::fwrite(line, 1, static_cast<size_t>(at), stderr);
  return 1;
}

ShownText Shown(const char* value) {
  ShownText shown = {};
  size_t length = std::strlen(value);
  if (length < sizeof shown.text) {
    std::memcpy(shown.text, value, length + 1);
    return shown;
  }
  size_t head = kShownHead;
  while (head > 0 && ContinuesACharacter(value[head])) --head;
  size_t tail = length - kShownTail;
  while (tail < length && ContinuesACharacter(value[tail])) ++tail;
  std::memcpy(shown.text, value, head);
  size_t cut = sizeof kShownCut - 1;
  std::memcpy(shown.text + head, kShownCut, cut);
  std::memcpy(shown.text + head + cut, value + tail, length - tail + 1);
  return shown;
}

}  // namespace unixfront
