// quorlin1.scr end to end, as the display settings start it: full screen, preview inside a
// host window, the settings dialog, the single-instance rule and the switches without a mode.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/expected_texts.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/pump.h"
#include "tests/support/screen_wait.h"
#include "tests/support/test_window.h"
#include "tools/screen_capture.h"

namespace {

constexpr DWORD kStartMs = 20000;  // a cold Wine start can take a while
constexpr DWORD kEndMs = 10000;

void SendButton(DWORD down, DWORD up) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = down;
  input[1].mi.dwFlags = up;
  SendInput(2, input, sizeof(INPUT));
}

void MovePointerTo(int x, int y) {
  const RECT screen = ScreenRect();
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = (x * 65536 + screen.right / 2) / screen.right;
  input.mi.dy = (y * 65536 + screen.bottom / 2) / screen.bottom;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(INPUT));
}

// ---- The program file ------------------------------------------------------------------

std::vector<unsigned char> ReadProgramFile() {
  std::vector<unsigned char> bytes;
  FILE* file = std::fopen(SaverPath().c_str(), "rb");
  if (file == nullptr) return bytes;
  unsigned char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

TEST(ProgramFileTest, IsAThirtyTwoBitGuiProgramImportingOnlyWindowsOwnDlls) {
  const std::vector<unsigned char> file = ReadProgramFile();
  ASSERT_GT(file.size(), sizeof(IMAGE_DOS_HEADER));
  std::printf("quorlin1.scr: %zu bytes\n", file.size());
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
  ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(file.data() + dos->e_lfanew);
  ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt->FileHeader.Machine, 0x14c);  // i386
  EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  EXPECT_NE(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress, 0u);
#if QUORLIN_RELEASE_BUILD
  // Stripped: no COFF symbol table.
  EXPECT_EQ(nt->FileHeader.PointerToSymbolTable, 0u);
  EXPECT_EQ(nt->FileHeader.NumberOfSymbols, 0u);
#endif

  const auto* sections = IMAGE_FIRST_SECTION(nt);
  auto offsetOf = [&](DWORD rva) -> size_t {
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER& section = sections[i];
      if (rva >= section.VirtualAddress &&
          rva < section.VirtualAddress + section.Misc.VirtualSize) {
        return rva - section.VirtualAddress + section.PointerToRawData;
      }
    }
    return 0;
  };
  const DWORD importRva =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  ASSERT_NE(importRva, 0u);
  const char* const systemDlls[] = {"kernel32.dll", "user32.dll",   "gdi32.dll", "advapi32.dll",
                                    "comctl32.dll", "opengl32.dll", "glu32.dll", "msvcrt.dll"};
  std::vector<std::string> imported;
  for (size_t at = offsetOf(importRva);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    ASSERT_LE(at + sizeof(IMAGE_IMPORT_DESCRIPTOR), file.size());
    const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(file.data() + at);
    if (entry->Name == 0) break;
    const std::string name = reinterpret_cast<const char*>(file.data() + offsetOf(entry->Name));
    imported.push_back(name);
    bool system = false;
    for (const char* dll : systemDlls) system = system || lstrcmpiA(name.c_str(), dll) == 0;
    EXPECT_TRUE(system) << name << " is not one of Windows' own DLLs";
  }
  // What the program cannot do without.
  for (const char* needed :
       {"user32.dll", "gdi32.dll", "opengl32.dll", "advapi32.dll", "comctl32.dll"}) {
    bool found = false;
    for (const std::string& name : imported) found = found || lstrcmpiA(name.c_str(), needed) == 0;
    EXPECT_TRUE(found) << needed;
  }
}

// ---- Full screen -----------------------------------------------------------------------

