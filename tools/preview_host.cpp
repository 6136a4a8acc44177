// A stand-in for the display settings' preview: a small black framed window whose handle is
// given to the saver as "/p <handle>". Its close box, any key, or Ctrl+C in the terminal closes
// the window; that ends the preview (the saver's child window goes with its parent) and then
// this program, with the saver's exit code.
// Usage: preview_host.exe <path of quorlin1.scr> [width height]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

HWND hostWindow = nullptr;

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      PostMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Runs on a thread of its own: closing the window is left to the window's thread.
BOOL WINAPI HandleConsoleControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    PostMessageA(hostWindow, WM_CLOSE, 0, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: preview_host.exe <quorlin1.scr> [width height]\n");
    return 2;
  }
  const int width = argc >= 4 ? std::atoi(argv[2]) : 320;
  const int height = argc >= 4 ? std::atoi(argv[3]) : 240;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = HostWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = "quorlin.preview.host";
  RegisterClassA(&windowClass);
  hostWindow = CreateWindowExA(0, "quorlin.preview.host", "quorlin1 preview",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                               width, height, nullptr, nullptr, instance, nullptr);
  if (hostWindow == nullptr) {
    std::fprintf(stderr, "preview_host: cannot create the host window\n");
    return 1;
  }
  SetConsoleCtrlHandler(HandleConsoleControl, TRUE);

  char commandLine[MAX_PATH + 64];
  std::snprintf(commandLine, sizeof commandLine, "\"%s\" /p %lu", argv[1],
                static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hostWindow)));
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION saver = {};
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &saver)) {
    std::fprintf(stderr, "preview_host: cannot start %s\n", argv[1]);
    DestroyWindow(hostWindow);
    return 1;
  }
  // The saver's child window sends messages to its parent: this loop answers them.
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The saver ends when its window is destroyed with the host's; one that does not is ended here.
  DWORD code = 1;
  if (WaitForSingleObject(saver.hProcess, 5000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "preview_host: quorlin1.scr did not end with its window; ending it\n");
    TerminateProcess(saver.hProcess, 1);
    WaitForSingleObject(saver.hProcess, 5000);
  }
  GetExitCodeProcess(saver.hProcess, &code);
  CloseHandle(saver.hThread);
  CloseHandle(saver.hProcess);
  std::printf("preview_host: quorlin1.scr ended with code %lu\n", static_cast<unsigned long>(code));
  return static_cast<int>(code);
}
