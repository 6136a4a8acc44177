// quorlin1-test-pointer: a pointer device on the compositor's seat, for tests on a
// compositor without input devices.
//   quorlin1-test-pointer appear           the device comes (the compositor sends enter), stays
//   quorlin1-test-pointer move EVERY_MS    the device comes, and moves every EVERY_MS, by
//                                          (40, 30) and back
//   quorlin1-test-pointer button EVERY_MS  the same with a press and release of the left button
// A client binds a new device only some time after it comes, and misses what the device does
// before: so the input comes again and again until the test ends the helper (by a signal), the
// compositor goes, or a minute has passed (0 then). 1 with a line on failure.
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

// How long a forgotten helper goes on.
constexpr uint32_t kLifeMs = 60000;

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  bool appear = std::strcmp(mode, "appear") == 0 && argc == 2;
  bool move = std::strcmp(mode, "move") == 0 && argc == 3;
  bool button = std::strcmp(mode, "button") == 0 && argc == 3;
  if (!appear && !move && !button) {
    return Fail("usage: quorlin1-test-pointer appear | move EVERY_MS | button EVERY_MS");
  }
  long every = appear ? 100 : std::strtol(argv[2], nullptr, 10);
  if (every <= 0) return Fail("EVERY_MS is a whole number of milliseconds above 0");
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return Fail("cannot connect to the Wayland display");
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, nullptr);
  wl_display_roundtrip(display);
  if (gManager == nullptr) return Fail("the compositor offers no virtual pointers");
  // No seat named: the compositor's default one.
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(gManager, nullptr);
  // To and fro, so that the pointer never rests against the edge of the output, where a
  // motion would not move it.
  int direction = 1;
  for (uint32_t start = NowMs(); NowMs() - start < kLifeMs; direction = -direction) {
    // The compositor has gone (with the test's sway): nothing more to give.
    if (wl_display_roundtrip(display) < 0) break;
    SleepMs(every);
    if (move) {
      zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_int(40 * direction),
                                     wl_fixed_from_int(30 * direction));
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (button) {
      zwlr_virtual_pointer_v1_button(pointer, NowMs(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(pointer);
      zwlr_virtual_pointer_v1_button(pointer, NowMs(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
      zwlr_virtual_pointer_v1_frame(pointer);
    }
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(gManager);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