class FullScreenTest : public testing::Test {
 protected:
  // Starts "/s" with the pointer resting at (400, 300) and waits for its window, in front and
  // waiting for input.
  HWND Start(SaverProcess& saver) {
    EXPECT_TRUE(RestPointerAt(400, 300, kStartMs));
    return WaitForFullScreenSaver(saver, kStartMs);
  }
  void ExpectEndsWithZero(SaverProcess& saver) {
    ASSERT_TRUE(saver.WaitForExit(kEndMs));
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(FindWindowA("saver.gwp", nullptr), nullptr);
  }
};

// Its window's place and styles are the window tests' (tests/shell); here, what the screen shows.
TEST_F(FullScreenTest, ComesInFrontDrawsChangingFramesAndHidesTheCursor) {
  TestWindow beneath(0, 0, 400, 300, WS_POPUP);
  const RECT corner = {0, 0, 400, 300};
  const auto white = [](const std::vector<DWORD>& pixels) { return LitShare(pixels) > 0.99; };
  ASSERT_TRUE(white(WaitForScreen(corner, kStartMs, white)));  // white before the saver
  ASSERT_TRUE(CursorShowing());

  SaverProcess saver("/s");
  HWND window = Start(saver);
  ASSERT_NE(window, nullptr);
  const RECT screen = ScreenRect();
  EXPECT_EQ(WindowFromPoint(POINT{200, 150}), window);

  // Frames: the figure comes on the screen, the white window beneath is gone, and a later
  // screenshot differs from the first one that showed it.
  const auto figure = [](const std::vector<DWORD>& pixels) {
    return LitShare(pixels) > 0.03 && LitShare(pixels) < 0.9;
  };
  const std::vector<DWORD> first = WaitForScreen(screen, kStartMs, figure);
  EXPECT_GT(LitShare(first), 0.03);
  EXPECT_LT(LitShare(first), 0.9);
  EXPECT_FALSE(white(CaptureScreen(corner)));
  const auto changedFromFirst = [&first](const std::vector<DWORD>& pixels) {
    size_t changed = 0;
    for (size_t i = 0; i < first.size(); ++i) changed += first[i] != pixels[i];
    return changed > first.size() / 100;
  };
  EXPECT_TRUE(changedFromFirst(WaitForScreen(screen, kStartMs, changedFromFirst)));
  EXPECT_FALSE(CursorShowing());

  SendKey('A');
  ExpectEndsWithZero(saver);
  EXPECT_TRUE(CursorShowing());
}

TEST_F(FullScreenTest, EndsWithZeroOnAKeyAnAltKeyOrALeftOrRightButton) {
  struct Case {
    const char* name;
    void (*press)();
  } const cases[] = {
      {"key", [] { SendKey(VK_SPACE); }},
      {"Alt key",
       [] {
         INPUT input[4] = {};
         for (INPUT& i : input) i.type = INPUT_KEYBOARD;
         input[0].ki.wVk = VK_MENU;
         input[1].ki.wVk = 'X';
         input[2].ki.wVk = 'X';
         input[2].ki.dwFlags = KEYEVENTF_KEYUP;
         input[3].ki.wVk = VK_MENU;
         input[3].ki.dwFlags = KEYEVENTF_KEYUP;
         SendInput(4, input, sizeof(INPUT));
       }},
      {"left button", [] { SendButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }},
      {"right button", [] { SendButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaverProcess saver("/s");
    ASSERT_NE(Start(saver), nullptr);
    c.press();
    ExpectEndsWithZero(saver);
  }
}

// Which input ends it, and how far the pointer must go, are the window tests' rules
// (tests/shell); here, that the pointer a person moves ends the real program with 0.
TEST_F(FullScreenTest, APointerMovedFarEndsItWithZero) {
  SaverProcess saver("/s");
  ASSERT_NE(Start(saver), nullptr);
  ASSERT_TRUE(saver.Running());
  // Moves well past the rule's slack, again and again until the program ends: however many
  // of them the system merges into one message, the rule sees enough of them.
  const DWORD start = GetTickCount();
  for (int i = 0; saver.Running() && GetTickCount() - start < kEndMs; ++i) {
    MovePointerTo(i % 2 == 0 ? 480 : 520, i % 2 == 0 ? 380 : 420);
    Pump(20);
  }
  ExpectEndsWithZero(saver);
}

// ---- Preview ---------------------------------------------------------------------------

class PreviewTest : public testing::Test {
 protected:
  // Finds the saver's child of the host, waiting while the host answers its messages.
  static HWND WaitForChild(HWND host, SaverProcess& saver) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kStartMs && saver.Running()) {
      HWND child = FindWindowExA(host, nullptr, "saver.gwp", nullptr);
      if (child != nullptr) return child;
      Pump(20);
    }
    return nullptr;
  }
};

