// How quorlin1 ends: by SIGTERM and SIGINT at once, as XScreenSaver's own hacks end (the
// parent sees the signal), whatever the X server does (grabbed by another client, stopped),
// however early the signal comes and even when the shell that started it ignores them; and
// with code 0 at the end of the window it draws into.
#include "tests/x11/hack_support.h"

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using unixtest::Ended;
using unixtest::kEndDeadlineMs;
using unixtest::Picture;
using unixtest::Spawned;
using x11test::HackTest;
using x11test::kNamings;
using x11test::Naming;

using HackEndingTest = HackTest;

TEST_F(HackEndingTest, StopSignalsEndItByTheSignalAtOnce) {
  struct Case {
    const char* label;
    int signal;
    const char* delay;
    bool ignoredByParent;  // started the way a shell starts a background job
  };
  // With one second between frames the signal must wake the wait, not wait it out; with no
  // delay at all it must still get through between frames. How soon is printed against the
  // 200 ms goal, not timed: a machine whose every core is busy may take longer.
  const Case cases[] = {{"SIGTERM", SIGTERM, "50000", false},
                        {"SIGINT", SIGINT, "50000", false},
                        {"SIGTERM between 1 s frames", SIGTERM, "1000000", false},
                        {"SIGTERM with no delay", SIGTERM, "0", false},
                        {"SIGINT with no delay", SIGINT, "0", false},
                        {"SIGINT, ignored by the parent", SIGINT, "50000", true},
                        {"SIGTERM, ignored by the parent", SIGTERM, "50000", true}};
  for (const Naming& naming : {kNamings[0], kNamings[3]}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(naming.label) + ", " + c.label);
      Window host = CreateHost(320, 240);
      std::vector<Window> before = x11test::RootChildren(display_);
      Spawned hack = StartIn(naming, host, {"-delay", c.delay}, c.ignoredByParent);
      Picture picture;
      ASSERT_TRUE(WaitForFigure(host, &picture));
      Ended end = unixtest::Stop(hack.pid, c.signal);
      std::printf("[ %s, %s ] ended %.1f ms after the signal (goal: 200 ms)\n", naming.label,
                  c.label, end.milliseconds);
      ASSERT_TRUE(end.ended);
      EXPECT_EQ(end.signal, c.signal) << "exited with code " << end.code;
      EXPECT_TRUE(Exists(host));
      EXPECT_EQ(x11test::RootChildren(display_), before);
      EXPECT_EQ(unixtest::ReadFile(hack.stderrPath), "");
      DestroyHost(host);
    }
  }
}

TEST_F(HackEndingTest, SigtermEndsItWhileTheServerCannotAnswer) {
  enum class Hold { Grab, Stop };
  struct Case {
    const char* label;
    Hold hold;
    const char* delay;
  };
  // The hack draws on and soon waits for the server in an X call, where the signal finds it.
  const Case cases[] = {{"server grabbed by another client", Hold::Grab, "0"},
                        {"server grabbed, 50 ms frames", Hold::Grab, "50000"},
                        {"server stopped", Hold::Stop, "0"},
                        {"server stopped, 50 ms frames", Hold::Stop, "50000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Window host = CreateHost(320, 240);
    Spawned hack = StartIn(kNamings[1], host, {"-delay", c.delay});
    Picture picture;
    ASSERT_TRUE(WaitForFigure(host, &picture));
    Display* grabber = nullptr;
    if (c.hold == Hold::Grab) {
      grabber = XOpenDisplay(server_.display.c_str());
      ASSERT_NE(grabber, nullptr);
      XGrabServer(grabber);
      XSync(grabber, False);
    } else {
      ASSERT_EQ(kill(server_.pid, SIGSTOP), 0);
    }
    // Long enough for a frame or two to run into the held server.
    unixtest::SleepMs(300);
    Ended end = unixtest::Stop(hack.pid);
    if (grabber != nullptr) {
      XUngrabServer(grabber);
      XCloseDisplay(grabber);
    } else {
      kill(server_.pid, SIGCONT);
    }
    std::printf("[ %s ] ended %.1f ms after SIGTERM (goal: 200 ms)\n", c.label, end.milliseconds);
    ASSERT_TRUE(end.ended) << "still running while the server is held";
    EXPECT_EQ(end.signal, SIGTERM) << "exited with code " << end.code;
    EXPECT_TRUE(Exists(host));
    DestroyHost(host);
  }
}

TEST_F(HackEndingTest, EarlyStopSignalsEndItByTheSignal) {
  // Before it has talked to the server, while it starts GL, and around its first frame.
  for (int signal : {SIGTERM, SIGINT}) {
    for (double after : {0.0, 1.0, 3.0, 10.0, 30.0, 100.0}) {
      for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(std::string(signal == SIGTERM ? "SIGTERM " : "SIGINT ") +
                     std::to_string(after) + " ms after the start, round " + std::to_string(round));
        Window host = CreateHost(160, 120);
        Spawned hack = StartIn(kNamings[1], host, {});
        if (after > 0) unixtest::SleepMs(after);
        Ended end = unixtest::Stop(hack.pid, signal);
        ASSERT_TRUE(end.ended);
        EXPECT_EQ(end.signal, signal) << "exited with code " << end.code;
        DestroyHost(host);
      }
    }
  }
}

TEST_F(HackEndingTest, DestroyingTheWindowEndsItWithCodeZero) {
  for (const Naming& naming : kNamings) {
    for (const char* delay : {"50000", "1000000"}) {
      SCOPED_TRACE(std::string(naming.label) + ", delay " + delay);
      std::vector<Window> before = x11test::RootChildren(display_);
      Window host = CreateHost(320, 240);
      Spawned hack = StartIn(naming, host, {"-delay", delay});
      Picture picture;
      ASSERT_TRUE(WaitForFigure(host, &picture));
      DestroyHost(host);
      Ended end = unixtest::WaitForEnd(hack.pid, kEndDeadlineMs);
      std::printf("[ %s, delay %s ] ended %.1f ms after its window was destroyed\n", naming.label,
                  delay, end.milliseconds);
      ASSERT_TRUE(end.ended);
      EXPECT_TRUE(end.exited);
      EXPECT_EQ(end.code, 0);
      EXPECT_EQ(x11test::RootChildren(display_), before);
    }
  }
}

TEST_F(HackEndingTest, DestroyedWhileDrawingFastItStillEndsWithCodeZero) {
  // No delay at all: the window is likely gone in the middle of a frame, and the errors of
  // that frame must not end the hack any other way.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    Window host = CreateHost(640, 480);
    Spawned hack = StartIn(kNamings[1], host, {"-delay", "0"});
    Picture picture;
    ASSERT_TRUE(WaitForFigure(host, &picture));
    unixtest::SleepMs(round * 7);
    DestroyHost(host);
    Ended end = unixtest::WaitForEnd(hack.pid, kEndDeadlineMs);
    ASSERT_TRUE(end.ended);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.code, 0) << unixtest::ReadFile(hack.stderrPath);
  }
}

}  // namespace
