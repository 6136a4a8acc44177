// A stand-in for the display settings' preview: a small framed window whose handle is given
// to the saver as "/p <handle>". Closing the window ends the preview and then this program.
// Usage: preview_host.exe <path of quorlin1.scr> [width height]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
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
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = "quorlin.preview.host";
  RegisterClassA(&windowClass);
  HWND host = CreateWindowExA(0, "quorlin.preview.host", "quorlin1 preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr, instance, nullptr);

  char commandLine[MAX_PATH + 64];
  std::snprintf(commandLine, sizeof commandLine, "\"%s\" /p %lu", argv[1],
                static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host)));
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION saver = {};
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &saver)) {
    std::fprintf(stderr, "preview_host: cannot start %s\n", argv[1]);
    return 1;
  }
  // The saver's child window sends messages to its parent: this loop answers them.
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  WaitForSingleObject(saver.hProcess, 10000);
  DWORD code = 1;
  GetExitCodeProcess(saver.hProcess, &code);
  std::printf("preview_host: quorlin1.scr ended with code %lu\n", static_cast<unsigned long>(code));
  return static_cast<int>(code);
}
