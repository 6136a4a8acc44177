// quorlin1-test-pointer: a pointer device on the compositor's seat, for tests on a
// compositor without input devices.
//   quorlin1-test-pointer appear HOLD_MS   the device comes (the compositor sends enter), holds
//   quorlin1-test-pointer move WAIT_MS     the device comes, and after WAIT_MS moves by (40, 30)
//   quorlin1-test-pointer button WAIT_MS   the same with a press and release of the left button
// It ends with 0 once the compositor has had everything, 1 with a line on failure.
#include "wayland/protocols/wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

zwlr_virtual_pointer_manager_v1* gManager = nullptr;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    gManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void SleepMs(long ms) {
  timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

uint32_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

int Fail(const char* message) {
  std::fprintf(stderr, "quorlin1-test-pointer: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: quorlin1-test-pointer appear|move|button MS");
  const char* mode = argv[1];
  long ms = std::strtol(argv[2], nullptr, 10);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return Fail("cannot connect to the Wayland display");
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, nullptr);
  wl_display_roundtrip(display);
  if (gManager == nullptr) return Fail("the compositor offers no virtual pointers");
  // No seat named: the compositor's default one.
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(gManager, nullptr);
  wl_display_roundtrip(display);
  SleepMs(ms);
  if (std::strcmp(mode, "move") == 0) {
    zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_int(40), wl_fixed_from_int(30));
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (std::strcmp(mode, "button") == 0) {
    zwlr_virtual_pointer_v1_button(pointer, NowMs(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, NowMs(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (std::strcmp(mode, "appear") != 0) {
    return Fail("the mode is appear, move or button");
  }
  int status = wl_display_roundtrip(display) < 0 ? Fail("lost the compositor") : 0;
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(gManager);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return status;
}
