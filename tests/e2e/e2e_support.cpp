/*
 * Starts the saver as a child process and watches it from outside through its process handle, its
 * windows and the lines Wine writes to a trace file. The constructor fixes the child's command
 * line and environment, and the process information it keeps is what the later methods work from.
 * The waits poll a condition until a deadline while this thread's messages are pumped. Counting
 * frames depends on the trace having been asked for when the process was started.
 */
#include "tests/e2e/e2e_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/pump.h"
#include "tests/support/wait_until.h"

namespace {

// An unset variable reads as an empty string, so a path made from it is just "Z:".
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string SaverPath() { return WindowsPathOf(EnvironmentValue("QUORLIN_SAVER")); }
std::string TracePath() { return WindowsPathOf(EnvironmentValue("QUORLIN_TRACE")); }

// For example "/tmp/a.scr" becomes "Z:\tmp\a.scr".
std::string WindowsPathOf(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

void SendKey(WORD key) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // Both events go in one call, so no other input comes between the press and the release.
  SendInput(2, input, sizeof(INPUT));
}

bool RestPointerAt(int x, int y, DWORD timeoutMs) {
  SetCursorPos(x, y);
  return PumpUntil(
      [x, y] {
        POINT at = {};
        return GetCursorPos(&at) && at.x == x && at.y == y;
      },
      timeoutMs);
}

bool CursorShowing() {
  CURSORINFO cursor = {};
  // Without the size the call fails, and the zeroed flags would read as a hidden cursor.
  cursor.cbSize = sizeof cursor;
  GetCursorInfo(&cursor);
  return (cursor.flags & CURSOR_SHOWING) != 0;
}

SaverProcess::SaverProcess(const std::string& arguments, bool traceFrames) {
  std::string commandLine = "\"" + SaverPath() + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');

  // The child's environment: this one, with Wine's trace of rendering contexts where asked.
  std::string environment;
  for (const char* entry = GetEnvironmentStringsA(); *entry != '\0';
       entry += std::strlen(entry) + 1) {
    // An inherited setting is dropped in any letter case, leaving the one appended below as the
    // only one.
    if (_strnicmp(entry, "WINEDEBUG=", 10) != 0) environment.append(entry).push_back('\0');
  }
  // The pid channel puts the process id on each line, which FramesDrawn needs to tell this process
  // from others.
  environment.append(traceFrames ? "WINEDEBUG=-all,+pid,trace+wgl" : "WINEDEBUG=-all")
      .push_back('\0');
  // An empty string ends the block, hence a second null after the last entry's own.
  environment.push_back('\0');

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, environment.data(),
                      nullptr, &startup, &info_)) {
    // Null handles mark a failed start for started() and the destructor.
    info_ = PROCESS_INFORMATION{};
  }
}

SaverProcess::~SaverProcess() {
  if (info_.hProcess == nullptr) return;
  if (Running()) {
    TerminateProcess(info_.hProcess, 99);
    // Termination is asynchronous, so the end is awaited for up to five seconds.
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool SaverProcess::WaitForExit(DWORD timeoutMs) {
  return WaitUntil([this] { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; },
                   timeoutMs,
                   [this] {
                     // Wakes at the process's end as well as for a message of this thread.
                     MsgWaitForMultipleObjects(1, &info_.hProcess, FALSE, 10, QS_ALLINPUT);
                     Pump(0);
                   });
}

// After a failed start the wait on the null handle fails instead of timing out, which counts as
// not running.
bool SaverProcess::Running() { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

DWORD SaverProcess::ExitCode() {
  DWORD code = 0xDEADBEEF;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

namespace {

struct WindowSearch {
  DWORD processId;
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (owner == search->processId && IsWindowVisible(window) &&
      std::strcmp(name, search->className) == 0) {
    search->found = window;
    // Stops the enumeration, so the first match is kept.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND SaverProcess::WaitForTopLevelWindow(const char* className, DWORD timeoutMs) {
  WindowSearch search{info_.dwProcessId, className, nullptr};
  WaitUntil(
      [&] {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        // A process that has ended stops the wait early, and the result is then null.
        return search.found != nullptr || !Running();
      },
      timeoutMs, WhileWaiting::Pump);
  return search.found;
}

HWND WaitForFullScreenSaver(SaverProcess& saver, DWORD timeoutMs) {
  EXPECT_TRUE(saver.started());
  HWND window = saver.WaitForTopLevelWindow("saver.gwp", timeoutMs);
  EXPECT_NE(window, nullptr);
  if (window == nullptr) return nullptr;
  EXPECT_TRUE(saver.WaitForIdle(timeoutMs));
  EXPECT_TRUE(PumpUntil([window] { return GetForegroundWindow() == window; }, timeoutMs));
  return window;
}

int SaverProcess::FramesDrawn() {
  // Lines such as "0123:0124:trace:wgl:glxdrv_wglCreateContext ...", the first field the
  // process id in hexadecimal.
  char prefix[32];
  // Id 291 gives "0123:"; the colon keeps a longer id with the same first digits from matching.
  std::snprintf(prefix, sizeof prefix, "%04lx:", static_cast<unsigned long>(info_.dwProcessId));
  FILE* trace = std::fopen(TracePath().c_str(), "r");
  if (trace == nullptr) return -1;
  int frames = 0;
  char line[1024];
  while (std::fgets(line, sizeof line, trace) != nullptr) {
    if (std::strncmp(line, prefix, std::strlen(prefix)) == 0 &&
        std::strstr(line, "wglCreateContext") != nullptr) {
      ++frames;
    }
  }
  std::fclose(trace);
  return frames;
}

bool SaverProcess::WaitForFrames(int before, int more, DWORD timeoutMs) {
  // Each look reads the whole trace: not too often.
  return WaitUntil([&] { return FramesDrawn() - before >= more; }, timeoutMs, [] { Pump(50); });
}

bool SaverProcess::WaitForIdle(DWORD timeoutMs) {
  return PumpUntil([this] { return WaitForInputIdle(info_.hProcess, 0) == 0; }, timeoutMs);
}

bool SaverProcess::WaitForInputRead(DWORD timeoutMs) {
  // Needs a process started with traceFrames; otherwise the count never rises and the wait times
  // out.
  return WaitForFrames(FramesDrawn(), 2, timeoutMs);
}
