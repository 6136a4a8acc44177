// The yardsticks for the saver's start-up: a Win32 program that only creates a window (white,
// at the screen's top left) and runs a message loop until it is closed; with the argument
// "hidden" its window is not shown (it keeps a Wine running, unseen). Built a second time
// with QUORLIN_MINIMAL_GL (minimal_gl_window.exe), it shows the white through OpenGL instead:
// a pixel format like the saver's, one context, a clear and a swap, as any GL program's first
// frame costs under Wine.
#include <windows.h>
#ifdef QUORLIN_MINIMAL_GL
#include <GL/gl.h>
#endif

namespace {

LRESULT CALLBACK MinimalWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

#ifdef QUORLIN_MINIMAL_GL
void ShowWhiteThroughGl(HWND window) {
  HDC hdc = GetDC(window);
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof descriptor;
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 32;
  SetPixelFormat(hdc, ChoosePixelFormat(hdc, &descriptor), &descriptor);
  HGLRC context = wglCreateContext(hdc);
  if (context != NULL && wglMakeCurrent(hdc, context)) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(hdc);
    wglMakeCurrent(NULL, NULL);
  }
  ReleaseDC(window, hdc);
}
#endif

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  const bool hidden = lstrcmpA(commandLine, "hidden") == 0;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = MinimalWindowProc;
  windowClass.hInstance = instance;
#ifndef QUORLIN_MINIMAL_GL
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
#endif
  windowClass.lpszClassName = "quorlin.minimal";
  RegisterClassA(&windowClass);
  const DWORD style = WS_POPUP | (hidden ? 0 : WS_VISIBLE);
  HWND window = CreateWindowExA(0, "quorlin.minimal", "minimal", style, 0, 0, 400, 300, nullptr,
                                nullptr, instance, nullptr);
#ifdef QUORLIN_MINIMAL_GL
  if (!hidden) ShowWhiteThroughGl(window);
#else
  (void)window;
#endif
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
