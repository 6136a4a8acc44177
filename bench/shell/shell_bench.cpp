// Figures of the real quorlin1.scr under Wine (prints them; not a test).
//   shell_bench.exe soak <quorlin1.scr> <seconds> <trace file>
//     full screen for that long: memory, handles, GDI objects at minute 1 and at the end,
//     frames per second, the cursor afterwards. The trace file receives Wine's traces of the
//     saver (its GDI handle count and one line per rendering context, so per frame).
#include "bench/clock.h"

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Starts the command line with the given environment block in place of the inherited one. On
// success the caller owns both handles in process and must close them.
bool Start(const std::string& commandLine, const char* environment, PROCESS_INFORMATION* process) {
  // CreateProcessA takes a mutable, null-terminated command line, hence the copy.
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  return CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0,
                        const_cast<char*>(environment), nullptr, &startup, process) != 0;
}

struct TraceFigures {
  int gdiObjects = -1;  // live GDI handles of the process, as Wine counts them
  long frames = 0;      // rendering contexts created: one per frame
};

// Reads the trace from its beginning each time, so frames is a running total since the start and
// gdiObjects is the last count seen. A file that cannot be opened leaves -1 and 0.
TraceFigures ReadTrace(const char* path, DWORD processId) {
  TraceFigures figures;
  char prefix[16];
  // Matches the process id that +pid puts before each line: id 300 becomes "012c:".
  std::snprintf(prefix, sizeof prefix, "%04lx:", static_cast<unsigned long>(processId));
  const size_t prefixLength = std::strlen(prefix);
  FILE* trace = std::fopen(path, "r");
  if (trace == nullptr) return figures;
  char line[1024];
  while (std::fgets(line, sizeof line, trace) != nullptr) {
    if (std::strncmp(line, prefix, prefixLength) != 0) continue;
    if (std::strstr(line, "wglCreateContext") != nullptr) {
      ++figures.frames;
    } else if (std::strstr(line, "_gdi_handle ") != nullptr) {
      const char* slash = std::strrchr(line, '/');
      // Walks back from the last slash over the digits before it: a line ending in "57/1000" gives
      // 57, as atoi stops at the slash.
      const char* number = slash;
      while (number > line && number[-1] >= '0' && number[-1] <= '9') --number;
      if (slash != nullptr && number < slash) figures.gdiObjects = std::atoi(number);
    }
  }
  std::fclose(trace);
  return figures;
}

struct Sample {
  double seconds;
  SIZE_T residentKiB;
  SIZE_T peakResidentKiB;
  DWORD handles;
  TraceFigures trace;
};

// Open handles of a process, from the system's list of all handles (Wine keeps them in its
// server and answers this query; it has no per-process count for another process).
DWORD HandleCount(DWORD processId) {
  std::vector<unsigned char> buffer(1 << 20);
  for (int attempt = 0; attempt < 8; ++attempt) {
    ULONG needed = 0;
    const NTSTATUS status =
        NtQuerySystemInformation(static_cast<SYSTEM_INFORMATION_CLASS>(SystemHandleInformation),
                                 buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == 0) {
      const auto* list = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
      DWORD count = 0;
      for (ULONG i = 0; i < list->Count; ++i) count += list->Handle[i].OwnerPid == processId;
      return count;
    }
    // The list's size is unknown beforehand and can grow between calls, so the buffer at least
    // doubles, with 4096 bytes to spare over the reported need. From 1 MiB, the eighth attempt has
    // at least 128 MiB; if that fails too, the result is 0.
    buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
  }
  return 0;
}

// The time is taken first, so the slower handle and trace reads do not count in it. Memory figures
// stay 0 if their query fails.
Sample TakeSample(HANDLE process, DWORD processId, const char* tracePath, double start) {
  Sample sample = {};
  sample.seconds = SecondsNow() - start;
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  K32GetProcessMemoryInfo(process, &memory, sizeof memory);
  sample.residentKiB = memory.WorkingSetSize / 1024;
  sample.peakResidentKiB = memory.PeakWorkingSetSize / 1024;
  sample.handles = HandleCount(processId);
  sample.trace = ReadTrace(tracePath, processId);
  return sample;
}

