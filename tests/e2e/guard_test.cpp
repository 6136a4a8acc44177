// The single-instance guard of the real quorlin1.scr: starts at the same moment give one saver,
// no object another program holds under the guard's name stops a start, and a failure message
// holds nothing back.
#include "tests/e2e/e2e_support.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 20000;  // a cold Wine start can take a while
constexpr DWORD kEndMs = 10000;

// Starts "/s" and ends it by a key, expecting its full-screen window; the milliseconds from the
// start to the window, or -1 without one.
long RunFullScreenToTheEnd() {
  EXPECT_TRUE(RestPointerAt(400, 300, kStartMs));
  const DWORD start = GetTickCount();
  SaverProcess saver("/s");
  EXPECT_TRUE(saver.started());
  HWND window = saver.WaitForTopLevelWindow("saver.gwp", kStartMs);
  const long shownAfter = static_cast<long>(GetTickCount() - start);
  EXPECT_NE(window, nullptr) << "no saver window";
  if (window == nullptr) return -1;
  EXPECT_TRUE(saver.WaitForIdle(kStartMs));
  PostMessageA(window, WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(saver.WaitForExit(kEndMs));
  EXPECT_EQ(saver.ExitCode(), 0u);
  EXPECT_EQ(FindWindowA("saver.gwp", nullptr), nullptr);
  return shownAfter;
}

TEST(StartGuardTest, StartsAtTheSameMomentGiveOneSaver) {
  for (const int count : {2, 2, 5, 20}) {
    SCOPED_TRACE(testing::Message() << count << " starts at once");
    ASSERT_TRUE(RestPointerAt(400, 300, kStartMs));
    const DWORD start = GetTickCount();
    std::vector<std::unique_ptr<SaverProcess>> savers;
    for (int i = 0; i < count; ++i) savers.push_back(std::make_unique<SaverProcess>("/s"));
    std::vector<bool> shown(count, false);
    // All but one end at once without a window; one runs on with the saver's window.
    int running = count;
    HWND window = nullptr;
    while (GetTickCount() - start < 3 * kStartMs) {
      running = 0;
      for (int i = 0; i < count; ++i) {
        if (!savers[i]->Running()) continue;
        ++running;
        shown[i] = shown[i] || !TopLevelWindowsOf(savers[i]->id()).empty();
      }
      window = FindWindowA("saver.gwp", nullptr);
      if (running <= 1 && window != nullptr) break;
      Pump(5);
    }
    const DWORD settled = GetTickCount() - start;
    std::printf("%d starts at once: one saver and %d ended after %lu ms\n", count, count - 1,
                static_cast<unsigned long>(settled));
    ASSERT_EQ(running, 1) << "savers still running";
    ASSERT_NE(window, nullptr);
    int winners = 0;
    for (int i = 0; i < count; ++i) {
      if (savers[i]->Running()) {
        ++winners;
        continue;
      }
      EXPECT_EQ(savers[i]->ExitCode(), 0u);
      EXPECT_FALSE(shown[i]) << "a start that ended showed a window";
    }
    EXPECT_EQ(winners, 1);
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    for (auto& saver : savers) {
      ASSERT_TRUE(saver->WaitForExit(kEndMs));
      EXPECT_EQ(saver->ExitCode(), 0u);
    }
  }
}

// Another program of the user holds an object of the guard's name, of each kind and under each
// form of the name; the test process itself is that program.
struct Squatter {
  const char* kind;
  HANDLE (*create)(const wchar_t* name);
};

const Squatter kSquatters[] = {
    {"a mutex it owns", [](const wchar_t* name) { return CreateMutexW(nullptr, TRUE, name); }},
    {"a mutex nobody owns", [](const wchar_t* name) { return CreateMutexW(nullptr, FALSE, name); }},
    {"an event", [](const wchar_t* name) { return CreateEventW(nullptr, TRUE, FALSE, name); }},
    {"a semaphore", [](const wchar_t* name) { return CreateSemaphoreW(nullptr, 0, 1, name); }},
    {"a file mapping",
     [](const wchar_t* name) {
       return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name);
     }},
};

TEST(StartGuardTest, NoObjectUnderTheGuardsNameStopsAFullScreenStart) {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  const std::wstring names[] = {L"quorlin1.fullscreen", L"Local\\quorlin1.fullscreen",
                                L"Session\\" + std::to_wstring(session) + L"\\quorlin1.fullscreen"};
  for (const Squatter& squatter : kSquatters) {
    for (const std::wstring& name : names) {
      SCOPED_TRACE(testing::Message()
                   << squatter.kind << " named " << std::string(name.begin(), name.end()));
      const HANDLE held = squatter.create(name.c_str());
      ASSERT_NE(held, nullptr) << "error " << GetLastError();
      const long shownAfter = RunFullScreenToTheEnd();
      std::printf("squatted by %s named %ls: the saver's window after %ld ms (-1: none)\n",
                  squatter.kind, name.c_str(), shownAfter);
      CloseHandle(held);
    }
  }
}

TEST(StartGuardTest, AFailureMessageHoldsNoLaterStartBack) {
  // The message-only parent cannot own the saver: the start shows its creation message. While
  // that message waits for its OK, a later start runs as ever.
  SaverProcess failing("/s -3");
  ASSERT_TRUE(failing.started());
  MessageBoxWatcher watcher(failing.id(), /*dismiss=*/false);
  ASSERT_TRUE(watcher.WaitForBoxes(1, kStartMs));
  RunFullScreenToTheEnd();
  ASSERT_TRUE(failing.Running()) << "the message still waits";
  const HWND box = watcher.Boxes()[0].window;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  ASSERT_TRUE(failing.WaitForExit(kEndMs));
  EXPECT_EQ(failing.ExitCode(), 0u);
}

}  // namespace
