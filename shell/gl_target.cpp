#include "shell/gl_target.h"

#include "render/scene.h"

static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor's nSize is 40");
static_assert(PFD_MAIN_PLANE == 0, "the zeroed layer type is the main plane");

int SetupPixelFormat(HDC hdc) {
  // Everything not set here is zero: no alpha, accumulation, stencil or auxiliary buffers,
  // no shifts or masks, and the main plane (PFD_MAIN_PLANE is 0).
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 32;

  const int index = ChoosePixelFormat(hdc, &descriptor);
  if (index == 0) {
    MessageBoxW(NULL, L"ChoosePixelFormat Failed", NULL, MB_OK);
    return 0;
  }
  if (!SetPixelFormat(hdc, index, &descriptor)) {
    MessageBoxW(NULL, L"SetPixelFormat Failed", NULL, MB_OK);
    return 0;
  }
  return 1;
}

// A new context every frame: its viewport is the client area at the moment it is first
// made current, so each frame fills the window as it is now. Between frames none exists.
void RenderFrame(float angle, HDC hdc) {
  const HGLRC context = wglCreateContext(hdc);
  if (context != NULL && wglMakeCurrent(hdc, context)) {
    DrawScene(angle);
    SwapBuffers(hdc);
  }
  wglMakeCurrent(NULL, NULL);
  if (context != NULL) {
    wglDeleteContext(context);
  }
}
