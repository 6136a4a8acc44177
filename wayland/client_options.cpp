/*
 * Runs the shared option parser and help printer over the client's own table.
 */
#include "wayland/client_options.h"

#include "wayland/client.h"

#include <cstdio>

namespace wayland {

int ParseClientOptions(int argc, char** argv, ClientOptions* options, char* error,
                       size_t errorSize) {
  // With no operand, a word such as "foo" goes to the table lookup and is refused as unknown.
  return unixfront::ParseOptions(kClientOptions, unixfront::Operand<ClientOptions>{}, argc, argv,
                                 options, error, errorSize);
}

void PrintClientOptions() {
  std::printf("usage: %s [options]\n", kProgram);
  unixfront::PrintOptions(stdout, kClientOptions);
}

}  // namespace wayland
