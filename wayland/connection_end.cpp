#include "wayland/connection_end.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace wayland {

namespace {

char libraryMessage[512] = "";

void KeepLibraryMessage(const char* format, va_list values) {
  std::vsnprintf(libraryMessage, sizeof libraryMessage, format, values);
  size_t length = std::strlen(libraryMessage);
  if (length > 0 && libraryMessage[length - 1] == '\n') libraryMessage[length - 1] = '\0';
}

// libwayland logs a compositor's protocol error as it reads it, as
// "INTERFACE@ID: error CODE: MESSAGE" ("[destroyed object]: error CODE: MESSAGE" for an object
// the client had let go of): the message that follows, or null when the last line kept is not
// that error's. The connection's error number alone does not tell: an error on wl_display
// itself gives EINVAL or ENOMEM, and a connection that broke otherwise may give EPROTO.
const char* CompositorMessage(const wl_interface* interface, uint32_t id, uint32_t code) {
  char prefix[160];
  if (interface != nullptr) {
    std::snprintf(prefix, sizeof prefix, "%s@%u: error %d: ", interface->name, id,
                  static_cast<int>(code));
  } else {
    std::snprintf(prefix, sizeof prefix, "[destroyed object]: error %d: ", static_cast<int>(code));
  }
  size_t length = std::strlen(prefix);
  return std::strncmp(libraryMessage, prefix, length) == 0 ? libraryMessage + length : nullptr;
}

}  // namespace

void KeepLibraryMessages() { wl_log_set_handler_client(KeepLibraryMessage); }

const char* LibraryReason() {
  const char* reason = libraryMessage;
  if (std::strncmp(reason, "error: ", 7) == 0) reason += 7;
  return reason;
}

bool DescribeProtocolError(wl_display* display, char* text, size_t size) {
  if (size > 0) text[0] = '\0';
  if (wl_display_get_error(display) == 0) return false;
  const wl_interface* interface = nullptr;
  uint32_t id = 0;
  uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
  const char* message = CompositorMessage(interface, id, code);
  if (message == nullptr) return false;
  if (interface != nullptr) {
    std::snprintf(text, size, "protocol error %u on %s@%u: \"%s\"", code, interface->name, id,
                  message);
  } else {
    std::snprintf(text, size, "protocol error %u on an object already destroyed: \"%s\"", code,
                  message);
  }
  return true;
}

}  // namespace wayland