// Where the child sits in its host, its styles and which messages it ignores are the window
// tests' (tests/shell); here, the real program in a host of another process, and a person's input.
TEST_F(PreviewTest, ChildOfTheHostAnimatesAndAPersonsInputDoesNotEndIt) {
  TestWindow host(150, 120, 320, 240);
  SaverProcess saver("/p " + host.decimal(), /*traceFrames=*/true);
  HWND child = WaitForChild(host.handle(), saver);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(FindWindowA("saver.gwp", nullptr), nullptr);  // no top-level window of the class

  // It animates: a new rendering context per frame, frames keep coming.
  EXPECT_TRUE(saver.WaitForFrames(0, 1, kStartMs));
  const int before = saver.FramesDrawn();
  EXPECT_TRUE(saver.WaitForFrames(before, 5, kStartMs)) << "frames keep coming";
  EXPECT_TRUE(CursorShowing());  // a preview leaves the cursor alone

  // Keys, buttons and the pointer far away over it, as a person gives them.
  POINT origin = {0, 0};
  ClientToScreen(host.handle(), &origin);
  SetForegroundWindow(host.handle());
  EXPECT_TRUE(RestPointerAt(origin.x + 20, origin.y + 20, kStartMs));
  EXPECT_TRUE(PumpUntil([&host] { return GetForegroundWindow() == host.handle(); }, kStartMs));
  SendKey('A');
  SendButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  SendButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  for (int i = 0; i < 12; ++i) {
    MovePointerTo(origin.x + 30 + 10 * i, origin.y + 30 + 10 * i);
    Pump(20);
  }
  EXPECT_TRUE(saver.WaitForInputRead(kStartMs)) << "it goes on drawing";
  EXPECT_TRUE(saver.Running());
  EXPECT_TRUE(IsWindow(child));
}

TEST_F(PreviewTest, ProcessEndsWithZeroWhenTheHostClosesIt) {
  struct Case {
    const char* name;
    void (*close)(HWND host, HWND child);
  } const cases[] = {
      {"the host sends WM_CLOSE", [](HWND, HWND child) { PostMessageA(child, WM_CLOSE, 0, 0); }},
      {"the host is destroyed", [](HWND host, HWND) { DestroyWindow(host); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow host(150, 120, 200, 150);
    SaverProcess saver("/p" + host.decimal());
    HWND child = WaitForChild(host.handle(), saver);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(saver.WaitForIdle(kStartMs));
    c.close(host.handle(), child);
    ASSERT_TRUE(saver.WaitForExit(kEndMs));
    EXPECT_EQ(saver.ExitCode(), 0u);
  }
}

TEST_F(PreviewTest, HostThatNamesNoWindowShowsTheCreationMessageAndEndsWithZero) {
  SaverProcess saver("/p 524272");
  ASSERT_TRUE(saver.started());
  MessageBoxWatcher watcher(saver.id());
  ASSERT_TRUE(watcher.WaitForBoxes(1, kStartMs));
  ASSERT_TRUE(saver.WaitForExit(kEndMs));
  EXPECT_EQ(saver.ExitCode(), 0u);
  const std::vector<SeenBox> boxes = watcher.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Read as UTF-16: as written on any code page.
  EXPECT_EQ(boxes[0].wideText, expected::PreviewCreationFailed().text);
  EXPECT_EQ(boxes[0].wideCaption, expected::PreviewCreationFailed().caption);
}

// A preview host in a process of its own: Wine's notepad, whose main window the test finds.
class HostProcess {
 public:
  HostProcess() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    char commandLine[] = "notepad.exe";
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info_)) {
      info_ = PROCESS_INFORMATION{};
      return;
    }
    const DWORD start = GetTickCount();
    while (window_ == nullptr && GetTickCount() - start < kStartMs) {
      for (HWND window : TopLevelWindowsOf(info_.dwProcessId)) {
        if (ClassOf(window) == "Notepad") window_ = window;
      }
      Pump(20);
    }
  }
  ~HostProcess() {
    if (info_.hProcess == nullptr) return;
    Kill();
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  HWND window() const { return window_; }
  std::string decimal() const { return std::to_string(reinterpret_cast<UINT_PTR>(window_)); }
  // Ends the process from outside, as a task manager does: its windows are never destroyed
  // by the process itself.
  void Kill() {
    TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, 5000);
  }

 private:
  PROCESS_INFORMATION info_ = {};
  HWND window_ = nullptr;
};

