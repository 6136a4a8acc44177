// The screen-saver switches as the display settings (and people) pass them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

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
    foreground_ = CreateWindowExA(0, "quorlin.foreground", "foreground", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                  200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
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
      {"/p -5", 0, Preview, Host::Number, -5},     // a sign is accepted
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
      case Host::Null: EXPECT_EQ(saverState.hostWindow, nullptr); break;
      case Host::Foreground: EXPECT_EQ(saverState.hostWindow, foreground_); break;
      case Host::Number: EXPECT_EQ(saverState.hostWindow, HandleOf(c.number)); break;
    }
  }
}

// What any command line must give: 0 with one of the three modes exactly when a switch text
// occurs, the mode of the first entry in table order, and never a crash.
void CheckAgainstRules(const std::string& line, HWND foreground) {
  static const char* const kTexts[] = {"-c", "-C", "/c", "/C", "-p", "-P", "/p", "/P", "-s", "-S", "/s", "/S"};
  int expectedMode = -1;
  const char* occurrence = nullptr;
  for (int entry = 0; entry < 12 && expectedMode < 0; ++entry) {
    occurrence = std::strstr(line.c_str(), kTexts[entry]);
    if (occurrence != nullptr) expectedMode = entry / 4;
  }
  saverState.mode = kUntouched;
  const int result = ParseCommandLine(line.c_str());
  if (line.empty()) {
    ASSERT_EQ(result, 0);
    ASSERT_EQ(saverState.mode, Configure);
    ASSERT_EQ(saverState.hostWindow, nullptr);
  } else if (expectedMode < 0) {
    ASSERT_EQ(result, 1);
    ASSERT_EQ(saverState.mode, kUntouched);
  } else {
    ASSERT_EQ(result, 0);
    ASSERT_EQ(saverState.mode, static_cast<SaverMode>(expectedMode));
    const long number = std::atol(occurrence + 2);
    ASSERT_EQ(saverState.hostWindow, number == 0 ? foreground : HandleOf(number));
  }
}

TEST_F(CommandLineTest, ThousandsOfRandomAndHostileLinesFollowTheRules) {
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
      "\x81\x5c/p\x81\x40" "12",  // code page 932 lead bytes around the switch
      "\xff\xff\xff\xff",
      "/",
      "-",
      "/p/p/p/p/p/p/p/p",
      "/s/s/s/s/s/c/c/c/p",
  };
  for (const std::string& line : hostile) {
    SCOPED_TRACE("hostile line of " + std::to_string(line.size()) + " bytes");
    CheckAgainstRules(line, foreground_);
  }

  const char alphabet[] = "/-cCpPsSaxX0123456789 \t\":+";
  std::string manySwitches;
  for (int i = 0; i < 2000; ++i) manySwitches += alphabet[random() % (sizeof alphabet - 1)];
  CheckAgainstRules(manySwitches, foreground_);

  for (int round = 0; round < 4000; ++round) {
    const size_t length = random() % (round % 10 == 0 ? 4000 : 40);
    std::string line;
    for (size_t i = 0; i < length; ++i) {
      // Half the lines from the switch alphabet, half from any nonzero byte.
      const char byte = round % 2 == 0 ? alphabet[random() % (sizeof alphabet - 1)]
                                       : static_cast<char>(1 + random() % 255);
      line += byte;
    }
    SCOPED_TRACE("random line " + std::to_string(round));
    CheckAgainstRules(line, foreground_);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
