// The Wayland client's handling of what a compositor sends, against a fuzzing fake compositor
// on the other end of a socket pair. The compositor reads the client's requests, so it knows
// every object the client made and its interface (libwayland's own descriptions of the
// protocols give each message's arguments), and sends what the input says: globals of the
// interfaces the client binds, events of any kind to any object with arguments of every
// shape (a file descriptor where one is due), protocol errors, and whole messages of raw
// words. The client runs its own code on them: the globals, its outputs' records, the covering
// surfaces without GL, the seat's devices, and the one line
// it prints when the connection ends.
//
// The input is read a byte at a time: the first events go before the client's first
// roundtrip (only the display, the registry and that roundtrip's callback exist then), the
// rest in batches that the client reads and answers in turn.
#include "wayland/client.h"
#include "wayland/connection_end.h"
#include "wayland/globals.h"

#include "wayland/protocols/fractional-scale-v1-client-protocol.h"
#include "wayland/protocols/viewporter-client-protocol.h"
#include "wayland/protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wayland/protocols/xdg-shell-client-protocol.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The globals the client looks for, and one it does not know.
const wl_interface* const kGlobals[] = {
    &wl_compositor_interface,
    &zwlr_layer_shell_v1_interface,
    &xdg_wm_base_interface,
    &wl_output_interface,
    &wl_seat_interface,
    &wp_viewporter_interface,
    &wp_fractional_scale_manager_v1_interface,
    &wl_shm_interface,
};
constexpr size_t kGlobalCount = sizeof kGlobals / sizeof kGlobals[0];

// The events the compositor sends by name (the client's headers number only the requests).
constexpr uint32_t kDisplayError = 0;
constexpr uint32_t kRegistryGlobal = 0;
constexpr uint32_t kCallbackDone = 0;

// File descriptors in one batch: libwayland takes at most 28 in one read.
constexpr int kMostDescriptors = 8;
// A batch without an end still ends after this many events.
constexpr int kMostEventsInBatch = 64;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Word() {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word = (word << 8) | Byte();
    return word;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct Compositor {
  int socket = -1;
  std::map<uint32_t, const wl_interface*> objects;  // by id, the client's and the display
  std::vector<uint32_t> created;                    // the ids in the order they came
  uint32_t nextServerId = 0xff000000;
  uint32_t serial = 1;
  std::vector<uint8_t> requests;  // read, not yet a whole message
  std::vector<uint8_t> batch;
  std::vector<int> descriptors;
  uint32_t lastRegistry = 2;
};

void Remember(Compositor* compositor, uint32_t id, const wl_interface* interface) {
  if (interface == nullptr) return;
  if (compositor->objects.count(id) == 0) compositor->created.push_back(id);
  compositor->objects[id] = interface;
  if (interface == &wl_registry_interface) compositor->lastRegistry = id;
}

const wl_interface* KnownInterface(const char* name) {
  for (const wl_interface* interface : kGlobals) {
    if (std::strcmp(interface->name, name) == 0) return interface;
  }
  return nullptr;
}

// One request of the client: the objects it makes (a typed new_id, or the bind's, whose
// interface is the string before it).
void ReadRequest(Compositor* compositor, const uint8_t* message, uint32_t size) {
  uint32_t words[2];
  std::memcpy(words, message, sizeof words);
  auto found = compositor->objects.find(words[0]);
  if (found == compositor->objects.end()) return;
  const wl_interface* interface = found->second;
  uint32_t opcode = words[1] & 0xffff;
  if (opcode >= static_cast<uint32_t>(interface->method_count)) return;
  const wl_message& request = interface->methods[opcode];
  uint32_t at = 8;
  int argument = 0;
  std::string lastString;
  for (const char* c = request.signature; *c != '\0'; ++c) {
    if (*c == '?' || (*c >= '0' && *c <= '9')) continue;
    if (*c == 'h') {
      ++argument;
      continue;
    }
    if (at + 4 > size) return;
    uint32_t word;
    std::memcpy(&word, message + at, 4);
    at += 4;
    if (*c == 's' || *c == 'a') {
      if (*c == 's' && word > 0 && at + word <= size) {
        lastString.assign(reinterpret_cast<const char*>(message + at), word - 1);
      }
      at += (word + 3) & ~3u;
    } else if (*c == 'n') {
      const wl_interface* made = request.types[argument];
      if (made == nullptr) made = KnownInterface(lastString.c_str());
      Remember(compositor, word, made);
    }
    ++argument;
  }
}

void ReadRequests(Compositor* compositor) {
  uint8_t buffer[4096];
  for (;;) {
    ssize_t got = recv(compositor->socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) break;
    compositor->requests.insert(compositor->requests.end(), buffer, buffer + got);
  }
  size_t at = 0;
  std::vector<uint8_t>& requests = compositor->requests;
  while (requests.size() - at >= 8) {
    uint32_t sizeAndOpcode;
    std::memcpy(&sizeAndOpcode, requests.data() + at + 4, 4);
    uint32_t size = sizeAndOpcode >> 16;
    if (size < 8) {
      requests.clear();  // the client never sends such a thing; give up on the rest
      return;
    }
    if (requests.size() - at < size) break;
    ReadRequest(compositor, requests.data() + at, size);
    at += size;
  }
  requests.erase(requests.begin(), requests.begin() + static_cast<long>(at));
}

void PutWord(std::vector<uint8_t>* message, uint32_t word) {
  uint8_t bytes[4];
  std::memcpy(bytes, &word, 4);
  message->insert(message->end(), bytes, bytes + 4);
}

void PutBytes(std::vector<uint8_t>* message, const std::string& bytes, bool isString) {
  uint32_t length = static_cast<uint32_t>(bytes.size()) + (isString ? 1 : 0);
  PutWord(message, length);
  message->insert(message->end(), bytes.begin(), bytes.end());
  if (isString) message->push_back(0);
  while (message->size() % 4 != 0) message->push_back(0);
}

std::string Text(Input* input, size_t most) {
  size_t length = input->Byte() % (most + 1);
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    char c = static_cast<char>(input->Byte());
    text += c == '\0' ? 'x' : c;
  }
  return text;
}