TEST_F(PreviewTest, ProcessEndsWithZeroWhenTheHostsProcessIsKilled) {
  HostProcess host;
  ASSERT_NE(host.window(), nullptr);
  SaverProcess saver("/p " + host.decimal());
  ASSERT_NE(WaitForChild(host.window(), saver), nullptr);
  ASSERT_TRUE(saver.WaitForIdle(kStartMs));
  host.Kill();
  ASSERT_FALSE(IsWindow(host.window()));
  ASSERT_TRUE(saver.WaitForExit(kEndMs));
  EXPECT_EQ(saver.ExitCode(), 0u);
}

// ---- Configure, the single-instance rule, no switch ------------------------------------

// The settings dialog of the process: a dialog with both sliders.
HWND WaitForSettingsDialog(SaverProcess& saver) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kStartMs && saver.Running()) {
    for (HWND window : TopLevelWindowsOf(saver.id())) {
      HWND timer = GetDlgItem(window, 1000);
      HWND angle = GetDlgItem(window, 1001);
      if (ClassOf(window) == "#32770" && timer != nullptr && angle != nullptr &&
          ClassOf(timer) == "msctls_trackbar32" && ClassOf(angle) == "msctls_trackbar32") {
        return window;
      }
    }
    Pump(20);
  }
  return nullptr;
}

TEST(ConfigureTest, SlashCAndAnEmptyCommandLineOpenTheSettingsDialog) {
  for (const char* arguments : {"/c", "", "-C:1234"}) {
    SCOPED_TRACE(std::string("arguments \"") + arguments + "\"");
    SaverProcess saver(arguments);
    HWND dialog = WaitForSettingsDialog(saver);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
    EXPECT_EQ(FindWindowA("saver.gwp", nullptr), nullptr);  // no saver window in this mode
    PostMessageA(dialog, WM_CLOSE, 0, 0);                   // the close box: nothing stored
    ASSERT_TRUE(saver.WaitForExit(kEndMs));
    EXPECT_EQ(saver.ExitCode(), 0u);
  }
}

TEST(ConfigureTest, TheDialogReadsInTheUsersLanguageOnAnyCodePage) {
  SaverProcess saver("/c");
  HWND dialog = WaitForSettingsDialog(saver);
  ASSERT_NE(dialog, nullptr);
  const settings_test::ExpectedDialog& spec = expected::Dialog();
  SCOPED_TRACE(spec.tag);
  EXPECT_EQ(WideTextOf(dialog), spec.caption);
  HWND child = GetWindow(dialog, GW_CHILD);
  for (const settings_test::ExpectedControl& control : settings_test::kLayout) {
    ASSERT_NE(child, nullptr);
    if (control.atom != 0x0081) {
      EXPECT_EQ(WideTextOf(child), TextOf(spec, control));  // the boxes hold numbers
    }
    child = GetWindow(child, GW_HWNDNEXT);
  }
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  ASSERT_TRUE(saver.WaitForExit(kEndMs));
  EXPECT_EQ(saver.ExitCode(), 0u);
}

