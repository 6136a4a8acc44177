#include "wayland/input.h"

#include <unistd.h>

namespace wayland {

namespace {

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

// A press: the release of a key held down before the client came is not new input.
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<Client*>(data)->endAsked = true;
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     OnRepeatInfo};

// A compositor sends enter when a surface comes under the pointer and when a new pointer
// device appears; neither is movement. No cursor image: the pointer is not shown.
void OnPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t x,
                    wl_fixed_t y) {
  Client* client = static_cast<Client*>(data);
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  client->pointerPlaced = true;
  client->pointerX = x;
  client->pointerY = y;
}

void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
  static_cast<Client*>(data)->pointerPlaced = false;
}

// Motion to where the pointer already is (a compositor may repeat the enter's place) is
// not movement.
void OnMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Client* client = static_cast<Client*>(data);
  if (client->pointerPlaced && x == client->pointerX && y == client->pointerY) return;
  client->endAsked = true;
}

void OnButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) static_cast<Client*>(data)->endAsked = true;
}

void OnAxis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {
  static_cast<Client*>(data)->endAsked = true;
}

void OnPointerFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void OnAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

// The seat is bound at version 5, so the events of later versions are not due; a compositor
// that sends them anyway finds a handler for each (libwayland aborts the client on a null one).
const wl_pointer_listener kPointerListener = {
    OnPointerEnter, OnPointerLeave, OnMotion,   OnButton,       OnAxis,
    OnPointerFrame, OnAxisSource,   OnAxisStop, OnAxisDiscrete, OnAxisValue120};

void OnTouchDown(void* data, wl_touch*, uint32_t, uint32_t, wl_surface*, int32_t, wl_fixed_t,
                 wl_fixed_t) {
  static_cast<Client*>(data)->endAsked = true;
}
void OnTouchUp(void*, wl_touch*, uint32_t, uint32_t, int32_t) {}
void OnTouchMotion(void*, wl_touch*, uint32_t, int32_t, wl_fixed_t, wl_fixed_t) {}
void OnTouchFrame(void*, wl_touch*) {}
void OnTouchCancel(void*, wl_touch*) {}
void OnTouchShape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
void OnTouchOrientation(void*, wl_touch*, int32_t, wl_fixed_t) {}

const wl_touch_listener kTouchListener = {OnTouchDown,       OnTouchUp,     OnTouchMotion,
                                          OnTouchFrame,      OnTouchCancel, OnTouchShape,
                                          OnTouchOrientation};

template <typename Device>
void Drop(Device** device, void (*release)(Device*), void (*destroy)(Device*), wl_seat* seat) {
  if (*device == nullptr) return;
  if (wl_seat_get_version(seat) >= 3) {
    release(*device);
  } else {
    destroy(*device);
  }
  *device = nullptr;
}

// Devices come and go with the seat's capabilities (a virtual keyboard, a tablet docked).
void OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  Client* client = static_cast<Client*>(data);
  bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  bool touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
  if (keyboard && client->keyboard == nullptr) {
    client->keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(client->keyboard, &kKeyboardListener, client);
  } else if (!keyboard) {
    Drop(&client->keyboard, wl_keyboard_release, wl_keyboard_destroy, seat);
  }
  if (pointer && client->pointer == nullptr) {
    client->pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(client->pointer, &kPointerListener, client);
  } else if (!pointer) {
    Drop(&client->pointer, wl_pointer_release, wl_pointer_destroy, seat);
    client->pointerPlaced = false;
  }
  if (touch && client->touch == nullptr) {
    client->touch = wl_seat_get_touch(seat);
    wl_touch_add_listener(client->touch, &kTouchListener, client);
  } else if (!touch) {
    Drop(&client->touch, wl_touch_release, wl_touch_destroy, seat);
  }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

}  // namespace

void ListenToSeat(Client* client) { wl_seat_add_listener(client->seat, &kSeatListener, client); }

void StopListeningToSeat(Client* client) {
  if (client->seat == nullptr) return;
  OnCapabilities(client, client->seat, 0);
}

}  // namespace wayland