uint32_t Number(Input* input, Compositor* compositor) {
  switch (input->Byte() % 5) {
    case 0:
      return input->Byte();
    case 1:
      return input->Word();
    case 2:
      return compositor->serial++;
    case 3: {
      const uint32_t edges[] = {0, 1, 0xffffffffu, 0x7fffffffu, 0x80000000u, 120, 4096, 65535};
      return edges[input->Byte() % 8];
    }
    default:
      return static_cast<uint32_t>(-static_cast<int32_t>(input->Byte()));
  }
}

uint32_t AnyObject(Input* input, const Compositor& compositor) {
  uint8_t pick = input->Byte();
  if (pick == 0xff) return 0;
  return compositor.created[pick % compositor.created.size()];
}

void AddDescriptor(Compositor* compositor, Input* input) {
  int descriptor = memfd_create("keymap", MFD_CLOEXEC);
  if (descriptor < 0) std::abort();
  std::string contents = Text(input, 64);
  if (write(descriptor, contents.data(), contents.size()) < 0) std::abort();
  compositor->descriptors.push_back(descriptor);
}

void Send(Compositor* compositor, uint32_t object, uint32_t opcode, std::vector<uint8_t> body) {
  std::vector<uint8_t> message;
  PutWord(&message, object);
  PutWord(&message, (static_cast<uint32_t>(body.size() + 8) << 16) | opcode);
  message.insert(message.end(), body.begin(), body.end());
  compositor->batch.insert(compositor->batch.end(), message.begin(), message.end());
}

// An event of `object`'s interface, its arguments made from the input by its signature.
bool SendEvent(Compositor* compositor, Input* input, uint32_t object, uint8_t choice) {
  const wl_interface* interface = compositor->objects[object];
  if (interface->event_count == 0) return true;
  uint32_t opcode = choice % static_cast<uint32_t>(interface->event_count);
  const wl_message& event = interface->events[opcode];
  std::vector<uint8_t> body;
  bool nullable = false;
  int argument = 0;
  for (const char* c = event.signature; *c != '\0'; ++c) {
    if (*c >= '0' && *c <= '9') continue;
    if (*c == '?') {
      nullable = true;
      continue;
    }
    switch (*c) {
      case 'i':
      case 'u':
      case 'f':
        PutWord(&body, Number(input, compositor));
        break;
      case 's':
        if (nullable && input->Byte() % 8 == 0) {
          PutWord(&body, 0);
        } else {
          PutBytes(&body, Text(input, 40), true);
        }
        break;
      case 'a':
        PutBytes(&body, Text(input, 24), false);
        break;
      case 'o':
        PutWord(&body, AnyObject(input, *compositor));
        break;
      case 'n': {
        uint32_t id = compositor->nextServerId++;
        Remember(compositor, id, event.types[argument]);
        PutWord(&body, id);
        break;
      }
      case 'h':
        if (compositor->descriptors.size() >= kMostDescriptors) return false;
        AddDescriptor(compositor, input);
        break;
      default:
        break;
    }
    nullable = false;
    ++argument;
  }
  Send(compositor, object, opcode, body);
  return true;
}

void SendGlobal(Compositor* compositor, Input* input) {
  std::vector<uint8_t> body;
  PutWord(&body, input->Byte());  // the global's name
  PutBytes(&body, kGlobals[input->Byte() % kGlobalCount]->name, true);
  PutWord(&body, input->Byte() % 8 + 1);
  Send(compositor, compositor->lastRegistry, kRegistryGlobal, body);
}

void SendProtocolError(Compositor* compositor, Input* input) {
  std::vector<uint8_t> body;
  PutWord(&body, AnyObject(input, *compositor));
  PutWord(&body, input->Byte());
  PutBytes(&body, Text(input, 40), true);
  Send(compositor, 1, kDisplayError, body);
}