// ---- The manifest ----------------------------------------------------------------------

// The path of the module of that name the process loaded (lower case), and its base there.
std::wstring ModuleOf(DWORD processId, const wchar_t* name, HMODULE* base = nullptr) {
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (process == nullptr) return L"";
  HMODULE modules[256];
  DWORD needed = 0;
  std::wstring found;
  const std::wstring wanted = std::wstring(L"\\") + name;
  if (K32EnumProcessModules(process, modules, sizeof modules, &needed)) {
    for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 256; ++i) {
      wchar_t path[MAX_PATH] = L"";
      K32GetModuleFileNameExW(process, modules[i], path, MAX_PATH);
      std::wstring lower(path);
      for (wchar_t& c : lower) c = towlower(c);
      if (lower.size() >= wanted.size() &&
          lower.compare(lower.size() - wanted.size(), wanted.size(), wanted) == 0) {
        found = lower;
        if (base != nullptr) *base = modules[i];
      }
    }
  }
  CloseHandle(process);
  return found;
}

// Under Wine a thread created in another process is made by a thread of that process, the
// request delivered to it on a signal when none of them waits; a signal that lands inside
// malloc (the full-screen saver allocates in Mesa on every frame) deadlocks the process and the
// creator waits for it without a bound. So a remote thread is made only in the settings dialog
// once its process is idle, and what is asked of a saver's process runs on a thread of the
// test's own, waited for with a deadline while this thread's windows go on answering. Left
// behind when late, so its data outlives the call.
constexpr DWORD kAskMs = 20000;

bool AnsweredInTime(LPTHREAD_START_ROUTINE ask, void* question, const char* what) {
  HANDLE asking = CreateThread(nullptr, 0, ask, question, 0, nullptr);
  if (asking == nullptr) return false;
  const DWORD start = GetTickCount();
  bool answered = false;
  while (!answered && GetTickCount() - start < kAskMs) {
    answered = MsgWaitForMultipleObjects(1, &asking, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0;
    Pump(0);
  }
  answered = answered || WaitForSingleObject(asking, 0) == WAIT_OBJECT_0;
  CloseHandle(asking);
  std::printf("%s: %s after %lu ms\n", what, answered ? "answered" : "no answer",
              static_cast<unsigned long>(GetTickCount() - start));
  return answered;
}

struct ModuleQuestion {
  DWORD processId;
  const wchar_t* name;
  std::wstring path;
};

DWORD WINAPI AskModule(void* data) {
  auto* question = static_cast<ModuleQuestion*>(data);
  question->path = ModuleOf(question->processId, question->name);
  return 0;
}

// ModuleOf, bounded: empty also where the process has not answered in time.
std::wstring ModuleOfWithin(DWORD processId, const wchar_t* name) {
  static ModuleQuestion question;
  question = ModuleQuestion{processId, name, L""};
  return AnsweredInTime(AskModule, &question, "module list") ? question.path : L"";
}

struct DpiQuestion {
  DWORD processId;
  int answer;  // -1 where the process cannot be asked, or its thread has not ended in time
};

DWORD WINAPI AskDpiAware(void* data) {
  auto* question = static_cast<DpiQuestion*>(data);
  HMODULE remoteUser32 = nullptr;
  if (ModuleOf(question->processId, L"user32.dll", &remoteUser32).empty()) return 0;
  const HMODULE localUser32 = GetModuleHandleA("user32.dll");
  const auto local =
      reinterpret_cast<const BYTE*>(GetProcAddress(localUser32, "IsProcessDPIAware"));
  const auto remote = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<const BYTE*>(remoteUser32) +
      (local - reinterpret_cast<const BYTE*>(localUser32)));
  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, question->processId);
  if (process == nullptr) return 0;
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, remote, nullptr, 0, nullptr);
  DWORD code = 0;
  if (thread != nullptr) {
    if (WaitForSingleObject(thread, kAskMs) == WAIT_OBJECT_0 && GetExitCodeThread(thread, &code)) {
      question->answer = static_cast<int>(code);
    }
    CloseHandle(thread);
  }
  CloseHandle(process);
  return 0;
}

