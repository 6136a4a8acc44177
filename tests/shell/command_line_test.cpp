// The screen-saver switches as the display settings (and people) pass them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/saver.h"

namespace {

enum class Host { Null, Foreground, Number };

struct Case {
  const char* line;
  int result;
  SaverMode mode;  // expected only when result is 0
  Host host;
  intptr_t number;
};

constexpr SaverMode kUntouched = static_cast<SaverMode>(77);

// A visible window of this process in the foreground, so that "the foreground window" is a
// window one can tell apart from null.
class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "quorlin.foreground";
    RegisterClassA(&windowClass);
    foreground_ =
        CreateWindowExA(0, "quorlin.foreground", "foreground", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                        10, 200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(foreground_);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    ASSERT_EQ(GetForegroundWindow(), foreground_);
  }
  void TearDown() override {
    DestroyWindow(foreground_);
    UnregisterClassA("quorlin.foreground", GetModuleHandleA(nullptr));
  }
  HWND foreground_ = nullptr;
};

HWND HandleOf(intptr_t number) { return reinterpret_cast<HWND>(number); }

TEST_F(CommandLineTest, EachSwitchChoosesItsModeAndHost) {
  const Case cases[] = {
      {"", 0, Configure, Host::Null, 0},
      {"/c", 0, Configure, Host::Foreground, 0},
      {"/c:123", 0, Configure, Host::Foreground, 0},  // the colon ends the number at once
      {"-c", 0, Configure, Host::Foreground, 0},
      {"-C", 0, Configure, Host::Foreground, 0},
      {"/C", 0, Configure, Host::Foreground, 0},
      {"/p 321", 0, Preview, Host::Number, 321},
      {"/P 321", 0, Preview, Host::Number, 321},
      {"-p 321", 0, Preview, Host::Number, 321},
      {"-P 321", 0, Preview, Host::Number, 321},
      {"/p321", 0, Preview, Host::Number, 321},
      {"/p\t 321", 0, Preview, Host::Number, 321},
      {"/p", 0, Preview, Host::Foreground, 0},
      {"/s", 0, FullScreen, Host::Foreground, 0},
      {"/S", 0, FullScreen, Host::Foreground, 0},
      {"-s", 0, FullScreen, Host::Foreground, 0},
      {"-S", 0, FullScreen, Host::Foreground, 0},
      {"-s /p 12", 0, Preview, Host::Number, 12},  // every "p" entry is tried before every "s"
      {"/c /s", 0, Configure, Host::Foreground, 0},
      {"/s /c 5", 0, Configure, Host::Number, 5},
      {"foo/p12", 0, Preview, Host::Number, 12},  // found inside a word
      {"/p -5", 0, Preview, Host::Number, -5},    // a sign is accepted
      {"/p +9x", 0, Preview, Host::Number, 9},
      {"/p \"  7\"", 0, Preview, Host::Foreground, 0},  // the quote is no digit: 0
      {"/p 0", 0, Preview, Host::Foreground, 0},
      {"/a", 1, kUntouched, Host::Null, 0},
      {"x", 1, kUntouched, Host::Null, 0},
      {"/X", 1, kUntouched, Host::Null, 0},
      {"c p s", 1, kUntouched, Host::Null, 0},
      {"/ s", 1, kUntouched, Host::Null, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("command line \"") + c.line + "\"");
    saverState.mode = kUntouched;
    saverState.hostWindow = HandleOf(0x4242);
    EXPECT_EQ(ParseCommandLine(c.line), c.result);
    EXPECT_EQ(saverState.mode, c.mode);
    switch (c.host) {
      case Host::Null:
        EXPECT_EQ(saverState.hostWindow, nullptr);
        break;
      case Host::Foreground:
        EXPECT_EQ(saverState.hostWindow, foreground_);
        break;
      case Host::Number:
        EXPECT_EQ(saverState.hostWindow, HandleOf(c.number));
        break;
    }
  }
}

// Properties every command line must have, checked on random lines without re-deriving the
// parser's answer: each line is built so that its answer is known from how it was made.

// Bytes from which no switch can be made: neither '/' nor '-' occurs.
std::string SwitchFreeLine(std::mt19937& random, size_t length, bool anyByte) {
  const char alphabet[] = "cCpPsSaxX0123456789 \t\":+\\";
  std::string line;
  while (line.size() < length) {
    const char byte = anyByte ? static_cast<char>(1 + random() % 255)
                              : alphabet[random() % (sizeof alphabet - 1)];
    if (byte != '/' && byte != '-') line += byte;
  }
  return line;
}

