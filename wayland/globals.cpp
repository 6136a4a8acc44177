/*
 * Binds what the compositor offers and keeps a list of its outputs while the client runs.
 * BindGlobals connects the registry and waits one roundtrip, in which OnGlobal stores proxies in
 * the Client and puts outputs on its list. An output's events collect in its pending fields until
 * ApplyDescription takes them over and, once client->covering is set, covers the output or
 * rescales it. The registry stays connected, so outputs that come or go later pass through the
 * same handlers during event dispatch. ReleaseGlobals takes it all down, outputs first.
 */
#include "wayland/globals.h"

#include "unix/fail.h"
#include "wayland/cover.h"
#include "wayland/input.h"

#include "wayland/protocols/fractional-scale-v1-client-protocol.h"
#include "wayland/protocols/viewporter-client-protocol.h"
#include "wayland/protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wayland/protocols/xdg-shell-client-protocol.h"

#include <cstdlib>
#include <cstring>

namespace wayland {

namespace {

// The versions whose requests and events the client knows; it binds the lower of these and
// what the compositor offers.
constexpr uint32_t kCompositorVersion = 4;
// At 4 the name and description events would arrive, and kOutputListener has null handlers for
// them, on which libwayland aborts.
constexpr uint32_t kOutputVersion = 3;
constexpr uint32_t kLayerShellVersion = 4;
constexpr uint32_t kWmBaseVersion = 2;
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kViewporterVersion = 1;
constexpr uint32_t kFractionalScaleVersion = 1;

// Offered 4 and known 3 gives 3; offered 2 and known 3 gives 2. Binding above the offered version
// is a protocol error.
uint32_t Bindable(uint32_t offered, uint32_t known) { return offered < known ? offered : known; }

// A mode, a scale and a transform take effect together, at done; before version 2 there is
// no done, and each takes effect as it comes.
bool HasDone(const Output* output) {
  return wl_output_get_version(output->output) >= WL_OUTPUT_DONE_SINCE_VERSION;
}

void ApplyDescription(Output* output) {
  // Compared before the copies below, which would make both sides equal. The transform counts too:
  // going from 0 to 1 swaps the mode's sides in PictureSizeOf.
  bool resized = output->scale != output->pendingScale ||
                 output->modeWidth != output->pendingModeWidth ||
                 output->modeHeight != output->pendingModeHeight ||
                 output->transform != output->pendingTransform;
  output->scale = output->pendingScale;
  output->modeWidth = output->pendingModeWidth;
  output->modeHeight = output->pendingModeHeight;
  output->transform = output->pendingTransform;
  bool first = !output->described;
  output->described = true;
  Client* client = output->client;
  // Until main has started GL and set covering, a description is only recorded.
  if (!client->covering) return;
  // A closed output is covered anew at its next description, even an unchanged one; an open one is
  // touched only if something changed.
  if (first || output->closed) {
    output->closed = false;
    CoverOutput(client, output);
  } else if (resized) {
    Rescale(output);
  }
}

void OnGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t transform) {
  Output* output = static_cast<Output*>(data);
  output->pendingTransform = transform;
  if (!HasDone(output)) ApplyDescription(output);
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  Output* output = static_cast<Output*>(data);
  // A compositor may also list modes that are not in use; those must not replace the current size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  output->pendingModeWidth = width;
  output->pendingModeHeight = height;
  if (!HasDone(output)) ApplyDescription(output);
}

void OnDone(void* data, wl_output*) { ApplyDescription(static_cast<Output*>(data)); }

void OnScale(void* data, wl_output*, int32_t factor) {
  // PictureSizeOf multiplies by the scale, so it must stay at least 1. Nothing is applied here:
  // scale events begin at version 2, as done does, so a done follows.
  static_cast<Output*>(data)->pendingScale = factor > 0 ? factor : 1;
}

// Name and description come from version 4 on, which is not bound.
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr};

// A compositor may treat a client that leaves pings unanswered as hung.
void OnPing(void*, xdg_wm_base* wmBase, uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }

const xdg_wm_base_listener kWmBaseListener = {OnPing};