// What the process itself answers to IsProcessDPIAware, asked on a thread of its own that
// starts at that function of its user32; -1 where it cannot be asked or gives no answer in time.
int ProcessSaysDpiAware(DWORD processId) {
  static DpiQuestion question;
  question = DpiQuestion{processId, -1};
  const bool answered = AnsweredInTime(AskDpiAware, &question, "IsProcessDPIAware in the saver");
  return answered ? question.answer : -1;
}

// The loader reads the manifest: the common controls come from the side-by-side store, and the
// process and its windows report themselves DPI aware. (Wine 8.0 reports every process DPI aware,
// with a manifest or without, so there only the common controls tell the manifest's effect.)
TEST(ManifestTest, SaverAndDialogRunDpiAwareWithTheCommonControlsOfVersionSix) {
  {
    SetCursorPos(400, 300);
    SaverProcess saver("/s");
    HWND window = saver.WaitForTopLevelWindow("saver.gwp", kStartMs);
    ASSERT_NE(window, nullptr);
    const DPI_AWARENESS awareness =
        GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window));
    std::printf("full-screen window: DPI awareness %d (0 unaware, 1 system, 2 per monitor)\n",
                static_cast<int>(awareness));
    EXPECT_NE(awareness, DPI_AWARENESS_UNAWARE);
    EXPECT_NE(awareness, DPI_AWARENESS_INVALID);
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    ASSERT_TRUE(saver.WaitForExit(kEndMs));
    EXPECT_EQ(saver.ExitCode(), 0u);
  }
  SaverProcess saver("/c");
  HWND dialog = WaitForSettingsDialog(saver);
  ASSERT_NE(dialog, nullptr);
  const DPI_AWARENESS awareness =
      GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(dialog));
  std::printf("settings dialog: DPI awareness %d\n", static_cast<int>(awareness));
  EXPECT_NE(awareness, DPI_AWARENESS_UNAWARE);
  EXPECT_NE(awareness, DPI_AWARENESS_INVALID);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, saver.id());
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(WaitForInputIdle(process, kStartMs), 0u) << "the dialog waits for input";
  CloseHandle(process);
  const int saysAware = ProcessSaysDpiAware(saver.id());
  std::printf("IsProcessDPIAware in the saver: %d\n", saysAware);
  EXPECT_EQ(saysAware, 1);
  const std::wstring controls = ModuleOfWithin(saver.id(), L"comctl32.dll");
  std::printf("common controls: %ls\n", controls.c_str());
  EXPECT_NE(controls.find(L"\\winsxs\\"), std::wstring::npos)
      << "version 6, from the side-by-side store";
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  ASSERT_TRUE(saver.WaitForExit(kEndMs));
  EXPECT_EQ(saver.ExitCode(), 0u);
}

// Waits for the end of a start that must end at once, watching that it never shows a window.
void ExpectEndsAtOnceWithoutAWindow(const std::string& arguments) {
  SCOPED_TRACE("arguments \"" + arguments.substr(0, 60) + "\"");
  SaverProcess saver(arguments);
  ASSERT_TRUE(saver.started());
  bool windowSeen = false;
  const DWORD start = GetTickCount();
  while (saver.Running() && GetTickCount() - start < kStartMs) {
    windowSeen = windowSeen || !TopLevelWindowsOf(saver.id()).empty();
    Pump(5);
  }
  ASSERT_FALSE(saver.Running());
  EXPECT_EQ(saver.ExitCode(), 0u);
  EXPECT_FALSE(windowSeen);
}