const char* CursorState() {
  CURSORINFO cursor = {};
  cursor.cbSize = sizeof cursor;
  if (!GetCursorInfo(&cursor)) return "unknown";
  return (cursor.flags & CURSOR_SHOWING) ? "shown" : "hidden";
}

// Needs seconds well above 60: the first sample comes at about one minute, and the later frame
// rate divides by the time between the samples. The saver's exit code is printed, not returned.
int RunSoak(const char* saver, double seconds, const char* tracePath) {
  std::string environment;
  // The block is a run of null-terminated strings closed by an empty one.
  for (const char* entry = GetEnvironmentStringsA(); *entry != '\0';
       entry += std::strlen(entry) + 1) {
    // Drops an inherited WINEDEBUG so that the one added below is the sole setting.
    if (_strnicmp(entry, "WINEDEBUG=", 10) != 0) environment.append(entry).push_back('\0');
  }
  // ReadTrace depends on these: pid gives the line prefix, gdi the handle counts, wgl the context
  // creations.
  environment.append("WINEDEBUG=-all,+pid,trace+gdi,trace+wgl").push_back('\0');
  // This second null ends the whole block.
  environment.push_back('\0');

  std::printf("soak: quorlin1.scr /s for %.0f s (cursor before: %s)\n", seconds, CursorState());
  SetCursorPos(400, 300);
  PROCESS_INFORMATION process = {};
  if (!Start(std::string("\"") + saver + "\" /s", environment.data(), &process)) {
    std::printf("soak: cannot start %s\n", saver);
    return 1;
  }
  const double start = SecondsNow();
  Sleep(5000);
  std::printf("  cursor while it runs: %s\n", CursorState());
  Sleep(55000);
  const Sample first = TakeSample(process.hProcess, process.dwProcessId, tracePath, start);
  while (SecondsNow() - start < seconds) Sleep(1000);
  const Sample last = TakeSample(process.hProcess, process.dwProcessId, tracePath, start);

  auto print = [](const char* label, const Sample& s) {
    std::printf(
        "  %-10s t=%6.0f s  resident %6lu KiB  handles %4lu  GDI objects %4d  frames %7ld\n", label,
        s.seconds, static_cast<unsigned long>(s.residentKiB), static_cast<unsigned long>(s.handles),
        s.trace.gdiObjects, s.trace.frames);
  };
  print("minute 1", first);
  print("end", last);
  // The totals are cumulative, so the later rate uses differences: 1200 frames at 60 s and 12000
  // at 600 s give 10800 / 540 = 20.00.
  std::printf("  frames per second: %.2f in the first minute, %.2f from minute 1 to the end\n",
              first.trace.frames / first.seconds,
              (last.trace.frames - first.trace.frames) / (last.seconds - first.seconds));
  std::printf("  peak resident %lu KiB\n", static_cast<unsigned long>(last.peakResidentKiB));

  // Found by class name; without such a window no key is posted and the wait below simply runs its
  // course.
  HWND window = FindWindowA("saver.gwp", nullptr);
  if (window != nullptr) PostMessageA(window, WM_KEYDOWN, 'A', 0);
  WaitForSingleObject(process.hProcess, 15000);
  // 57005 (0xDEAD) stands if the query fails; a process still running after the wait reports 259
  // (STILL_ACTIVE).
  DWORD code = 0xDEAD;
  GetExitCodeProcess(process.hProcess, &code);
  std::printf("  ended by a key with exit code %lu; cursor afterwards: %s\n",
              static_cast<unsigned long>(code), CursorState());
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Unbuffered, so progress lines appear during a long soak even when output goes to a pipe or
  // file.
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc >= 5 && std::strcmp(argv[1], "soak") == 0) {
    return RunSoak(argv[2], std::atof(argv[3]), argv[4]);
  }
  std::fprintf(stderr, "usage: shell_bench.exe soak <quorlin1.scr> <seconds> <trace file>\n");
  return 2;
}
