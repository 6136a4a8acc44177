// The client where it cannot run: no Wayland display, no GL, a wrong option, a compositor's
// protocol error. Each is one line on stderr and exit code 1; -help lists the options and ends
// with 0.
#include "tests/wayland/sway_support.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using waylandtest::SwayTest;

void ExpectOneLineAndOne(const unixtest::RunResult& run, const char* mentions) {
  ASSERT_TRUE(run.end.exited) << mentions;
  EXPECT_EQ(run.end.code, 1) << mentions;
  EXPECT_EQ(run.out, "") << mentions;
  ASSERT_FALSE(run.err.empty()) << mentions;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(run.err.rfind("quorlin1-wayland: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(mentions), std::string::npos) << run.err;
}

TEST(Refusals, NoWaylandDisplayIsOneLineAndOne) {
  struct Case {
    std::vector<std::string> env;
    const char* mentions;
  };
  const Case cases[] = {
      {{"XDG_RUNTIME_DIR=/tmp", "WAYLAND_DISPLAY=quorlin1-no-such-display"},
       "cannot connect to the Wayland display \"quorlin1-no-such-display\""},
      {{"XDG_RUNTIME_DIR=", "WAYLAND_DISPLAY="}, "cannot connect to the Wayland display"},
      // An inherited socket is tried before any name, and named: here one that is not open.
      {{"XDG_RUNTIME_DIR=/tmp", "WAYLAND_DISPLAY=quorlin1-no-such-display", "WAYLAND_SOCKET=987"},
       "cannot connect through the inherited socket WAYLAND_SOCKET=\"987\""},
      {{"WAYLAND_SOCKET=not-a-number"},
       "cannot connect through the inherited socket WAYLAND_SOCKET=\"not-a-number\""},
  };
  for (const Case& c : cases) {
    ExpectOneLineAndOne(unixtest::RunToEnd(QUORLIN_WAYLAND, {}, c.env), c.mentions);
  }
}

// A compositor that answers the client's first requests (its registry, then a sync) with a
// protocol error, on the socket the client inherits: no compositor of ours would send one to
// a client that asks nothing wrong. The line names the error, its object and the words.
TEST(Refusals, AProtocolErrorIsNamedWithItsObjectAndTheCompositorsWords) {
  struct Case {
    uint32_t object;  // 1 is wl_display, 2 the client's registry
    uint32_t code;
    const char* words;
    const char* line;
  };
  const Case cases[] = {
      {2, 1, "global 9 is not known",
       "quorlin1-wayland: the compositor ended the connection: protocol error 1 on wl_registry@2: "
       "\"global 9 is not known\"\n"},
      // An error on wl_display itself (libwayland sets another errno for these).
      {1, 0, "invalid object 7",
       "quorlin1-wayland: the compositor ended the connection: protocol error 0 on wl_display@1: "
       "\"invalid object 7\"\n"},
  };
  for (const Case& c : cases) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    unixtest::Spawned client = unixtest::Spawn(
        QUORLIN_WAYLAND, {}, {"WAYLAND_SOCKET=" + std::to_string(ends[1])}, {"WAYLAND_DISPLAY"});
    close(ends[1]);
    // get_registry (12 bytes) and sync (12 bytes).
    char requests[24];
    size_t got = 0;
    while (got < sizeof requests) {
      ssize_t n = read(ends[0], requests + got, sizeof requests - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    EXPECT_EQ(got, sizeof requests);
    size_t length = std::strlen(c.words) + 1;
    size_t padded = (length + 3) & ~size_t{3};
    std::vector<uint32_t> event = {1, 0, c.object, c.code, static_cast<uint32_t>(length)};
    event.resize(event.size() + padded / 4, 0);
    std::memcpy(&event[5], c.words, length);
    event[1] = static_cast<uint32_t>(event.size() * 4) << 16;  // wl_display.error, opcode 0
    EXPECT_EQ(write(ends[0], event.data(), event.size() * 4),
              static_cast<ssize_t>(event.size() * 4));
    unixtest::Ended end = unixtest::WaitForEnd(client.pid, 10000);
    close(ends[0]);
    if (!end.ended) unixtest::Reap(client.pid);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 1);
    EXPECT_EQ(unixtest::ReadFile(client.stderrPath), c.line);
  }
}

TEST(Refusals, WrongOptionsAreOneLineAndOneAndHelpListsThem) {
  // One of the option table's refusals (the rest are tested on the table, in process).
  ExpectOneLineAndOne(unixtest::RunToEnd(QUORLIN_WAYLAND, {"-step", "51"}),
                      "-step must be a whole number from 1 to 50");
  unixtest::RunResult help = unixtest::RunToEnd(QUORLIN_WAYLAND, {"-help"});
  EXPECT_EQ(help.end.code, 0);
  for (const char* option : {"-delay", "-step", "-angle", "-fps", "-help"}) {
    EXPECT_NE(help.out.find(std::string("  ") + option), std::string::npos) << option;
  }
}

class NoGlTest : public SwayTest {};

// No EGL vendor library to be found: the client cannot have GL on a compositor it reaches.
TEST_F(NoGlTest, NoGlIsOneLineAndOne) {
  std::vector<std::string> env = sway_.Environment();
  env.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/quorlin1-no-vendor.json");
  ExpectOneLineAndOne(unixtest::RunToEnd(QUORLIN_WAYLAND, {}, env), "EGL");
}

}  // namespace