TEST_F(CommandLineTest, LinesWithoutASwitchGiveOneAndLeaveTheModeAsItWas) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 3000; ++round) {
    const std::string line =
        SwitchFreeLine(random, 1 + random() % (round % 10 == 0 ? 4000 : 40), round % 2 == 1);
    SCOPED_TRACE("random line " + std::to_string(round));
    saverState.mode = kUntouched;
    ASSERT_EQ(ParseCommandLine(line.c_str()), 1);
    ASSERT_EQ(saverState.mode, kUntouched);
    ASSERT_EQ(saverState.hostWindow, nullptr);
  }
}

TEST_F(CommandLineTest, OneSwitchAnywhereInALineChoosesItsModeAndTakesTheNumberAfterIt) {
  // Case and the two leading characters do not matter; what follows a switch up to the next
  // non-digit is the host's number, and no number means the foreground window.
  const struct {
    const char* text;
    SaverMode mode;
  } switches[] = {{"/c", Configure}, {"-C", Configure},  {"/p", Preview},
                  {"-P", Preview},   {"/s", FullScreen}, {"-S", FullScreen}};
  std::mt19937 random(1234);
  for (int round = 0; round < 3000; ++round) {
    const auto& chosen = switches[random() % (sizeof switches / sizeof switches[0])];
    const long number = static_cast<long>(random() % 0x7FFFFFFF);
    const bool numbered = round % 3 != 0;
    const std::string before = SwitchFreeLine(random, random() % 30, round % 2 == 1);
    // After the switch: the number and a blank, or a letter that ends any number at once.
    const std::string after = (numbered ? " " + std::to_string(number) + " " : "x") +
                              SwitchFreeLine(random, random() % 30, false);
    const std::string line = before + chosen.text + after;
    SCOPED_TRACE("line \"" + line + "\"");
    saverState.mode = kUntouched;
    ASSERT_EQ(ParseCommandLine(line.c_str()), 0);
    ASSERT_EQ(saverState.mode, chosen.mode);
    ASSERT_EQ(saverState.hostWindow, numbered && number != 0 ? HandleOf(number) : foreground_);
  }
}

TEST_F(CommandLineTest, ConfigureOutranksPreviewAndPreviewOutranksFullScreenWhereverTheyStand) {
  std::mt19937 random(99);
  const char* const modes[][2] = {{"/c", "-C"}, {"/p", "-P"}, {"/s", "-S"}};
  for (int round = 0; round < 2000; ++round) {
    // Two switches of different modes in either order, with switch-free text around them.
    const int first = static_cast<int>(random() % 3);
    const int second = (first + 1 + static_cast<int>(random() % 2)) % 3;
    const std::string line =
        SwitchFreeLine(random, random() % 10, false) + " " + modes[first][random() % 2] + " " +
        SwitchFreeLine(random, random() % 10, false) + " " + modes[second][random() % 2] + " " +
        SwitchFreeLine(random, random() % 10, false);
    SCOPED_TRACE("line \"" + line + "\"");
    ASSERT_EQ(ParseCommandLine(line.c_str()), 0);
    ASSERT_EQ(saverState.mode, static_cast<SaverMode>(first < second ? first : second));
  }
}

TEST_F(CommandLineTest, HostileLinesNeverCrashItAndGiveAModeOrNone) {
  std::mt19937 random(20261220);
  const std::string hostile[] = {
      std::string(100000, '/'),
      std::string(100000, '-') + "s",
      "/p " + std::string(5000, '9'),
      "/p -" + std::string(5000, '9'),
      "/p 2147483648",
      "/p -2147483649",
      "/p 4294967295",
      "/p 99999999999999999999999999999",
      "/p\x01\x02\x03\xff\xfe",
      "\x81\x5c/p\x81\x40"
      "12",  // code page 932 lead bytes around the switch
      "\xff\xff\xff\xff",
      "/",
      "-",
      "/p/p/p/p/p/p/p/p",
      "/s/s/s/s/s/c/c/c/p",
  };
  std::vector<std::string> lines(std::begin(hostile), std::end(hostile));
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    const size_t length = 1 + random() % (round % 10 == 0 ? 4000 : 40);
    for (size_t i = 0; i < length; ++i) line += static_cast<char>(1 + random() % 255);
    lines.push_back(line);
  }
  for (const std::string& line : lines) {
    SCOPED_TRACE("line of " + std::to_string(line.size()) + " bytes");
    saverState.mode = kUntouched;
    const int result = ParseCommandLine(line.c_str());
    ASSERT_TRUE(result == 0 || result == 1);
    if (result == 1) {
      ASSERT_EQ(saverState.mode, kUntouched);
      ASSERT_EQ(saverState.hostWindow, nullptr);
    } else {
      ASSERT_TRUE(saverState.mode == Configure || saverState.mode == Preview ||
                  saverState.mode == FullScreen);
      // A switch text really is in the line.
      ASSERT_TRUE(line.find('/') != std::string::npos || line.find('-') != std::string::npos);
    }
  }
}

}  // namespace