// A test switch: the client behaves as on a compositor without layer-shell (GNOME's, say).
bool LayerShellHidden() {
  // Only the exact value 1 hides it; unset, empty or 0 does not.
  const char* value = std::getenv("QUORLIN1_WAYLAND_NO_LAYER_SHELL");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

void AddOutput(Client* client, wl_registry* registry, uint32_t name, uint32_t version) {
  Output* output = new Output{};
  output->next = client->outputs;
  client->outputs = output;
  output->client = client;
  output->name = name;
  // A version 1 output sends no scale event, so the zero from the initialiser would otherwise
  // stay.
  output->pendingScale = 1;
  output->output = static_cast<wl_output*>(
      wl_registry_bind(registry, name, &wl_output_interface, Bindable(version, kOutputVersion)));
  wl_output_add_listener(output->output, &kOutputListener, output);
  // Without done it is described by now as far as it ever will be.
  if (!HasDone(output)) ApplyDescription(output);
}

// Out of the client's list, and freed with everything it held.
void ReleaseOutput(Client* client, Output* output) {
  // Walks the links rather than the outputs, so the head of the list is unlinked like any other
  // entry.
  for (Output** link = &client->outputs; *link != nullptr; link = &(*link)->next) {
    if (*link == output) {
      *link = output->next;
      break;
    }
  }
  Uncover(client, output);
  // From version 3 a release request also tells the compositor; before that, only the client's own
  // proxy can be freed.
  if (wl_output_get_version(output->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output->output);
  } else {
    wl_output_destroy(output->output);
  }
  delete output;
}

template <typename Proxy>
void BindOnce(Proxy** proxy, wl_registry* registry, uint32_t name, const wl_interface* interface,
              uint32_t version) {
  // The first global of a kind is kept and later ones are ignored.
  if (*proxy != nullptr) return;
  *proxy = static_cast<Proxy*>(wl_registry_bind(registry, name, interface, version));
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  Client* client = static_cast<Client*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    BindOnce(&client->compositor, registry, name, &wl_compositor_interface,
             Bindable(version, kCompositorVersion));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    if (LayerShellHidden()) return;
    BindOnce(&client->layerShell, registry, name, &zwlr_layer_shell_v1_interface,
             Bindable(version, kLayerShellVersion));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    // BindOnce would skip a second global too, but the listener below would then be added again to
    // the first proxy, which takes only one.
    if (client->wmBase != nullptr) return;
    BindOnce(&client->wmBase, registry, name, &xdg_wm_base_interface,
             Bindable(version, kWmBaseVersion));
    xdg_wm_base_add_listener(client->wmBase, &kWmBaseListener, client);
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
    BindOnce(&client->viewporter, registry, name, &wp_viewporter_interface,
             Bindable(version, kViewporterVersion));
  } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
    BindOnce(&client->fractionalScale, registry, name, &wp_fractional_scale_manager_v1_interface,
             Bindable(version, kFractionalScaleVersion));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && client->seat == nullptr) {
    client->seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, Bindable(version, kSeatVersion)));
    // Reads client->seat, so it comes after the assignment.
    ListenToSeat(client);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    AddOutput(client, registry, name, version);
  }
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  Client* client = static_cast<Client*>(data);
  for (Output* output = client->outputs; output != nullptr; output = output->next) {
    if (output->name == name) {
      ReleaseOutput(client, output);
      // The output is freed by now, so the loop must not step on through its next pointer. A name
      // that matches no output, such as a removed seat's, changes nothing.
      return;
    }
  }
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

bool BindGlobals(Client* client) {
  client->registry = wl_display_get_registry(client->display);
  wl_registry_add_listener(client->registry, &kRegistryListener, client);
  const char* missing = nullptr;
  // Checked first, since a lost connection also leaves the proxies null and would be reported as a
  // missing global.
  if (wl_display_roundtrip(client->display) < 0) {
    missing = "lost the connection to the compositor";
  } else if (client->compositor == nullptr) {
    missing = "the compositor offers no wl_compositor";
  } else if (client->layerShell == nullptr && client->wmBase == nullptr) {
    missing = "the compositor offers neither layer-shell nor xdg-shell";
  }
  if (missing == nullptr) return true;
  // What was bound so far stays bound; main calls ReleaseGlobals after a failure as well.
  unixfront::Fail(kProgram, "%s", missing);
  return false;
}

// Works after a partial bind, hence the null checks. The proxy pointers are not cleared, so it may
// run only once.
void ReleaseGlobals(Client* client) {
  while (client->outputs != nullptr) ReleaseOutput(client, client->outputs);
  // Before the seat is destroyed, because dropping its devices reads the seat's version.
  StopListeningToSeat(client);
  if (client->seat != nullptr) wl_seat_destroy(client->seat);
  if (client->wmBase != nullptr) xdg_wm_base_destroy(client->wmBase);
  if (client->layerShell != nullptr) {
    // The destroy request exists from version 3 on; for an older binding the proxy is freed
    // without sending anything.
    if (zwlr_layer_shell_v1_get_version(client->layerShell) >= 3) {
      zwlr_layer_shell_v1_destroy(client->layerShell);
    } else {
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(client->layerShell));
    }
  }
  if (client->fractionalScale != nullptr) {
    wp_fractional_scale_manager_v1_destroy(client->fractionalScale);
  }
  if (client->viewporter != nullptr) wp_viewporter_destroy(client->viewporter);
  if (client->compositor != nullptr) wl_compositor_destroy(client->compositor);
  if (client->registry != nullptr) wl_registry_destroy(client->registry);
}

}  // namespace wayland
