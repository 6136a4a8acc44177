// A stand-in for the system's desk.cpl, which Wine does not have, so that the installer's offer
// to open the screen saver settings can be followed for real: loaded by control.exe, it writes
// the command line that control.exe was started with into "<its own path>.opened" and offers
// no applet.
#include <windows.h>

namespace {

void RecordCommandLine(HINSTANCE module) {
  char path[MAX_PATH + 8] = {};
  DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  lstrcatA(path, ".opened");
  HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const char* line = GetCommandLineA();
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) RecordCommandLine(module);
  return TRUE;
}

// Every message, CPL_INIT first, is answered 0: the item has nothing to show.
extern "C" __declspec(dllexport) LONG CALLBACK CPlApplet(HWND, UINT, LPARAM, LPARAM) { return 0; }