TEST(SingleInstanceTest, AnyStartBesideARunningFullScreenSaverEndsAtOnceWithZero) {
  SetCursorPos(400, 300);
  SaverProcess running("/s");
  HWND window = running.WaitForTopLevelWindow("saver.gwp", kStartMs);
  ASSERT_NE(window, nullptr);
  TestWindow host(100, 100, 200, 150);
  for (const std::string& arguments : {std::string("/s"), std::string("/c"), std::string(""),
                                       std::string("/p ") + host.decimal(), std::string("/a")}) {
    ExpectEndsAtOnceWithoutAWindow(arguments);
  }
  EXPECT_EQ(FindWindowA("saver.gwp", nullptr), window);  // the first one runs on
  EXPECT_TRUE(running.Running());
  PostMessageA(window, WM_KEYDOWN, 'A', 0);
  ASSERT_TRUE(running.WaitForExit(kEndMs));
  EXPECT_EQ(running.ExitCode(), 0u);
}

TEST(NoSwitchTest, CommandLinesWithoutASwitchEndAtOnceWithoutAWindow) {
  for (const char* arguments : {"/a", "x", "/X", "c p s", "/ s"})
    ExpectEndsAtOnceWithoutAWindow(arguments);
}

// ---- Hostile command lines -------------------------------------------------------------

// What a start shows before it ends; the test answers it as a person would.
enum class Outcome { EndsAtOnce, SettingsDialog, PreviewMessage, FullScreenMessage, FullScreen };

void RunToTheEnd(const std::string& line, Outcome outcome) {
  SCOPED_TRACE(testing::Message() << "arguments of " << line.size() << " bytes: \""
                                  << line.substr(0, 40) << "\"");
  if (outcome == Outcome::EndsAtOnce) {
    ExpectEndsAtOnceWithoutAWindow(line);
    return;
  }
  SetCursorPos(400, 300);
  SaverProcess saver(line);
  ASSERT_TRUE(saver.started());
  MessageBoxWatcher watcher(saver.id());
  switch (outcome) {
    case Outcome::SettingsDialog: {
      HWND dialog = WaitForSettingsDialog(saver);
      ASSERT_NE(dialog, nullptr);
      PostMessageA(dialog, WM_CLOSE, 0, 0);
      break;
    }
    case Outcome::FullScreen: {
      HWND window = saver.WaitForTopLevelWindow("saver.gwp", kStartMs);
      ASSERT_NE(window, nullptr);
      PostMessageA(window, WM_KEYDOWN, 'A', 0);
      break;
    }
    default:
      ASSERT_TRUE(watcher.WaitForBoxes(1, kStartMs));
      break;
  }
  ASSERT_TRUE(saver.WaitForExit(kEndMs));
  EXPECT_EQ(saver.ExitCode(), 0u);
  EXPECT_EQ(FindWindowA("saver.gwp", nullptr), nullptr);
  const std::vector<SeenBox> boxes = watcher.Boxes();
  if (outcome == Outcome::PreviewMessage || outcome == Outcome::FullScreenMessage) {
    ASSERT_EQ(boxes.size(), 1u);
    const expected::Box box = outcome == Outcome::PreviewMessage
                                  ? expected::PreviewCreationFailed()
                                  : expected::FullScreenCreationFailed();
    EXPECT_EQ(boxes[0].wideText, box.text);
    EXPECT_EQ(boxes[0].wideCaption, box.caption);
  } else {
    EXPECT_TRUE(boxes.empty());
  }
}

