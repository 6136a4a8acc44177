// The screen-saver switches: which mode, and for a preview the host window's handle.
#include "shell/command_line.h"

#include <cstdint>

#include "shell/saver.h"
#include "shell/switches.h"

static_assert(Configure == 0 && Preview == 1 && FullScreen == 2,
              "the switch search gives the modes by these numbers");

int ParseCommandLine(const char* commandLine) {
  saverState.hostWindow = nullptr;
  if (lstrlenA(commandLine) == 0) {
    saverState.mode = Configure;
    return 0;
  }
  SaverSwitch found;
  if (!FindSaverSwitch(commandLine, &found)) {
    return 1;
  }
  saverState.mode = static_cast<SaverMode>(found.mode);
  saverState.hostWindow = reinterpret_cast<HWND>(static_cast<intptr_t>(found.handle));
  if (found.handle == 0) {
    saverState.hostWindow = GetForegroundWindow();
  }
  return 0;
}