// A message that is whole (its size is right) but may say anything.
void SendRawWords(Compositor* compositor, Input* input) {
  uint32_t object = input->Byte() % 2 == 0 ? AnyObject(input, *compositor) : input->Word();
  uint32_t opcode = input->Byte();
  std::vector<uint8_t> body;
  int words = input->Byte() % 12;
  for (int i = 0; i < words; ++i) PutWord(&body, input->Word());
  Send(compositor, object, opcode, body);
}

// Events from the input until a batch's end. false once the input is used up.
bool MakeBatch(Compositor* compositor, Input* input) {
  for (int events = 0; events < kMostEventsInBatch; ++events) {
    if (input->Empty()) return false;
    switch (input->Byte() % 8) {
      case 4:
        SendGlobal(compositor, input);
        break;
      case 5:
        return true;
      case 6:
        SendProtocolError(compositor, input);
        break;
      case 7:
        SendRawWords(compositor, input);
        break;
      default: {
        uint32_t object = AnyObject(input, *compositor);
        if (object == 0) object = 1;
        if (!SendEvent(compositor, input, object, input->Byte())) return true;
      }
    }
  }
  return true;
}

void SendBatch(Compositor* compositor) {
  std::vector<uint8_t>& batch = compositor->batch;
  msghdr header = {};
  iovec part = {batch.data(), batch.size()};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  union {
    char buffer[CMSG_SPACE(sizeof(int) * kMostDescriptors)];
    cmsghdr align;
  } control = {};
  if (!compositor->descriptors.empty()) {
    size_t bytes = sizeof(int) * compositor->descriptors.size();
    header.msg_control = control.buffer;
    header.msg_controllen = CMSG_SPACE(bytes);
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(bytes);
    std::memcpy(CMSG_DATA(rights), compositor->descriptors.data(), bytes);
  }
  if (!batch.empty() &&
      sendmsg(compositor->socket, &header, MSG_NOSIGNAL) != static_cast<ssize_t>(batch.size())) {
    std::abort();  // the socket's buffer holds far more than one batch
  }
  for (int descriptor : compositor->descriptors) close(descriptor);
  compositor->descriptors.clear();
  batch.clear();
}

// The client reads and handles everything sent so far, without waiting, as its loop does.
// false when its connection has ended.
bool ClientReads(wayland::Client* client) {
  wl_display* display = client->display;
  for (;;) {
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return false;
    }
    pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
    if (poll(&connection, 1, 0) <= 0) {
      wl_display_cancel_read(display);
      return wl_display_dispatch_pending(display) >= 0 && wl_display_flush(display) >= 0;
    }
    if (wl_display_read_events(display) < 0) return false;
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
}

// The connection ended: a protocol error is named with its object's interface, as the
// compositor knows that object.
void CheckEnd(const Compositor& compositor, wayland::Client* client) {
  char text[640];
  if (!wayland::DescribeProtocolError(client->display, text, sizeof text)) return;
  const wl_interface* interface = nullptr;
  uint32_t id = 0;
  wl_display_get_protocol_error(client->display, &interface, &id);
  if (interface == nullptr) return;
  auto known = compositor.objects.find(id);
  if (known != compositor.objects.end() && std::strcmp(known->second->name, interface->name) != 0) {
    std::abort();
  }
  if (std::strstr(text, interface->name) == nullptr || std::strchr(text, '"') == nullptr) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wayland::KeepLibraryMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
  Compositor compositor;
  compositor.socket = ends[0];
  Remember(&compositor, 1, &wl_display_interface);
  // The client's first requests: its registry, then the roundtrip's sync.
  Remember(&compositor, 2, &wl_registry_interface);
  Remember(&compositor, 3, &wl_callback_interface);

  Input input(data, size);
  bool more = MakeBatch(&compositor, &input);
  std::vector<uint8_t> done;
  PutWord(&done, 0);
  Send(&compositor, 3, kCallbackDone, done);
  SendBatch(&compositor);

  wayland::Client client = {};
  client.display = wl_display_connect_to_fd(ends[1]);
  if (client.display == nullptr) std::abort();
  if (wayland::BindGlobals(&client)) {
    // As once GL is ready: every output gets its surface as it comes. GL itself is not there.
    client.covering = true;
    client.largestSide = 4096;
    client.eglDisplay = EGL_NO_DISPLAY;
    for (;;) {
      bool alive = ClientReads(&client);
      ReadRequests(&compositor);
      if (!alive) {
        CheckEnd(compositor, &client);
        break;
      }
      if (!more) break;
      more = MakeBatch(&compositor, &input);
      SendBatch(&compositor);
    }
  } else if (wl_display_get_error(client.display) != 0) {
    CheckEnd(compositor, &client);
  }
  wayland::ReleaseGlobals(&client);
  wl_display_disconnect(client.display);
  close(ends[0]);
  return 0;
}