TEST(HostileCommandLineTest, NastyCommandLinesEndWithZeroAndLeaveNoWindow) {
  const struct {
    std::string line;
    Outcome outcome;
  } cases[] = {
      // No switch: the program ends at once, whatever the bytes.
      {std::string(30000, 'x'), Outcome::EndsAtOnce},
      {std::string(30000, '/'), Outcome::EndsAtOnce},
      {std::string(30000, '-'), Outcome::EndsAtOnce},
      {"\x81\x40\x81\x40\x81\x40", Outcome::EndsAtOnce},  // full-width blanks in code page 932
      {"\xfc\xfc\xfc\xfc", Outcome::EndsAtOnce},          // invalid lead bytes
      {"x\x82\xa0\x82\xa2\x01\x02\x03\x04\x7f", Outcome::EndsAtOnce},
      {"%s%s%s%n%n%x", Outcome::EndsAtOnce},
      {"\"", Outcome::EndsAtOnce},
      {"\"\"\"\"", Outcome::EndsAtOnce},
      {"'\\\\\\'", Outcome::EndsAtOnce},
      {"^& | < >", Outcome::EndsAtOnce},
      {"/ p 12", Outcome::EndsAtOnce},
      {"- s", Outcome::EndsAtOnce},
      {"/\tp", Outcome::EndsAtOnce},
      {"-x -y -z -a -b /A/B/D/E/F", Outcome::EndsAtOnce},
      {"99999999999999999999999999999999", Outcome::EndsAtOnce},
      {"-2147483648", Outcome::EndsAtOnce},
      // Bytes that the start-up code skips as blanks after the program's name (control
      // characters, and bytes from 0x80 up): an empty command line, so the settings dialog.
      {"\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f", Outcome::SettingsDialog},
      {"\x82\xa0\x82\xa2\x82\xa4", Outcome::SettingsDialog},
      {"\x81", Outcome::SettingsDialog},
      // A switch whose number names no window: the creation message of the mode.
      {"/p 99999999999999999999999999",
       Outcome::PreviewMessage},  // atol saturates: still no window
      {"/p -99999999999999999999999999", Outcome::PreviewMessage},
      {"/p 4294967295", Outcome::PreviewMessage},
      {"/p -2", Outcome::PreviewMessage},
      {"/p 2147483647", Outcome::PreviewMessage},
      {"-P 0000000000000000000000000000000012345679", Outcome::PreviewMessage},
      {"/p " + std::string(20000, '7'), Outcome::PreviewMessage},
      {"x/p77777" + std::string(20000, '/'), Outcome::PreviewMessage},
      {"-S " + std::string(20000, '9'), Outcome::FullScreenMessage},  // an owner that is no window
      {"/s 524272", Outcome::FullScreenMessage},
      // Many switches: the first entry in table order wins.
      {"/s/s/s/s/s/s/s/s/s/s" + std::string(10000, 'S'), Outcome::FullScreen},
      {"-s-s-s-s" + std::string(20000, '-'), Outcome::FullScreen},
      {"/s -S /S -s /c:0", Outcome::SettingsDialog},
      {std::string(10000, '/') + "C" + std::string(10000, '/'), Outcome::SettingsDialog},
  };
  for (const auto& c : cases) RunToTheEnd(c.line, c.outcome);
}

// Handles that name a window no saver can live in: the parent of message-only windows (no
// input ever reaches one, and it would block every later full-screen start) and the desktop.
TEST(HostileCommandLineTest, WindowsThatCannotTakeTheSaverShowTheCreationMessage) {
  const std::string desktop = std::to_string(reinterpret_cast<UINT_PTR>(GetDesktopWindow()));
  const struct {
    std::string line;
    Outcome outcome;
  } cases[] = {
      {"/p -3", Outcome::PreviewMessage},
      {"-P-3", Outcome::PreviewMessage},
      {"/s -3", Outcome::FullScreenMessage},
      {"/p " + desktop, Outcome::PreviewMessage},
  };
  for (const auto& c : cases) {
    RunToTheEnd(c.line, c.outcome);
    EXPECT_EQ(FindWindowA("saver.gwp", nullptr), nullptr);
  }
}

}  // namespace
