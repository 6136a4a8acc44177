#include "wayland/globals.h"

#include "unix/fail.h"
#include "wayland/cover.h"
#include "wayland/input.h"

#include "wayland/protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wayland/protocols/xdg-shell-client-protocol.h"

#include <cstdlib>
#include <cstring>

namespace wayland {

namespace {

// The versions whose requests and events the client knows; it binds the lower of these and
// what the compositor offers.
constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kOutputVersion = 3;
constexpr uint32_t kLayerShellVersion = 4;
constexpr uint32_t kWmBaseVersion = 2;
constexpr uint32_t kSeatVersion = 5;

uint32_t Bindable(uint32_t offered, uint32_t known) { return offered < known ? offered : known; }

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t) {}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  Output* output = static_cast<Output*>(data);
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  output->modeWidth = width;
  output->modeHeight = height;
}

void OnDone(void*, wl_output*) {}

void OnScale(void* data, wl_output*, int32_t factor) {
  static_cast<Output*>(data)->scale = factor > 0 ? factor : 1;
}

// Name and description come from version 4 on, which is not bound.
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr};

void OnPing(void*, xdg_wm_base* wmBase, uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }

const xdg_wm_base_listener kWmBaseListener = {OnPing};

// A test switch: the client behaves as on a compositor without layer-shell (GNOME's, say).
bool LayerShellHidden() {
  const char* value = std::getenv("QUORLIN1_WAYLAND_NO_LAYER_SHELL");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

void AddOutput(Client* client, wl_registry* registry, uint32_t name, uint32_t version) {
  for (Output& output : client->outputs) {
    if (output.used) continue;
    output = {};
    output.used = true;
    output.client = client;
    output.name = name;
    output.scale = 1;
    output.output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, Bindable(version, kOutputVersion)));
    wl_output_add_listener(output.output, &kOutputListener, &output);
    if (client->covering) CoverOutput(client, &output);
    return;
  }
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  Client* client = static_cast<Client*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    client->compositor = static_cast<wl_compositor*>(wl_registry_bind(
        registry, name, &wl_compositor_interface, Bindable(version, kCompositorVersion)));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    if (LayerShellHidden()) return;
    client->layerShell = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(
        registry, name, &zwlr_layer_shell_v1_interface, Bindable(version, kLayerShellVersion)));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    client->wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(
        registry, name, &xdg_wm_base_interface, Bindable(version, kWmBaseVersion)));
    xdg_wm_base_add_listener(client->wmBase, &kWmBaseListener, client);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && client->seat == nullptr) {
    client->seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, Bindable(version, kSeatVersion)));
    ListenToSeat(client);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    AddOutput(client, registry, name, version);
  }
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  Client* client = static_cast<Client*>(data);
  for (Output& output : client->outputs) {
    if (!output.used || output.name != name) continue;
    Uncover(client, &output);
    if (wl_output_get_version(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
      wl_output_release(output.output);
    } else {
      wl_output_destroy(output.output);
    }
    output = {};
  }
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

bool BindGlobals(Client* client) {
  client->registry = wl_display_get_registry(client->display);
  wl_registry_add_listener(client->registry, &kRegistryListener, client);
  // The globals, then the first events of what was bound (each output's mode and scale).
  const char* missing = nullptr;
  if (wl_display_roundtrip(client->display) < 0 || wl_display_roundtrip(client->display) < 0) {
    missing = "lost the connection to the compositor";
  } else if (client->compositor == nullptr) {
    missing = "the compositor offers no wl_compositor";
  } else if (client->layerShell == nullptr && client->wmBase == nullptr) {
    missing = "the compositor offers neither layer-shell nor xdg-shell";
  }
  if (missing == nullptr) return true;
  unixfront::Fail(kProgram, "%s", missing);
  return false;
}

void ReleaseGlobals(Client* client) {
  for (Output& output : client->outputs) {
    if (!output.used) continue;
    Uncover(client, &output);
    wl_output_destroy(output.output);
    output = {};
  }
  StopListeningToSeat(client);
  if (client->seat != nullptr) wl_seat_destroy(client->seat);
  if (client->wmBase != nullptr) xdg_wm_base_destroy(client->wmBase);
  if (client->layerShell != nullptr) {
    if (zwlr_layer_shell_v1_get_version(client->layerShell) >= 3) {
      zwlr_layer_shell_v1_destroy(client->layerShell);
    } else {
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(client->layerShell));
    }
  }
  if (client->compositor != nullptr) wl_compositor_destroy(client->compositor);
  if (client->registry != nullptr) wl_registry_destroy(client->registry);
}

}  // namespace wayland
